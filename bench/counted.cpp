/*
 * Sorts int32_t ranges while tallying the work done, and counts the comparisons library sorts
 * make. The Counted functions point a file-wide pointer at a Counts, run routines that add to it
 * directly, then clear it. Library sorts go through comparison callbacks that bump a separate
 * global. Because of this shared state, runs must not overlap.
 */
#include "counted.h"

#include <algorithm>
#include <cstdlib>

#ifdef QISORT_HAVE_PDQSORT
#include <boost/sort/pdqsort/pdqsort.hpp>
#endif

void (*CountedStepHook)(Step step, bool entering) = nullptr;

namespace {

Counts* counts;  // of the sort in progress
// Current nesting of QuickSort or QiSort; counts->depth keeps the deepest value reached.
int64_t depth;

// Reports a counted routine's entry and, when it goes out of scope, its return.
struct Stepping {
    Step step;
    explicit Stepping(Step s) : step(s)
    {
        if (CountedStepHook != nullptr) {
            CountedStepHook(step, true);
        }
    }
    // Runs on early returns too, such as Partition's on a single element.
    ~Stepping()
    {
        if (CountedStepHook != nullptr) {
            CountedStepHook(step, false);
        }
    }
};

// On {3, 1, 2} this counts three comparisons and two shifts; reaching the front ends a scan
// without a comparison.
void InsertionSort(int32_t* array, int32_t lo, int32_t hi)
{
    const Stepping stepping(Step::InsertionSort);
    ++counts->insertions;
    const int32_t n = hi - lo;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t v = array[lo + i];
        int32_t j = i;
        while (j > 0) {
            ++counts->comparisons;
            if (!(array[lo + j - 1] > v)) {
                break;
            }
            array[lo + j] = array[lo + j - 1];
            ++counts->shifts;
            --j;
        }
        array[lo + j] = v;
    }
}

bool Less(int32_t a, int32_t b)
{
    ++counts->comparisons;
    return a < b;
}

void Exchange(int32_t* e, int32_t a, int32_t b)
{
    ++counts->exchanges;
    const int32_t t = e[a];
    e[a] = e[b];
    e[b] = t;
}

int32_t Partition(int32_t* array, int32_t first, int32_t last)
{
    const Stepping stepping(Step::Partition);
    if (first > last - 1) {
        return first;
    }
    ++counts->partitions;
    int32_t* const e = array - 1;  // e[k] is position k
    const int32_t pivot = e[last];
    int32_t i = first;
    int32_t j = last - 1;
    for (;;) {
        // Needs no bound: the pivot at last is not less than itself and stops the scan.
        while (Less(e[i], pivot)) {
            ++i;
        }
        // The bound is tested first, so crossing i neither reads another element nor counts a
        // comparison.
        while (i <= j && Less(pivot, e[j])) {
            --j;
        }
        if (i > j) {
            break;
        }
        Exchange(e, i, j);
        ++i;
        --j;
        if (i > j) {
            break;
        }
    }
    // Values left of i are at most the pivot and e[i] is at least the pivot, so this swap puts it
    // in its final place. {3, 1, 2} becomes {1, 3, 2}, then {1, 2, 3}, and 2 is returned.
    Exchange(e, i, last);
    return i;
}

void QuickSort(int32_t* array, int32_t lo, int32_t hi)
{
    const Stepping stepping(Step::QuickSort);
    ++counts->calls;
    counts->depth = std::max(counts->depth, ++depth);
    if (lo < hi) {
        // p is one-based: the pivot sits at index p - 1, between [lo, p - 1) and [p, hi).
        const int32_t p = Partition(array, lo + 1, hi);
        if (lo < p - 1) {
            QuickSort(array, lo, p - 1);
        }
        if (p < hi) {
            QuickSort(array, p, hi);
        }
    }
    --depth;
}

void QiSort(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff)
{
    const Stepping stepping(Step::QiSort);
    ++counts->calls;
    counts->depth = std::max(counts->depth, ++depth);
    const int32_t n = hi - lo;
    if (n >= 1) {
        if (n < cutoff) {
            InsertionSort(array, lo, hi);
        } else {
            const int32_t p = Partition(array, lo + 1, hi);
            // Unlike in QuickSort, empty sides are entered too and add to calls and depth.
            QiSort(array, lo, p - 1, cutoff);
            QiSort(array, p, hi, cutoff);
        }
    }
    --depth;
}

uint64_t comparisons;

int CountingCompare(const void* a, const void* b)
{
    ++comparisons;
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    // Computing x - y instead could overflow for values of opposite sign.
    return (x > y) - (x < y);
}

bool CountingLess(int32_t a, int32_t b)
{
    ++comparisons;
    return a < b;
}

}  // namespace

Counts CountedQuickSort(int32_t* array, int32_t lo, int32_t hi)
{
    Counts c;
    counts = &c;
    depth = 0;
    QuickSort(array, lo, hi);
    counts = nullptr;
    return c;
}

Counts CountedQiSort(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff)
{
    Counts c;
    counts = &c;
    depth = 0;
    QiSort(array, lo, hi, cutoff);
    counts = nullptr;
    return c;
}

Counts CountedInsertionSort(int32_t* array, int32_t lo, int32_t hi)
{
    Counts c;
    counts = &c;
    InsertionSort(array, lo, hi);
    counts = nullptr;
    return c;
}

int32_t CountedPartition(int32_t* array, int32_t first, int32_t last, Counts* into)
{
    // Adds to the caller's counts instead of starting from zero.
    counts = into;
    const int32_t p = Partition(array, first, last);
    counts = nullptr;
    return p;
}

uint64_t CountStdSortComparisons(int32_t* values, int32_t n)
{
    comparisons = 0;
    // Sorts in place, so another count on the same input needs a fresh copy.
    std::sort(values, values + n, CountingLess);
    return comparisons;
}

uint64_t CountQsortComparisons(int32_t* values, int32_t n)
{
    comparisons = 0;
    std::qsort(values, static_cast<size_t>(n), sizeof(int32_t), CountingCompare);
    return comparisons;
}

#ifdef QISORT_HAVE_PDQSORT
uint64_t CountPdqsortComparisons(int32_t* values, int32_t n)
{
    comparisons = 0;
    boost::sort::pdqsort(values, values + n, CountingLess);
    return comparisons;
}
#endif
