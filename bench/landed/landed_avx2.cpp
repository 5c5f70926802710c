// The landed Partition with scans over blocks of 16 elements in two AVX2
// registers; only run where the processor and the system have AVX2.
#include "landed_variants.h"

#if LANDED_BLOCK_SCANS

#include <immintrin.h>

#pragma GCC target("avx2")

#include "landed_blocks.h"

namespace {

inline __attribute__((always_inline)) __m256i Load(const int32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Bit k of the result is lane k of the two all-ones-or-zero compares.
inline __attribute__((always_inline)) uint32_t Bits(__m256i a, __m256i b)
{
    const uint32_t low = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(a)));
    const uint32_t high = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(b)));
    return low | high << 8;
}

struct Avx2Scan {
    typedef __m256i Block;
    // Two registers a block: one is slower on the timing data, four much slower.
    static constexpr int32_t WIDTH = 16;

    static inline __attribute__((always_inline)) Block Splat(int32_t v)
    {
        return _mm256_set1_epi32(v);
    }
    static inline __attribute__((always_inline)) uint32_t BelowMask(const int32_t* p, Block pivot)
    {
        return Bits(_mm256_cmpgt_epi32(pivot, Load(p)), _mm256_cmpgt_epi32(pivot, Load(p + 8)));
    }
    static inline __attribute__((always_inline)) uint32_t AboveMask(const int32_t* p, Block pivot)
    {
        return Bits(_mm256_cmpgt_epi32(Load(p), pivot), _mm256_cmpgt_epi32(Load(p + 8), pivot));
    }
};

}  // namespace

int32_t LandedPartitionAvx2(int32_t* array, int32_t first, int32_t last)
{
    return LandedPartitionBlocks<Avx2Scan>(array, first, last);
}

#endif
