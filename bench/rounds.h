// Paired rounds: every round runs every routine of a case once, in a fresh
// shuffled order, each on a fresh copy of the round's input in the case's
// one buffer, the copy made outside the timed span; every timed output is
// checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routines.h"
#include "shapes.h"
#include "stats.h"

// What a case is for, which decides its routines and how it is shown.
enum class Group {
    Timing,  // the commands' data: the headline, the bars against the peers
    Large,   // equal keys, pipe organ and near-sorted input at the timing size
    Cutoff,  // the cut-off sweep on the timing data
    Shapes,  // every shape over a range of sizes
    Small,   // sizes around the cut-off, many sorts per span
};
const char* GroupName(Group group);
bool GroupFromName(const std::string& name, Group* group);

struct Case {
    Group group = Group::Timing;
    bool timingData = false;  // the commands' data; shape unused
    Shape shape = Shape::Shuffled;
    int32_t n = 0;       // elements per sort
    int32_t copies = 1;  // sorts per timed span, each on its own n values
    int rounds = 0;
    std::vector<BenchRoutine> routines;
    // Routines left out, and why (printed in place of their figures).
    std::vector<std::pair<RoutineId, std::string>> skipped;
    // Round r sorts inputs[r % size]: copies * n values each.
    std::vector<std::vector<int32_t>> inputs;
    std::vector<std::vector<int32_t>> expected;  // each copy sorted on its own
    // What the routines sort, made once: a buffer new every round came back
    // from Wine's heap on other pages each time, and the sorts' times spread
    // by a quarter from one round to the next.
    std::vector<int32_t> work;

    // Results: seconds[routine][round] for the whole timed span.
    std::vector<std::vector<double>> seconds;
    std::vector<uint64_t> heapWorst;  // heap bytes of the worst span, per routine
    std::vector<std::string> failures;
};

// "timing/Timing/2500000": how the console and the failures name a case.
std::string CaseName(const Case& c);

// Builds inputs of the shape: distinct random batches for random shapes,
// the same n values repeated for fixed ones. Sorts the expected outputs.
void FillCase(Case& c, int pool, uint32_t seed);
// The commands' own data, one sort per span.
void FillTimingCase(Case& c);

// One round; returns the seconds of all its timed spans together.
double RunRound(Case& c, int round);

// Median nanoseconds per element of one routine.
double NsPerElement(const Case& c, size_t routine);
