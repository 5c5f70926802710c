// The one-time choice of Partition's level, and the calls that let tests and
// the benchmark force one.
#include "sort/partition_variants.h"
#include "sort/sort.h"

#if QISORT_BLOCK_SCANS
#include <cpuid.h>
#endif

// The choice runs while the program starts, before anything else of it
// may be ready, so none of it reports its entry to an instrumented build.
#define QISORT_AT_START __attribute__((no_instrument_function))

#if QISORT_BLOCK_SCANS

// CPUID leaf 1 and leaf 7 (subleaf 0) feature bits.
constexpr uint32_t EDX1_SSE2 = 1u << 26;
constexpr uint32_t ECX1_POPCNT = 1u << 23;
constexpr uint32_t ECX1_OSXSAVE = 1u << 27;
constexpr uint32_t ECX1_AVX = 1u << 28;
constexpr uint32_t EBX7_BMI1 = 1u << 3;
constexpr uint32_t EBX7_AVX2 = 1u << 5;
constexpr uint32_t EBX7_BMI2 = 1u << 8;
constexpr uint32_t EBX7_AVX512F = 1u << 16;
constexpr uint32_t EBX7_AVX512DQ = 1u << 17;
constexpr uint32_t EBX7_AVX512BW = 1u << 30;
constexpr uint32_t EBX7_AVX512VL = 1u << 31;
constexpr uint32_t ECX7_AVX512VBMI2 = 1u << 6;

// XCR0: the register state the system saves and restores on a switch.
constexpr uint64_t XCR0_SSE = 1u << 1;
constexpr uint64_t XCR0_AVX = 1u << 2;
constexpr uint64_t XCR0_OPMASK = 1u << 5;
constexpr uint64_t XCR0_ZMM_HI256 = 1u << 6;
constexpr uint64_t XCR0_HI16_ZMM = 1u << 7;

struct ProcessorFeatures {
    uint32_t ecx1, edx1, ebx7, ecx7;
    uint64_t xcr0;  // 0 unless the system has turned XSAVE on
};

static QISORT_AT_START ProcessorFeatures ReadFeatures()
{
    ProcessorFeatures f = {0, 0, 0, 0, 0};
    uint32_t a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) {
        return f;
    }
    f.ecx1 = c;
    f.edx1 = d;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        f.ebx7 = b;
        f.ecx7 = c;
    }
    // XGETBV faults unless the system has set OSXSAVE; the instruction is
    // written out so this file needs no XSAVE target of its own.
    if (f.ecx1 & ECX1_OSXSAVE) {
        uint32_t low, high;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        f.xcr0 = static_cast<uint64_t>(high) << 32 | low;
    }
    return f;
}

static QISORT_AT_START bool Has(uint64_t bits, uint64_t want)
{
    return (bits & want) == want;
}

#endif

static QISORT_AT_START int32_t ProcessorHasScan(int32_t scan)
{
    if (scan == PARTITION_SCAN_PLAIN) {
        return 1;
    }
#if QISORT_BLOCK_SCANS
    const ProcessorFeatures f = ReadFeatures();
    const bool sse2 = Has(f.edx1, EDX1_SSE2);
    const bool avx2 = sse2 && Has(f.ecx1, ECX1_AVX | ECX1_POPCNT) && Has(f.ebx7, EBX7_AVX2 | EBX7_BMI1 | EBX7_BMI2) &&
                      Has(f.xcr0, XCR0_SSE | XCR0_AVX);
    const bool avx512 = avx2 &&
                        Has(f.ebx7, EBX7_AVX512F | EBX7_AVX512DQ | EBX7_AVX512BW | EBX7_AVX512VL) &&
                        Has(f.ecx7, ECX7_AVX512VBMI2) &&
                        Has(f.xcr0, XCR0_OPMASK | XCR0_ZMM_HI256 | XCR0_HI16_ZMM);
    switch (scan) {
    case PARTITION_SCAN_SSE2: return sse2 ? 1 : 0;
    case PARTITION_SCAN_AVX2: return avx2 ? 1 : 0;
    case PARTITION_SCAN_AVX512: return avx512 ? 1 : 0;
    }
#endif
    return 0;
}

static QISORT_AT_START int32_t WidestScan()
{
    for (int32_t scan = PARTITION_SCAN_AVX512; scan > PARTITION_SCAN_PLAIN; --scan) {
        if (ProcessorHasScan(scan)) {
            return scan;
        }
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
