#include "sort/sort.h"

// [lo, hi) zero-based. Shifts while strictly greater, so equal values keep
// their order.
void InsertionSort(int32_t* array, int32_t lo, int32_t hi)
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

// first..last one-based inclusive; E(k) is array[k-1]. Pivot is E(last).
// Both scans stop on keys equal to the pivot, so runs of equal keys are
// split between the sides instead of piling onto one.
int32_t Partition(int32_t* array, int32_t first, int32_t last)
{
    if (first > last - 1) {
        return first;
    }
    int32_t* const e = array - 1;  // e[k] is position k
    const int32_t pivot = e[last];
    int32_t i = first;
    int32_t j = last - 1;
    for (;;) {
        // e[last] == pivot is the sentinel that stops this scan.
        while (e[i] < pivot) {
            ++i;
        }
        while (i <= j && e[j] > pivot) {
            --j;
        }
        if (i > j) {
            break;
        }
        const int32_t t = e[i];
        e[i] = e[j];
        e[j] = t;
        ++i;
        --j;
        if (i > j) {
            break;
        }
    }
    const int32_t t = e[i];
    e[i] = e[last];
    e[last] = t;
    return i;
}

// [lo, hi) zero-based. Both sides by true recursion, left first: depth
// follows the data (n for ordered input), by design.
void QuickSort(int32_t* array, int32_t lo, int32_t hi)
{
    if (lo >= hi) {
        return;
    }
    const int32_t p = Partition(array, lo + 1, hi);  // pivot at index p - 1
    if (lo < p - 1) {
        QuickSort(array, lo, p - 1);
    }
    if (p < hi) {
        QuickSort(array, p, hi);
    }
}

// [lo, hi) zero-based. Small ranges are finished by insertion sort where the
// recursion reaches them, not in one pass at the end.
void QiSort(int32_t* array, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo;
    if (n < 1) {
        return;
    }
    if (n < INSERTION_CUTOFF) {
        InsertionSort(array, lo, hi);
        return;
    }
    const int32_t p = Partition(array, lo + 1, hi);
    QiSort(array, lo, p - 1);
    QiSort(array, p, hi);
}
