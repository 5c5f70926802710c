// The landed Partition with scans over blocks of 16 elements in four SSE2
// registers. Compiled for SSE2 even where the build's baseline lacks it;
// only run where the processor has it.
#include "landed_variants.h"

#if LANDED_BLOCK_SCANS

#include <emmintrin.h>

#pragma GCC target("sse2")

#include "landed_blocks.h"

namespace {

inline __attribute__((always_inline)) __m128i Load(const int32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit k of the result is lane k of the four all-ones-or-zero compares.
inline __attribute__((always_inline)) uint32_t Bits(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
}

struct Sse2Scan {
    typedef __m128i Block;
    // Four registers a block: with fewer, more scans end in the loop's exit
    // branch than in the found-it one, and it is slower on the timing data.
    static constexpr int32_t WIDTH = 16;

    static inline __attribute__((always_inline)) Block Splat(int32_t v)
    {
        return _mm_set1_epi32(v);
    }
    static inline __attribute__((always_inline)) uint32_t BelowMask(const int32_t* p, Block pivot)
    {
        return Bits(_mm_cmpgt_epi32(pivot, Load(p)), _mm_cmpgt_epi32(pivot, Load(p + 4)),
                    _mm_cmpgt_epi32(pivot, Load(p + 8)), _mm_cmpgt_epi32(pivot, Load(p + 12)));
    }
    static inline __attribute__((always_inline)) uint32_t AboveMask(const int32_t* p, Block pivot)
    {
        return Bits(_mm_cmpgt_epi32(Load(p), pivot), _mm_cmpgt_epi32(Load(p + 4), pivot),
                    _mm_cmpgt_epi32(Load(p + 8), pivot), _mm_cmpgt_epi32(Load(p + 12), pivot));
    }
};

}  // namespace

int32_t LandedPartitionSse2(int32_t* array, int32_t first, int32_t last)
{
    return LandedPartitionBlocks<Sse2Scan>(array, first, last);
}

#endif
