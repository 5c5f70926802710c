// The landed routines themselves and the choice of scan; the block scans
// are in landed_sse2.cpp and landed_avx2.cpp.
#include "landed_sort.h"

#include "landed_variants.h"

int32_t LandedHasScan(int32_t scan)
{
    if (scan == LANDED_SCAN_PLAIN) {
        return 1;
    }
#if LANDED_BLOCK_SCANS
    __builtin_cpu_init();
    if (scan == LANDED_SCAN_SSE2) {
        return __builtin_cpu_supports("sse2") ? 1 : 0;
    }
    if (scan == LANDED_SCAN_AVX2) {
        return __builtin_cpu_supports("avx2") ? 1 : 0;  // also asks whether the system saves it
    }
#endif
    return 0;
}

int32_t LandedWidestScan()
{
    if (LandedHasScan(LANDED_SCAN_AVX2)) {
        return LANDED_SCAN_AVX2;
    }
    if (LandedHasScan(LANDED_SCAN_SSE2)) {
        return LANDED_SCAN_SSE2;
    }
    return LANDED_SCAN_PLAIN;
}

const char* LandedScanName(int32_t scan)
{
    switch (scan) {
    case LANDED_SCAN_PLAIN: return "plain";
    case LANDED_SCAN_SSE2: return "sse2";
    case LANDED_SCAN_AVX2: return "avx2";
    }
    return "?";
}

// [lo, hi) zero-based. Shifts while strictly greater, so equal values keep
// their order. A value below the range's first element moves to the front in
// one block; every other scan is stopped by that first element, so the inner
// loop needs no bound test.
void LandedInsertionSort(int32_t* array, int32_t lo, int32_t hi)
{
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
// between the sides instead of piling onto one.
template <int32_t Scan>
int32_t LandedPartition(int32_t* array, int32_t first, int32_t last)
{
    if (first > last - 1) {
        return first;
    }
    // The block scans take the same steps.
#if LANDED_BLOCK_SCANS
    if (Scan == LANDED_SCAN_AVX2) {
        return LandedPartitionAvx2(array, first, last);
    }
    if (Scan == LANDED_SCAN_SSE2) {
        return LandedPartitionSse2(array, first, last);
    }
#endif
    int32_t* const e = array - 1;  // e[k] is position k
    int32_t* const end = e + last;
    const int32_t pivot = *end;
    int32_t* i = e + first;
    int32_t* j = end - 1;

    // The pivot at last stops every upward scan. Only the first downward scan
    // needs its bound: afterwards the element left of i is never greater than
    // the pivot and stops the scan at the same place the bound would.
    while (*i < pivot) {
        ++i;
    }
    while (i <= j && *j > pivot) {
        --j;
    }
    while (i <= j) {
        const int32_t t = *i;
        *i = *j;
        *j = t;
        ++i;
        --j;
        if (i > j) {
            break;
        }
        while (*i < pivot) {
            ++i;
        }
        while (*j > pivot) {
            --j;
        }
    }
    *end = *i;
    *i = pivot;
    return static_cast<int32_t>(i - e);
}

// [lo, hi) zero-based. Both sides by true recursion, left first: depth
// follows the data (n for ordered input), by design.
template <int32_t Scan>
void LandedQuickSort(int32_t* array, int32_t lo, int32_t hi)
{
    if (lo >= hi) {
        return;
    }
    const int32_t p = LandedPartition<Scan>(array, lo + 1, hi);  // pivot at index p - 1
    if (lo < p - 1) {
        LandedQuickSort<Scan>(array, lo, p - 1);
    }
    if (p < hi) {
        LandedQuickSort<Scan>(array, p, hi);
    }
}

// [lo, hi) zero-based. Small ranges are finished by insertion sort where the
// recursion reaches them, not in one pass at the end.
template <int32_t Scan>
void LandedQiSort(int32_t* array, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo;
    if (n < 1) {
        return;
    }
    if (n < LANDED_INSERTION_CUTOFF) {
        LandedInsertionSort(array, lo, hi);
        return;
    }
    const int32_t p = LandedPartition<Scan>(array, lo + 1, hi);
    LandedQiSort<Scan>(array, lo, p - 1);
    LandedQiSort<Scan>(array, p, hi);
}

template int32_t LandedPartition<LANDED_SCAN_PLAIN>(int32_t*, int32_t, int32_t);
template int32_t LandedPartition<LANDED_SCAN_SSE2>(int32_t*, int32_t, int32_t);
template int32_t LandedPartition<LANDED_SCAN_AVX2>(int32_t*, int32_t, int32_t);
template void LandedQuickSort<LANDED_SCAN_PLAIN>(int32_t*, int32_t, int32_t);
template void LandedQuickSort<LANDED_SCAN_SSE2>(int32_t*, int32_t, int32_t);
template void LandedQuickSort<LANDED_SCAN_AVX2>(int32_t*, int32_t, int32_t);
template void LandedQiSort<LANDED_SCAN_PLAIN>(int32_t*, int32_t, int32_t);
template void LandedQiSort<LANDED_SCAN_SSE2>(int32_t*, int32_t, int32_t);
template void LandedQiSort<LANDED_SCAN_AVX2>(int32_t*, int32_t, int32_t);
