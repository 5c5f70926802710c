// Partition with scans over blocks of eight elements (AVX2); the dispatch
// in Partition only comes here when the processor and the system have it.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <immintrin.h>

#pragma GCC target("avx2")

typedef __m256i ScanBlock;
constexpr int32_t SCAN_WIDTH = 8;

static inline __attribute__((always_inline)) ScanBlock Splat(int32_t v)
{
    return _mm256_set1_epi32(v);
}

static inline __attribute__((always_inline)) uint32_t BelowMask(const int32_t* p, ScanBlock pivot)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(pivot, x))));
}

static inline __attribute__((always_inline)) uint32_t AboveMask(const int32_t* p, ScanBlock pivot)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(x, pivot))));
}

#include "sort/partition_blocks.h"

int32_t PartitionAvx2(int32_t* array, int32_t first, int32_t last)
{
    return PartitionBlocks(array, first, last);
}

#endif
