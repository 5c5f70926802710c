// Partition by its stops with AVX-512: 16 compares a vector straight into a
// mask register; long ranges exchange their stops' values by compressing
// and expanding them. The dispatch in Partition only comes here when the
// processor has AVX-512 F, BW, VL, DQ and VBMI2 with BMI1, BMI2 and POPCNT,
// and the system saves the registers.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <immintrin.h>

#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi2,bmi,bmi2,popcnt")

// GCC 12 takes the deliberately undefined source that its own AVX-512
// headers pass to unmasked forms for an uninitialized read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "sort/partition_stops.h"

namespace {

struct Avx512 {
    typedef __m512i Splat;
    static constexpr bool VALUES = true;
    static constexpr bool RUNS = true;
    // A chunk's mask is 4 compares: measured faster read whole than by blocks.
    static constexpr bool SPARSE_BLOCKS = false;

    static QISORT_INLINE __m512i Broadcast(int32_t v) { return _mm512_set1_epi32(v); }

    static QISORT_INLINE __m512i Load(const int32_t* p) { return _mm512_loadu_si512(p); }

    // A mask register's 16 bits as a number, made in a general register.
    // Left to itself GCC 12 may spill the mask with a 16-bit store and read
    // the slot back as 32 bits, whose upper half is then whatever the stack
    // held (seen in the 32-bit build).
    static QISORT_INLINE uint32_t Bits(__mmask16 m)
    {
        uint32_t r = _cvtmask16_u32(m);
        __asm__("" : "+r"(r));
        return r;
    }

    static QISORT_INLINE uint32_t NotBelow(const int32_t* p, __m512i pivot)
    {
        return Bits(_mm512_cmpge_epi32_mask(Load(p), pivot));
    }

    static QISORT_INLINE uint32_t NotAbove(const int32_t* p, __m512i pivot)
    {
        return Bits(_mm512_cmple_epi32_mask(Load(p), pivot));
    }

    static QISORT_INLINE bool AnyNotBelow(const int32_t* p, __m512i pivot)
    {
        __m512i m = Load(p);
        for (int32_t k = 16; k < CHUNK; k += 16) {
            m = _mm512_max_epi32(m, Load(p + k));
        }
        return _mm512_cmpge_epi32_mask(m, pivot) != 0;
    }

    static QISORT_INLINE bool AnyNotAbove(const int32_t* p, __m512i pivot)
    {
        __m512i m = Load(p);
        for (int32_t k = 16; k < CHUNK; k += 16) {
            m = _mm512_min_epi32(m, Load(p + k));
        }
        return _mm512_cmple_epi32_mask(m, pivot) != 0;
    }

    // Masked-off lanes are neither read nor able to fault.
    static QISORT_INLINE uint32_t NotBelowPart(const int32_t* p, int32_t count, __m512i pivot)
    {
        const __mmask16 lanes = static_cast<__mmask16>(_bzhi_u32(0xffff, static_cast<uint32_t>(count)));
        return Bits(_mm512_mask_cmpge_epi32_mask(lanes, _mm512_maskz_loadu_epi32(lanes, p), pivot));
    }

    static QISORT_INLINE uint32_t NotAbovePart(const int32_t* p, int32_t count, __m512i pivot)
    {
        const __mmask16 lanes = static_cast<__mmask16>(_bzhi_u32(0xffff, static_cast<uint32_t>(count)));
        return Bits(_mm512_mask_cmple_epi32_mask(lanes, _mm512_maskz_loadu_epi32(lanes, p), pivot));
    }

    // The zero-masked permute: GCC 12 warns of the plain one's undefined
    // fill value.
    static QISORT_INLINE void ExchangeReversed(int32_t* lo, int32_t* hi, int32_t count)
    {
        const __m512i reverse = _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (int32_t k = 0; k < count; k += 16) {
            int32_t* const h = hi + count - 16 - k;
            const __m512i a = Load(lo + k);
            const __m512i b = Load(h);
            _mm512_storeu_si512(lo + k, _mm512_maskz_permutexvar_epi32(0xffff, reverse, b));
            _mm512_storeu_si512(h, _mm512_maskz_permutexvar_epi32(0xffff, reverse, a));
        }
    }

    // Masked-off lanes are neither read nor written.
    static QISORT_INLINE void ExchangeReversedPart(int32_t* lo, int32_t* hi, int32_t count)
    {
        for (int32_t t = 0; t < count; t += 16) {
            const int32_t c = Smaller(16, count - t);
            const __mmask16 lanes = static_cast<__mmask16>(_bzhi_u32(0xffff, static_cast<uint32_t>(c)));
            int32_t* const h = hi + count - t - c;
            const __m512i a = _mm512_maskz_loadu_epi32(lanes, lo + t);
            const __m512i b = _mm512_maskz_loadu_epi32(lanes, h);
            _mm512_mask_storeu_epi32(lo + t, lanes, Reversed(b, c));
            _mm512_mask_storeu_epi32(h, lanes, Reversed(a, c));
        }
    }

    // Lane k holds k.
    static QISORT_INLINE __m512i LaneNumbers()
    {
        return _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    }

    // Lanes in the opposite order: lane k gets lane count-1-k (of 16).
    static QISORT_INLINE __m512i Reversed(__m512i v, int32_t count)
    {
        return _mm512_permutexvar_epi32(_mm512_sub_epi32(_mm512_set1_epi32(count - 1), LaneNumbers()), v);
    }

    static QISORT_INLINE uint32_t Deposit(uint32_t bits, uint32_t mask) { return _pdep_u32(bits, mask); }

    // The stops among the 16 elements at p as a mask, and their values in
    // scan order at out (up: ascending positions; down: descending), stored
    // as one whole vector.
    static QISORT_INLINE uint32_t CompressUp(const int32_t* p, __m512i pivot, int32_t* out)
    {
        const __m512i v = Load(p);
        const __mmask16 m = _mm512_cmpge_epi32_mask(v, pivot);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi32(m, v));
        return Bits(m);
    }

    static QISORT_INLINE uint32_t CompressDown(const int32_t* p, __m512i pivot, int32_t* out)
    {
        const __m512i v = Load(p);
        const __mmask16 m = _mm512_cmple_epi32_mask(v, pivot);
        const uint32_t bits = Bits(m);
        _mm512_storeu_si512(out, Reversed(_mm512_maskz_compress_epi32(m, v), __builtin_popcount(bits)));
        return bits;
    }

    // in[0], in[1], ... into the positions of the set bits of m at p, in
    // scan order; nothing else is written.
    static QISORT_INLINE void ExpandUp(int32_t* p, uint32_t m, const int32_t* in)
    {
        const __mmask16 lanes = static_cast<__mmask16>(m);
        _mm512_mask_storeu_epi32(p, lanes, _mm512_maskz_expand_epi32(lanes, Load(in)));
    }

    static QISORT_INLINE void ExpandDown(int32_t* p, uint32_t m, const int32_t* in, int32_t count)
    {
        const __mmask16 lanes = static_cast<__mmask16>(m);
        _mm512_mask_storeu_epi32(p, lanes, _mm512_maskz_expand_epi32(lanes, Reversed(Load(in), count)));
    }
};

}  // namespace

int32_t PartitionAvx512(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Avx512>(array, first, last);
}

#endif
