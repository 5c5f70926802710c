#include "sort/sort.h"

#include "sort/insertion_variants.h"
#include "sort/partition_variants.h"

// [lo, hi) zero-based. Shifts while strictly greater, so equal values keep
// their order. A value below the range's first element moves to the front in
// one block; every other scan is stopped by that first element, so the inner
// loop needs no bound test. The ranges QiSort hands over take the same
// steps in a vector register where the processor has one.
void InsertionSort(int32_t* array, int32_t lo, int32_t hi)
{
#if QISORT_BLOCK_SCANS
    if (hi - lo < INSERTION_CUTOFF) {
        if (partitionScan == PARTITION_SCAN_AVX512) {
            InsertionSortAvx512(array, lo, hi);
            return;
        }
        if (partitionScan == PARTITION_SCAN_AVX2) {
            InsertionSortAvx2(array, lo, hi);
            return;
        }
    }
#endif
    int32_t* const a = array + lo;
    const int32_t n = hi - lo;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t v = a[i];
        if (v < a[0]) {
            for (int32_t k = i; k > 0; --k) {
                a[k] = a[k - 1];
            }
            a[0] = v;
        } else {
            int32_t* hole = a + i;
            while (hole[-1] > v) {
                *hole = hole[-1];
                --hole;
            }
            *hole = v;
        }
    }
}

// first..last one-based inclusive; the pivot is the value at last. Both
// scans stop on keys equal to the pivot, so runs of equal keys are split
// between the sides instead of piling onto one. Every form takes the
// straight steps' exchanges, in their order, and returns their position.
int32_t Partition(int32_t* array, int32_t first, int32_t last)
{
    if (first > last - 1) {
        return first;
    }
#if QISORT_BLOCK_SCANS
    if (partitionScan == PARTITION_SCAN_AVX512) {
        return PartitionAvx512(array, first, last);
    }
    if (partitionScan == PARTITION_SCAN_AVX2) {
        return PartitionAvx2(array, first, last);
    }
    if (partitionScan == PARTITION_SCAN_SSE2) {
        return PartitionSse2(array, first, last);
    }
#endif
    return PartitionPlain(array, first, last);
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
