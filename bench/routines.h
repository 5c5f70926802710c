// The routines the bench times, as one table of typed ids behind one
// signature, shared by the native bench and the Windows timing program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// param is the cut-off for the cut-off sweep and ignored elsewhere.
using SortFn = void (*)(int32_t* values, int32_t n, int32_t param);

enum class Family {
    QuickSort,
    QiSort,
    LandedQuickSort,  // the block-scan form as it landed, kept in bench/landed
    LandedQiSort,
    InsertionSort,
    Cutoff,  // QiSort with the cut-off as a parameter
    StdSort,
    Pdqsort,
    Qsort,
    Fill,  // rebuilds the timing data instead of sorting its input
};

// No level forced: the one the dispatch chose at start-up.
constexpr int32_t LEVEL_CHOSEN = -1;

// Which routine a row is: its family, the Partition level forced around each
// call, and for the sweep its cut-off.
struct RoutineId {
    Family family = Family::QiSort;
    int32_t level = LEVEL_CHOSEN;
    int32_t cutoff = 0;
    bool operator==(const RoutineId& o) const
    {
        return family == o.family && level == o.level && cutoff == o.cutoff;
    }
    bool operator!=(const RoutineId& o) const { return !(*this == o); }
};

// A family's row at a level (by default the chosen one).
inline RoutineId RoutineAt(Family family, int32_t level = LEVEL_CHOSEN)
{
    RoutineId id;
    id.family = family;
    id.level = level;
    return id;
}

struct BenchRoutine {
    RoutineId id;
    SortFn sort = nullptr;
    bool quadraticOnOrdered = false;  // last-element pivot: n^2 time, depth n
};

const char* FamilyName(Family family);
// false for a name no family has.
bool FamilyFromName(const std::string& name, Family* family);
// "QiSort", "QiSort (plain)", "landed QiSort", "cut-off 24", "std::sort".
std::string RoutineName(const RoutineId& id);

// Rows for one id; a family this build lacks (pdqsort on Windows, the
// landed form before it is kept) gives a routine whose sort is null.
BenchRoutine MakeRoutine(const RoutineId& id);
bool Built(Family family);

// Partition levels the processor and system have, narrowest first; the
// library names each (PartitionScanName), so new levels need no bench change.
std::vector<int32_t> Levels();
// The level the dispatch chose, remembered before anything is forced.
int32_t ChosenLevel();
const char* LevelName(int32_t level);
// false for a name no level of this build has.
bool LevelFromName(const std::string& name, int32_t* level);
// Forces id's level for our routines, or restores the chosen one.
void ApplyLevel(const RoutineId& id);

// The timing commands' data: SeedRandom(TIMING_SEED), TIMING_COUNT draws.
std::vector<int32_t> TimingValues();

// Order-independent digest of the values, to see that a sort kept them.
uint64_t Fingerprint(const int32_t* values, int32_t n);
