// The sort routines as they landed before the exact branch-free Partition
// and the vector InsertionSort (src/sort as of commit 54ffb30), frozen
// under names of their own so that the bench can time the library's
// routines against the block-scan form they replace. Same steps, results
// and calls as that form's routines of the same name; only the choice of
// Partition's scan is a template argument instead of the process-wide level.
//
//   LandedQiSort<LANDED_SCAN_AVX2>(array, lo, hi);
//
// Link qisort_landed_sort, or qisort_landed_sort_placed for the bench's
// timed rows (its objects on 64-byte boundaries, as the library's are).
// Bounds as in sort/sort.h: [lo, hi) zero-based for the sorts, first..last
// one-based inclusive for Partition. Only the scans LandedHasScan allows may
// be run; each instantiation below exists for the three scans.
#pragma once

#include <cstdint>

// How LandedPartition's two scans step: one element at a time, or blocks of
// 16 elements in four SSE2 or two AVX2 registers.
constexpr int32_t LANDED_SCAN_PLAIN = 0;
constexpr int32_t LANDED_SCAN_SSE2 = 1;
constexpr int32_t LANDED_SCAN_AVX2 = 2;

// Ranges with fewer elements than this go to insertion sort in LandedQiSort.
constexpr int32_t LANDED_INSERTION_CUTOFF = 16;

// 1 if this processor (and, for AVX2, the system) runs the scan, else 0.
int32_t LandedHasScan(int32_t scan);
// The scan the landed start-up chose: the widest LandedHasScan allows.
int32_t LandedWidestScan();
// "plain", "sse2", "avx2"; "?" for anything else.
const char* LandedScanName(int32_t scan);

// Straight insertion over [lo, hi); the same at every scan.
void LandedInsertionSort(int32_t* array, int32_t lo, int32_t hi);

// Partition of first..last around the value at last, with the given scan;
// returns the pivot's final one-based position.
template <int32_t Scan>
int32_t LandedPartition(int32_t* array, int32_t first, int32_t last);

// Plain quicksort over [lo, hi), recursing down to single elements.
template <int32_t Scan>
void LandedQuickSort(int32_t* array, int32_t lo, int32_t hi);

// Quicksort over [lo, hi) handing ranges below LANDED_INSERTION_CUTOFF to
// LandedInsertionSort.
template <int32_t Scan>
void LandedQiSort(int32_t* array, int32_t lo, int32_t hi);
