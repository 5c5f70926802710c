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

// How Partition finds its scans' stops and InsertionSort its shifts: with
// no vector instructions, or 16 elements at a time with SSE2, AVX2 or
// AVX-512; at AVX2 and AVX-512 InsertionSort sorts QiSort's short ranges in
// vector registers. Every level makes exactly the straight steps'
// exchanges, shifts and calls, and returns the same positions.
constexpr int32_t PARTITION_SCAN_PLAIN = 0;
constexpr int32_t PARTITION_SCAN_SSE2 = 1;
constexpr int32_t PARTITION_SCAN_AVX2 = 2;
constexpr int32_t PARTITION_SCAN_AVX512 = 3;

// The level used now: the widest the processor has and the system saves the
// registers of, chosen once at start-up, unless SetPartitionScan changed it.
int32_t PartitionScan();

// Makes Partition and InsertionSort use the given level. Returns 1 if done,
// 0 (and changes nothing) if this processor, system or build lacks it.
int32_t SetPartitionScan(int32_t scan);

// "plain", "sse2", "avx2", "avx512"; "?" for anything else.
const char* PartitionScanName(int32_t scan);
