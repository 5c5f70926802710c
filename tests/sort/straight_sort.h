// The sort routines' steps transcribed as they are written, one element at
// a time, for the tests to hold every faster form against.
#pragma once

#include <cstdint>
#include <utility>

#include "sort/sort.h"

// Elements before i are already in order; larger ones shift up one slot until v fits. Empty,
// reversed or single-element ranges skip the loop.
inline void StraightInsertionSort(int32_t* array, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t v = array[lo + i];
        int32_t j = i;
        while (j > 0 && array[lo + j - 1] > v) {
            array[lo + j] = array[lo + j - 1];
            --j;
        }
        array[lo + j] = v;
    }
}

// E(k) is position k (one-based).
inline int32_t StraightPartition(int32_t* array, int32_t first, int32_t last)
{
    auto E = [array](int32_t k) -> int32_t& { return array[k - 1]; };
    if (first > last - 1) {
        return first;
    }
    const int32_t pivot = E(last);
    int32_t i = first;
    int32_t j = last - 1;
    for (;;) {
        // Needs no bound check: the pivot at last stops it. Both scans also halt on equal keys, so
        // four equal values return position 3, not an end.
        while (E(i) < pivot) {
            ++i;
        }
        // No sentinel guards the left end, so i <= j keeps j from running below first.
        while (i <= j && E(j) > pivot) {
            --j;
        }
        if (i > j) {
            break;
        }
        std::swap(E(i), E(j));
        ++i;
        --j;
        if (!(i <= j)) {
            break;
        }
    }
    // E(i) is the first value not below the pivot, or the pivot itself, so this swap puts the
    // pivot in its final place.
    std::swap(E(i), E(last));
    return i;
}

inline void StraightQuickSort(int32_t* array, int32_t lo, int32_t hi)
{
    if (lo >= hi) {
        return;
    }
    // Zero-based [lo, hi) is one-based lo + 1 to hi. The pivot lands at index p - 1, leaving [lo,
    // p - 1) and [p, hi) to sort.
    const int32_t p = StraightPartition(array, lo + 1, hi);
    if (lo < p - 1) {
        StraightQuickSort(array, lo, p - 1);
    }
    if (p < hi) {
        StraightQuickSort(array, p, hi);
    }
}

inline void StraightQiSort(int32_t* array, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo;
    if (n < 1) {
        return;
    }
    if (n < INSERTION_CUTOFF) {
        StraightInsertionSort(array, lo, hi);
        return;
    }
    const int32_t p = StraightPartition(array, lo + 1, hi);
    // Either side may be empty; the n < 1 test ends that call.
    StraightQiSort(array, lo, p - 1);
    StraightQiSort(array, p, hi);
}
