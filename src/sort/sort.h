// In-place sorts of signed 32-bit integers, ascending.
//
// InsertionSort, QuickSort and QiSort take zero-based, half-open bounds:
// they sort array[lo] .. array[hi-1], and lo >= hi does nothing.
// Partition alone takes one-based, inclusive positions (k means array[k-1]).
#pragma once

#include <cstdint>

// Ranges with fewer elements than this go to insertion sort in QiSort.
constexpr int32_t INSERTION_CUTOFF = 16;

// Straight insertion over [lo, hi); stable; touches nothing outside the range.
void InsertionSort(int32_t* array, int32_t lo, int32_t hi);

// Partitions positions first..last (one-based, inclusive) around the value
// at last. Returns the pivot's final one-based position; a range of fewer
// than two elements returns first untouched.
int32_t Partition(int32_t* array, int32_t first, int32_t last);

// Plain quicksort over [lo, hi), recursing down to single elements.
void QuickSort(int32_t* array, int32_t lo, int32_t hi);

// Quicksort over [lo, hi) that hands ranges below INSERTION_CUTOFF to
// InsertionSort.
void QiSort(int32_t* array, int32_t lo, int32_t hi);

// How Partition's two scans step: one element at a time, or blocks of 4
// (SSE2) or 8 (AVX2) elements. Every variant stops, exchanges and returns
// exactly as the one-at-a-time scans do. At AVX2 and AVX-512 InsertionSort
// sorts QiSort's short ranges in vector registers, shifting as it does in
// one-element steps.
constexpr int32_t PARTITION_SCAN_PLAIN = 0;
constexpr int32_t PARTITION_SCAN_SSE2 = 1;
constexpr int32_t PARTITION_SCAN_AVX2 = 2;
constexpr int32_t PARTITION_SCAN_AVX512 = 3;

// The scan Partition uses now: the widest the processor has, chosen once at
// start-up, unless SetPartitionScan changed it.
int32_t PartitionScan();

// Makes Partition use the given scan. Returns 1 if done, 0 (and changes
// nothing) if this processor or build lacks it.
int32_t SetPartitionScan(int32_t scan);

// "plain", "sse2", "avx2", "avx512"; "?" for anything else.
const char* PartitionScanName(int32_t scan);
