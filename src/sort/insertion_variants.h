// The vector forms of InsertionSort, each in a source of its own compiled
// for its instruction set; InsertionSort picks one by Partition's level.
#pragma once

#include <cstdint>

#include "sort/partition_variants.h"
#include "sort/sort.h"

// The widest range the vector forms take: a row of 16 lanes. InsertionSort
// hands them the ranges QiSort hands it, those below INSERTION_CUTOFF; those
// of up to 8 go in a row of 8, which costs half as much a step.
constexpr int32_t INSERTION_ROW = 16;
static_assert(INSERTION_CUTOFF - 1 <= INSERTION_ROW, "QiSort's leaves fit the row");

#if QISORT_BLOCK_SCANS
// Same arguments and effects as InsertionSort, for hi - lo at most
// INSERTION_ROW.
void InsertionSortAvx512(int32_t* array, int32_t lo, int32_t hi);
void InsertionSortAvx2(int32_t* array, int32_t lo, int32_t hi);
#endif
