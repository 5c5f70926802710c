/*
 * Reports the plain scan as current and refuses to switch to any other.
 */
#include "scan_shim.h"
int32_t PartitionScan() { return PARTITION_SCAN_PLAIN; }
int32_t SetPartitionScan(int32_t scan) { return scan == PARTITION_SCAN_PLAIN ? 1 : 0; }
const char* PartitionScanName(int32_t scan)
{
    return scan == PARTITION_SCAN_AVX2 ? "AVX2" : scan == PARTITION_SCAN_SSE2 ? "SSE2" : "plain";
}
