// The block-scan forms of Partition, each in a source of its own compiled
// for its instruction set, and the process-wide choice between them.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define QISORT_BLOCK_SCANS 1
#else
#define QISORT_BLOCK_SCANS 0
#endif

// PARTITION_SCAN_PLAIN, _SSE2 or _AVX2: what Partition dispatches on.
extern int32_t partitionScan;

#if QISORT_BLOCK_SCANS
// Same arguments, effects and result as Partition.
int32_t PartitionSse2(int32_t* array, int32_t first, int32_t last);
int32_t PartitionAvx2(int32_t* array, int32_t first, int32_t last);
#endif
