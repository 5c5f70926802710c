// The forms of Partition, one per instruction set, each in a source of its
// own compiled for it, and the process-wide choice between them.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define QISORT_BLOCK_SCANS 1
#else
#define QISORT_BLOCK_SCANS 0
#endif

// PARTITION_SCAN_PLAIN, _SSE2, _AVX2 or _AVX512: what Partition (and
// InsertionSort) dispatch on.
extern int32_t partitionScan;

// Same arguments, effects and result as Partition, for first < last.
int32_t PartitionPlain(int32_t* array, int32_t first, int32_t last);
#if QISORT_BLOCK_SCANS
int32_t PartitionSse2(int32_t* array, int32_t first, int32_t last);
int32_t PartitionAvx2(int32_t* array, int32_t first, int32_t last);
int32_t PartitionAvx512(int32_t* array, int32_t first, int32_t last);
#endif
