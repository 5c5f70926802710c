// The landed Partition's block-scan forms, each in a source of its own
// compiled for its instruction set.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define LANDED_BLOCK_SCANS 1
#else
#define LANDED_BLOCK_SCANS 0
#endif

#if LANDED_BLOCK_SCANS
// Same arguments, effects and result as LandedPartition, for first < last.
int32_t LandedPartitionSse2(int32_t* array, int32_t first, int32_t last);
int32_t LandedPartitionAvx2(int32_t* array, int32_t first, int32_t last);
#endif
