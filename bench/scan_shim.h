// Stand-in for the sort library's scan dispatch until it lands.
#pragma once
#include <cstdint>
constexpr int32_t PARTITION_SCAN_PLAIN = 0, PARTITION_SCAN_SSE2 = 1, PARTITION_SCAN_AVX2 = 2;
int32_t PartitionScan();
int32_t SetPartitionScan(int32_t scan);
const char* PartitionScanName(int32_t scan);
