#include "routines.h"

#include <algorithm>
#include <cstdlib>

#ifdef QISORT_HAVE_PDQSORT
#include <boost/sort/pdqsort/pdqsort.hpp>
#endif

#include "commands/commands.h"
#include "cutoff.h"
#include "sort/sort.h"
#include "support/support.h"

namespace {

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

void RunCutoff(int32_t* values, int32_t n, int32_t cutoff)
{
    QiSortWithCutoff(values, 0, n, cutoff);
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
    SeedRandom(TIMING_SEED);
    for (int32_t k = 0; k < n; ++k) {
        values[k] = static_cast<int32_t>(Random(TIMING_RANGE));
    }
}

uint64_t Mix(uint64_t x)
{
    // splitmix64's finalizer: a lost or doubled value moves the sum.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

Routine Make(const char* name, SortFn sort, bool quadratic)
{
    Routine r;
    r.name = name;
    r.sort = sort;
    r.quadraticOnOrdered = quadratic;
    return r;
}

}  // namespace

std::vector<Routine> SortRoutines()
{
    std::vector<Routine> routines = {
        Make("QuickSort", RunQuickSort, true),
        Make("QiSort", RunQiSort, true),
        ForcedScanQiSort(PARTITION_SCAN_PLAIN),
        Make("std::sort", RunStdSort, false),
#ifdef QISORT_HAVE_PDQSORT
        Make("pdqsort", RunPdqsort, false),
#endif
        Make("qsort", RunQsort, false),
    };
    return routines;
}

Routine SortRoutine(const std::string& name)
{
    for (const Routine& r : SortRoutines()) {
        if (r.name == name) {
            return r;
        }
    }
    return Routine{};
}

Routine InsertionSortRoutine()
{
    return Make("InsertionSort", RunInsertionSort, true);
}

Routine ForcedScanQiSort(int32_t scan)
{
    Routine r = Make("", RunQiSort, true);
    r.name = std::string("QiSort (") + PartitionScanName(scan) + " scan)";
    r.scan = scan;
    return r;
}

Routine CutoffRoutine(int32_t cutoff)
{
    Routine r = Make("", RunCutoff, true);
    r.name = "cut-off " + std::to_string(cutoff);
    r.param = cutoff;
    return r;
}

Routine FillRoutine()
{
    Routine r = Make("fill", RunFill, false);
    r.fill = true;
    return r;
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
        sum += Mix(static_cast<uint32_t>(values[k]));
    }
    return sum;
}

int32_t DefaultScan()
{
    static const int32_t scan = PartitionScan();
    return scan;
}

void ApplyScan(const Routine& routine)
{
    const int32_t want = routine.scan == SCAN_DEFAULT ? DefaultScan() : routine.scan;
    if (PartitionScan() != want) {
        SetPartitionScan(want);
    }
}
