#include "cutoff.h"

#include "sort/sort.h"

// Step for step QiSort, with cutoff in place of INSERTION_CUTOFF.
void QiSortWithCutoff(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff)
{
    const int32_t n = hi - lo;
    if (n < 1) {
        return;
    }
    if (n < cutoff) {
        InsertionSort(array, lo, hi);
        return;
    }
    const int32_t p = Partition(array, lo + 1, hi);
    QiSortWithCutoff(array, lo, p - 1, cutoff);
    QiSortWithCutoff(array, p, hi, cutoff);
}
