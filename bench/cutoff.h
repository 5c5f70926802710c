// QiSort with its cut-off as a parameter, for the cut-off sweep: the same
// recursion over the library's own Partition and InsertionSort.
#pragma once

#include <cstdint>

void QiSortWithCutoff(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff);
