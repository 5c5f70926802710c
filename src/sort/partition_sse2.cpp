// Partition by its stops with SSE2, 16 elements to a mask in four
// registers. Compiled for SSE2 even where the build's baseline lacks it;
// the dispatch in Partition only comes here when the processor has it.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <emmintrin.h>

#pragma GCC target("sse2")

#include "sort/partition_stops.h"

namespace {

struct Sse2 {
    typedef __m128i Splat;
    // Without compress and expand: no value blocks.
    static constexpr bool VALUES = false;
    static constexpr bool RUNS = false;
    // A chunk's mask is 16 compares and 12 packs here: a run ends a block at a time.
    static constexpr bool SPARSE_BLOCKS = true;

    static QISORT_INLINE __m128i Broadcast(int32_t v) { return _mm_set1_epi32(v); }

    static QISORT_INLINE __m128i Load(const int32_t* p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    // Bit k of the result is lane k of the four all-ones-or-zero compares.
    static QISORT_INLINE uint32_t Bits(__m128i a, __m128i b, __m128i c, __m128i d)
    {
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
    }

    // SSE2 compares only for greater: a stop is the complement of passing.
    static QISORT_INLINE uint32_t NotBelow(const int32_t* p, __m128i pivot)
    {
        return ~Bits(_mm_cmpgt_epi32(pivot, Load(p)), _mm_cmpgt_epi32(pivot, Load(p + 4)),
                     _mm_cmpgt_epi32(pivot, Load(p + 8)), _mm_cmpgt_epi32(pivot, Load(p + 12))) &
               0xffff;
    }

    static QISORT_INLINE uint32_t NotAbove(const int32_t* p, __m128i pivot)
    {
        return ~Bits(_mm_cmpgt_epi32(Load(p), pivot), _mm_cmpgt_epi32(Load(p + 4), pivot),
                     _mm_cmpgt_epi32(Load(p + 8), pivot), _mm_cmpgt_epi32(Load(p + 12), pivot)) &
               0xffff;
    }

    // SSE2 has no signed maximum: the lanes that pass are and-ed instead.
    static QISORT_INLINE bool AnyNotBelow(const int32_t* p, __m128i pivot)
    {
        __m128i pass = _mm_cmpgt_epi32(pivot, Load(p));
        for (int32_t k = 4; k < CHUNK; k += 4) {
            pass = _mm_and_si128(pass, _mm_cmpgt_epi32(pivot, Load(p + k)));
        }
        return _mm_movemask_epi8(pass) != 0xffff;
    }

    static QISORT_INLINE bool AnyNotAbove(const int32_t* p, __m128i pivot)
    {
        __m128i pass = _mm_cmpgt_epi32(Load(p), pivot);
        for (int32_t k = 4; k < CHUNK; k += 4) {
            pass = _mm_and_si128(pass, _mm_cmpgt_epi32(Load(p + k), pivot));
        }
        return _mm_movemask_epi8(pass) != 0xffff;
    }

    // SSE2 has no masked load: a part is read an element at a time.
    static QISORT_INLINE uint32_t NotBelowPart(const int32_t* p, int32_t count, __m128i pivot)
    {
        const int32_t v = _mm_cvtsi128_si32(pivot);
        uint32_t m = 0;
        for (int32_t k = 0; k < count; ++k) {
            m |= static_cast<uint32_t>(p[k] >= v) << k;
        }
        return m;
    }

    static QISORT_INLINE uint32_t NotAbovePart(const int32_t* p, int32_t count, __m128i pivot)
    {
        const int32_t v = _mm_cvtsi128_si32(pivot);
        uint32_t m = 0;
        for (int32_t k = 0; k < count; ++k) {
            m |= static_cast<uint32_t>(p[k] <= v) << k;
        }
        return m;
    }

    static QISORT_INLINE void ExchangeReversed(int32_t* lo, int32_t* hi, int32_t count)
    {
        for (int32_t k = 0; k < count; k += 4) {
            int32_t* const h = hi + count - 4 - k;
            const __m128i a = Load(lo + k);
            const __m128i b = Load(h);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lo + k), _mm_shuffle_epi32(b, 0x1b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(a, 0x1b));
        }
    }

};

}  // namespace

int32_t PartitionSse2(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Sse2>(array, first, last);
}

#endif
