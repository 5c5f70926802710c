// Paired rounds: every round runs every routine of a case once, in a fresh
// shuffled order, each on its own copy of the round's input, the copy made
// outside the timed span; every timed output is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routines.h"
#include "stats.h"

struct Case {
    std::string group;  // "timing", "shapes", "small", "scan", "cutoff"
    std::string shape;  // a shape name, or "Timing" for the commands' data
    int32_t n = 0;      // elements per sort
    int32_t copies = 1; // sorts per timed span, each on its own n values
    int rounds = 0;
    std::vector<Routine> routines;
    // Routines left out, and why (printed in place of their figures).
    std::vector<std::pair<std::string, std::string>> skipped;
    // Round r sorts inputs[r % size]: copies * n values each.
    std::vector<std::vector<int32_t>> inputs;
    std::vector<std::vector<int32_t>> expected;  // each copy sorted on its own

    // Results: seconds[routine][round] for the whole timed span.
    std::vector<std::vector<double>> seconds;
    std::vector<uint64_t> heapWorst;  // heap bytes of the worst span, per routine
    std::vector<std::string> failures;
};

// Builds inputs of the shape: distinct random batches for random shapes,
// the same n values repeated for fixed ones. Sorts the expected outputs.
void FillCase(Case& c, int pool, uint32_t seed);
// The commands' own data, one sort per span.
void FillTimingCase(Case& c);

// One round; returns the seconds of all its timed spans together.
double RunRound(Case& c, int round);

// seconds[a][r] / seconds[b][r] over the rounds both ran.
RatioEstimate PairedRatio(const Case& c, size_t a, size_t b);

// Index of the routine of that name in the case, or -1.
int FindRoutine(const Case& c, const std::string& name);
// Median nanoseconds per element of one routine.
double NsPerElement(const Case& c, size_t routine);
