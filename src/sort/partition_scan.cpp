// The one-time choice of Partition's scan, and the calls that let tests and
// the benchmark force one.
#include "sort/partition_variants.h"
#include "sort/sort.h"

// The choice runs while the program starts, before anything else of it
// may be ready, so none of it reports its entry to an instrumented build.
#define QISORT_AT_START __attribute__((no_instrument_function))

static QISORT_AT_START int32_t ProcessorHasScan(int32_t scan)
{
    if (scan == PARTITION_SCAN_PLAIN) {
        return 1;
    }
#if QISORT_BLOCK_SCANS
    // Start-up code may run before the run-time library has read the
    // processor's features.
    __builtin_cpu_init();
    if (scan == PARTITION_SCAN_SSE2) {
        return __builtin_cpu_supports("sse2") ? 1 : 0;
    }
    if (scan == PARTITION_SCAN_AVX2) {
        return __builtin_cpu_supports("avx2") ? 1 : 0;  // also asks whether the system saves it
    }
    if (scan == PARTITION_SCAN_AVX512) {
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                       __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                       __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                       __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt")
                   ? 1
                   : 0;
    }
#endif
    return 0;
}

static QISORT_AT_START int32_t WidestScan()
{
    if (ProcessorHasScan(PARTITION_SCAN_AVX2)) {
        return PARTITION_SCAN_AVX2;
    }
    if (ProcessorHasScan(PARTITION_SCAN_SSE2)) {
        return PARTITION_SCAN_SSE2;
    }
    return PARTITION_SCAN_PLAIN;
}

// Plain until the choice at start-up, so a sort called earlier still works.
int32_t partitionScan = PARTITION_SCAN_PLAIN;

__attribute__((constructor)) static QISORT_AT_START void ChoosePartitionScan()
{
    partitionScan = WidestScan();
}

int32_t PartitionScan()
{
    return partitionScan;
}

int32_t SetPartitionScan(int32_t scan)
{
    if (!ProcessorHasScan(scan)) {
        return 0;
    }
    partitionScan = scan;
    return 1;
}

const char* PartitionScanName(int32_t scan)
{
    switch (scan) {
    case PARTITION_SCAN_PLAIN: return "plain";
    case PARTITION_SCAN_SSE2: return "sse2";
    case PARTITION_SCAN_AVX2: return "avx2";
    case PARTITION_SCAN_AVX512: return "avx512";
    }
    return "?";
}
