// A counting transcription of the sort routines: the same steps, one
// element at a time, with every comparison, exchange, call and partition
// counted. For the counters only, never timed; bench_test shows that it
// moves the elements exactly as the library's routines do.
#pragma once

#include <cstdint>

struct Counts {
    uint64_t comparisons = 0;  // element against element or pivot
    uint64_t exchanges = 0;    // Partition's, the pivot's own included
    uint64_t shifts = 0;       // InsertionSort's moves up by one
    uint64_t calls = 0;        // entries of QuickSort / QiSort, the first included
    uint64_t partitions = 0;   // Partition calls on two or more elements
    uint64_t insertions = 0;   // InsertionSort calls
    int64_t depth = 0;         // deepest nesting of quicksort calls, the first counting 1
};

// Entry and return of each counted routine, for bench_test to follow the steps.
enum class Step { QuickSort, QiSort, Partition, InsertionSort };
extern void (*CountedStepHook)(Step step, bool entering);

Counts CountedQuickSort(int32_t* array, int32_t lo, int32_t hi);
// cutoff 16 is QiSort.
Counts CountedQiSort(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff);
Counts CountedInsertionSort(int32_t* array, int32_t lo, int32_t hi);
// Exposed so the partition alone can be checked against the library's.
int32_t CountedPartition(int32_t* array, int32_t first, int32_t last, Counts* counts);

// Comparisons a library sort makes, through a counting comparison.
uint64_t CountStdSortComparisons(int32_t* values, int32_t n);
uint64_t CountQsortComparisons(int32_t* values, int32_t n);
#ifdef QISORT_HAVE_PDQSORT
uint64_t CountPdqsortComparisons(int32_t* values, int32_t n);
#endif
