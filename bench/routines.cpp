/*
 * Puts the timed sorts behind one function signature and describes them in a table that the
 * lookups by family and by name read. MakeRoutine turns an id into a callable row, RoutineName
 * gives its label, and ApplyLevel sets the library's Partition level before the call. That level
 * is shared state of the sort library, so whoever forces one has to restore it. ChosenLevel keeps
 * the level it sees on its first call, which therefore has to come before anything is forced.
 */
#include "routines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef QISORT_HAVE_PDQSORT
#include <boost/sort/pdqsort/pdqsort.hpp>
#endif
#include "landed/landed_sort.h"

#include "commands/commands.h"
#include "cutoff.h"
#include "sort/sort.h"
#include "support/support.h"

namespace {

// Levels are small numbers from 0; past this the library names none.
constexpr int32_t LEVEL_SEARCH_END = 8;

void RunQuickSort(int32_t* values, int32_t n, int32_t)
{
    QuickSort(values, 0, n);
}

void RunQiSort(int32_t* values, int32_t n, int32_t)
{
    QiSort(values, 0, n);
}

void RunInsertionSort(int32_t* values, int32_t n, int32_t)
{
    InsertionSort(values, 0, n);
}

// The one adapter that reads the third parameter; the others leave it unnamed so that they fit
// SortFn.
void RunCutoff(int32_t* values, int32_t n, int32_t cutoff)
{
    QiSortWithCutoff(values, 0, n, cutoff);
}

// The landed form at the scan its own start-up would have chosen.
void RunLandedQuickSort(int32_t* values, int32_t n, int32_t)
{
    // Asked once, on the first call, and kept. The scan is a run-time value while a template
    // argument must be a constant, hence the switch over the three instances.
    static const int32_t scan = LandedWidestScan();
    switch (scan) {
    case LANDED_SCAN_AVX2: LandedQuickSort<LANDED_SCAN_AVX2>(values, 0, n); break;
    case LANDED_SCAN_SSE2: LandedQuickSort<LANDED_SCAN_SSE2>(values, 0, n); break;
    default: LandedQuickSort<LANDED_SCAN_PLAIN>(values, 0, n); break;
    }
}

void RunLandedQiSort(int32_t* values, int32_t n, int32_t)
{
    static const int32_t scan = LandedWidestScan();
    switch (scan) {
    case LANDED_SCAN_AVX2: LandedQiSort<LANDED_SCAN_AVX2>(values, 0, n); break;
    case LANDED_SCAN_SSE2: LandedQiSort<LANDED_SCAN_SSE2>(values, 0, n); break;
    default: LandedQiSort<LANDED_SCAN_PLAIN>(values, 0, n); break;
    }
}

void RunStdSort(int32_t* values, int32_t n, int32_t)
{
    std::sort(values, values + n);
}

#ifdef QISORT_HAVE_PDQSORT
void RunPdqsort(int32_t* values, int32_t n, int32_t)
{
    boost::sort::pdqsort(values, values + n);
}
#endif

int CompareInt32(const void* a, const void* b)
{
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    // Gives 1, 0 or -1. A plain x - y would overflow for far-apart values, such as the smallest
    // int32_t minus 1, and break the order qsort needs.
    return (x > y) - (x < y);
}

void RunQsort(int32_t* values, int32_t n, int32_t)
{
    std::qsort(values, static_cast<size_t>(n), sizeof(int32_t), CompareInt32);
}

// As the timing command fills its block: __restrict keeps the generator's
// state in a register, as there.
__attribute__((noinline)) void RunFill(int32_t* __restrict values, int32_t n, int32_t)
{
    // Seeding on every call makes each run write the same values. TimingValues relies on this to
    // build the input, and RunRound to compare a fill's output with that input.
    SeedRandom(TIMING_SEED);
    for (int32_t k = 0; k < n; ++k) {
        values[k] = static_cast<int32_t>(Random(TIMING_RANGE));
    }
}

// The addition has to come first: the shifts and multiplications alone map 0 to 0, so a lost zero
// would leave Fingerprint's sum unchanged.
uint64_t Mix(uint64_t x)
{
    // splitmix64's finalizer: a lost or doubled value moves the sum.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

struct FamilyRow {
    Family family;
    const char* name;
    SortFn sort;  // null where this build lacks it
    bool quadraticOnOrdered;
    bool ours;  // takes a forced Partition level
};

// One row for each enumerator of Family. Names must stay distinct, because FamilyFromName returns
// the first match. A sort that a build lacks keeps its row with a null function, so its name still
// resolves and Built can answer false.
const FamilyRow FAMILIES[] = {
    {Family::QuickSort, "QuickSort", RunQuickSort, true, true},
    {Family::QiSort, "QiSort", RunQiSort, true, true},
    {Family::LandedQuickSort, "landed QuickSort", RunLandedQuickSort, true, false},
    {Family::LandedQiSort, "landed QiSort", RunLandedQiSort, true, false},
    {Family::InsertionSort, "InsertionSort", RunInsertionSort, true, true},
    {Family::Cutoff, "cut-off", RunCutoff, true, true},
    {Family::StdSort, "std::sort", RunStdSort, false, false},
#ifdef QISORT_HAVE_PDQSORT
    {Family::Pdqsort, "pdqsort", RunPdqsort, false, false},
#else
    {Family::Pdqsort, "pdqsort", nullptr, false, false},
#endif
    {Family::Qsort, "qsort", RunQsort, false, false},
    {Family::Fill, "fill", RunFill, false, false},
};

const FamilyRow& RowOf(Family family)
{
    for (const FamilyRow& row : FAMILIES) {
        if (row.family == family) {
            return row;
        }
    }
    // Reached just by a family without a row, which would then pass for QuickSort; a new
    // enumerator needs its row above.
    return FAMILIES[0];
}

}  // namespace

const char* FamilyName(Family family)
{
    return RowOf(family).name;
}

bool FamilyFromName(const std::string& name, Family* family)
{
    for (const FamilyRow& row : FAMILIES) {
        if (name == row.name) {
            *family = row.family;
            return true;
        }
    }
    return false;
}

std::string RoutineName(const RoutineId& id)
{
    // The label of a sweep row leaves out the level, so two rows that differ in level alone would
    // share a name.
    if (id.family == Family::Cutoff) {
        return "cut-off " + std::to_string(id.cutoff);
    }
    std::string name = FamilyName(id.family);
    if (id.level != LEVEL_CHOSEN) {
        name += std::string(" (") + LevelName(id.level) + ")";
    }
    return name;
}

BenchRoutine MakeRoutine(const RoutineId& id)
{
    const FamilyRow& row = RowOf(id.family);
    BenchRoutine r;
    r.id = id;
    // Drops a level that the routine would ignore: std::sort asked for at level 0 is labelled
    // "std::sort", not "std::sort (plain)".
    if (!row.ours) {
        r.id.level = LEVEL_CHOSEN;
    }
    r.sort = row.sort;
    r.quadraticOnOrdered = row.quadraticOnOrdered;
    return r;
}

bool Built(Family family)
{
    return RowOf(family).sort != nullptr;
}

std::vector<int32_t> Levels()
{
    static const std::vector<int32_t> levels = [] {
        // Read before the loop, since the probing below switches the level and the old one must be
        // put back afterwards.
        const int32_t chosen = ChosenLevel();
        std::vector<int32_t> found;
        for (int32_t level = 0; level < LEVEL_SEARCH_END; ++level) {
            // A level counts when the library has a name for it and also accepts it; a name alone
            // may belong to a level this processor cannot run.
            if (std::strcmp(PartitionScanName(level), "?") != 0 && SetPartitionScan(level)) {
                found.push_back(level);
            }
        }
        SetPartitionScan(chosen);
        return found;
    }();
    return levels;
}

int32_t ChosenLevel()
{
    static const int32_t level = PartitionScan();
    return level;
}

const char* LevelName(int32_t level)
{
    return PartitionScanName(level);
}

bool LevelFromName(const std::string& name, int32_t* level)
{
    for (int32_t k = 0; k < LEVEL_SEARCH_END; ++k) {
        if (name == PartitionScanName(k)) {
            *level = k;
            return true;
        }
    }
    return false;
}

void ApplyLevel(const RoutineId& id)
{
    // A routine that takes no forced level gets the chosen one, even if its id names another, so a
    // level left from the routine before cannot linger.
    const int32_t want = id.level == LEVEL_CHOSEN || !RowOf(id.family).ours ? ChosenLevel() : id.level;
    if (PartitionScan() != want) {
        SetPartitionScan(want);
    }
}

std::vector<int32_t> TimingValues()
{
    std::vector<int32_t> values(TIMING_COUNT);
    RunFill(values.data(), TIMING_COUNT, 0);
    return values;
}

uint64_t Fingerprint(const int32_t* values, int32_t n)
{
    uint64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) {
        // The cast to unsigned widens with zeros, so -1 enters as 0xffffffff. Addition wraps
        // modulo 2^64 and does not depend on order, which lets sorted and unsorted copies agree;
        // no values give 0.
        sum += Mix(static_cast<uint32_t>(values[k]));
    }
    return sum;
}
