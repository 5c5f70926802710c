// Partition with scans over blocks of four elements (SSE2). Compiled for
// SSE2 even where the build's baseline lacks it; the dispatch in Partition
// only comes here when the processor has it.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <emmintrin.h>

#pragma GCC target("sse2")

typedef __m128i ScanBlock;
constexpr int32_t SCAN_WIDTH = 4;

static inline __attribute__((always_inline)) ScanBlock Splat(int32_t v)
{
    return _mm_set1_epi32(v);
}

static inline __attribute__((always_inline)) uint32_t BelowMask(const int32_t* p, ScanBlock pivot)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(pivot, x))));
}

static inline __attribute__((always_inline)) uint32_t AboveMask(const int32_t* p, ScanBlock pivot)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(x, pivot))));
}

#include "sort/partition_blocks.h"

int32_t PartitionSse2(int32_t* array, int32_t first, int32_t last)
{
    return PartitionBlocks(array, first, last);
}

#endif
