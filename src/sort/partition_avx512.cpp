// Partition by its stops with AVX-512: 16 compares a vector straight into a
// mask register, and long ranges turned into offsets by compressing lane
// numbers. The dispatch in Partition only comes here when the processor has
// AVX-512 F, BW, VL, DQ and VBMI2 with BMI1, BMI2 and POPCNT, and the system
// saves the registers.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <immintrin.h>

#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi2,bmi,bmi2,popcnt")

#include "sort/partition_stops.h"

namespace {

struct Avx512 {
    typedef __m512i Splat;
    static constexpr bool OFFSETS = true;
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

    // Lane numbers 0..31 as 16-bit words, compressed to the stops' and
    // stored whole: compressing straight to memory is many times slower on
    // some processors.
    template <bool UP>
    static QISORT_INLINE int32_t Offsets(const int32_t* p, __m512i pivot, uint16_t* out)
    {
        __m512i lane = _mm512_set_epi32(0x1f001e, 0x1d001c, 0x1b001a, 0x190018, 0x170016, 0x150014, 0x130012,
                                        0x110010, 0x0f000e, 0x0d000c, 0x0b000a, 0x090008, 0x070006, 0x050004,
                                        0x030002, 0x010000);
        const __m512i step = _mm512_set1_epi16(32);
        int32_t n = 0;
        for (int32_t k = 0; k < BLOCK; k += 32) {
            const uint32_t low = UP ? NotBelow(p + k, pivot) : NotAbove(p + k, pivot);
            const uint32_t high = UP ? NotBelow(p + k + 16, pivot) : NotAbove(p + k + 16, pivot);
            const uint32_t stops = low | high << 16;
            _mm512_storeu_si512(out + n, _mm512_maskz_compress_epi16(stops, lane));
            n += _mm_popcnt_u32(stops);
            lane = _mm512_add_epi16(lane, step);
        }
        return n;
    }

    static QISORT_INLINE int32_t NotBelowOffsets(const int32_t* p, __m512i pivot, uint16_t* out)
    {
        return Offsets<true>(p, pivot, out);
    }

    static QISORT_INLINE int32_t NotAboveOffsets(const int32_t* p, __m512i pivot, uint16_t* out)
    {
        return Offsets<false>(p, pivot, out);
    }
};

}  // namespace

int32_t PartitionAvx512(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Avx512>(array, first, last);
}

#endif
