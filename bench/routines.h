// The routines the bench times behind one signature, shared by the native
// bench and the Windows timing program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// param is the cut-off for the cut-off sweep and ignored elsewhere.
using SortFn = void (*)(int32_t* values, int32_t n, int32_t param);

// No scan forced: the one the dispatch chose at start-up.
constexpr int32_t SCAN_DEFAULT = -1;

struct Routine {
    std::string name;
    SortFn sort = nullptr;
    int32_t param = 0;
    int32_t scan = SCAN_DEFAULT;    // forced through SetPartitionScan around each call
    bool quadraticOnOrdered = false;  // last-element pivot: n^2 time, depth n
    bool fill = false;  // rebuilds the timing data instead of sorting its input
};

// QuickSort, QiSort, QiSort with the plain scan, std::sort, pdqsort (where
// built), qsort.
std::vector<Routine> SortRoutines();
// The one of SortRoutines() with that name.
Routine SortRoutine(const std::string& name);
Routine InsertionSortRoutine();
// QiSort under one forced scan, named "QiSort (NAME scan)".
Routine ForcedScanQiSort(int32_t scan);
// The cut-off sweep's routine at one cut-off, named "cut-off N".
Routine CutoffRoutine(int32_t cutoff);
// SeedRandom and the Random loop of the timing commands.
Routine FillRoutine();

// The timing commands' data: SeedRandom(TIMING_SEED), TIMING_COUNT draws.
std::vector<int32_t> TimingValues();

// Order-independent digest of the values, to see that a sort kept them.
uint64_t Fingerprint(const int32_t* values, int32_t n);

// The scan the dispatch chose, remembered before anything is forced.
int32_t DefaultScan();
// Forces routine's scan, or restores the default one.
void ApplyScan(const Routine& routine);
