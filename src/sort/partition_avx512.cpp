// Partition by its stops with AVX-512: 16 compares a vector straight into a
// mask register; long ranges exchange their stops' values by compressing
// and expanding them, and short ones are partitioned whole in two
// registers. The dispatch in Partition only comes here when the processor has
// AVX-512 F, BW, VL, DQ and VBMI2 with BMI1, BMI2 and POPCNT, and the system
// saves the registers.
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

    // A range of up to WINDOW positions is partitioned whole in two
    // registers: its stops are two 32-bit masks, the number of exchanges
    // follows from them at once, and the exchanges are compressing the
    // values of each side's exchanged stops and expanding them into the
    // other side's.
    static constexpr int32_t WINDOW = 32;
    // Below this the chunk scans' few well-predicted steps are quicker.
    static constexpr int32_t WINDOW_MIN = 16;

    // The k-th lowest set bit of m (k from 0), as a position.
    static QISORT_INLINE int32_t NthBit(uint32_t m, int32_t k) { return __builtin_ctz(_pdep_u32(1u << k, m)); }

    // Lanes k of the pair (low, high) of 16 lanes each, for k in 32 bits of
    // m, gathered into the low lanes of one register in ascending order.
    static QISORT_INLINE __m512i Gather(__m512i low, __m512i high, uint32_t m)
    {
        const __mmask16 m0 = static_cast<__mmask16>(m);
        const __mmask16 m1 = static_cast<__mmask16>(m >> 16);
        const __m512i iota = LaneNumbers();
        const __m512i c0 = _mm512_set1_epi32(__builtin_popcount(m & 0xffff));
        // Lane i takes lane i of the first part while i < c0, else lane
        // i - c0 of the second (index 16 + i - c0).
        const __mmask16 fromHigh = _mm512_cmpge_epi32_mask(iota, c0);
        const __m512i index = _mm512_mask_add_epi32(iota, fromHigh, iota, _mm512_sub_epi32(_mm512_set1_epi32(16), c0));
        return _mm512_permutex2var_epi32(_mm512_maskz_compress_epi32(m0, low), index,
                                         _mm512_maskz_compress_epi32(m1, high));
    }

    // The low lanes of v, in order, into the lanes of the pair named by m.
    static QISORT_INLINE void Scatter(__m512i* low, __m512i* high, uint32_t m, __m512i v)
    {
        const __mmask16 m0 = static_cast<__mmask16>(m);
        const __mmask16 m1 = static_cast<__mmask16>(m >> 16);
        const __m512i iota = LaneNumbers();
        const __m512i rest = _mm512_permutexvar_epi32(
            _mm512_add_epi32(iota, _mm512_set1_epi32(__builtin_popcount(m & 0xffff))), v);
        *low = _mm512_mask_expand_epi32(*low, m0, v);
        *high = _mm512_mask_expand_epi32(*high, m1, rest);
    }

    // first..last, 2 to WINDOW positions: Partition's steps, whole.
    static QISORT_INLINE int32_t PartitionWindow(int32_t* e, int32_t first, int32_t last)
    {
        const int32_t n = last - first + 1;
        const uint32_t valid = n == 32 ? ~0u : (1u << n) - 1;
        const __mmask16 lanes0 = static_cast<__mmask16>(valid);
        const __mmask16 lanes1 = static_cast<__mmask16>(valid >> 16);
        __m512i low = _mm512_maskz_loadu_epi32(lanes0, e + first);
        __m512i high = _mm512_maskz_loadu_epi32(lanes1, e + first + 16);
        const int32_t pivot = e[last];
        const __m512i p = _mm512_set1_epi32(pivot);
        // Offsets from first. The pivot, at n - 1, stops the up scan; the
        // down scan starts below it.
        const uint32_t up = (Bits(_mm512_mask_cmpge_epi32_mask(lanes0, low, p)) |
                             Bits(_mm512_mask_cmpge_epi32_mask(lanes1, high, p)) << 16);
        const uint32_t down = (Bits(_mm512_mask_cmple_epi32_mask(lanes0, low, p)) |
                               Bits(_mm512_mask_cmple_epi32_mask(lanes1, high, p)) << 16) &
                              ~(1u << (n - 1));
        // No exchange at all, as in ordered runs: a test of two bits is
        // cheaper than counting the pairs.
        if (down == 0 || __builtin_ctz(up) > HighestBit(down)) {
            return Finish(e, last, first + __builtin_ctz(up), pivot);
        }
        const int32_t downs = __builtin_popcount(down);
        if (Smaller(__builtin_popcount(up), downs) <= FEW_STOPS) {
            return PartitionFew(e, first, last, up, down, pivot);
        }
        // Exchange k pairs the k-th lowest up stop with the k-th highest down
        // stop, and takes place while the first is not above the second.
        const __m512i words = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15,
                                               14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        const __m512i ups = _mm512_maskz_compress_epi16(up, words);
        const __m512i downsAscending = _mm512_maskz_compress_epi16(down, words);
        const __m512i downsDescending =
            _mm512_permutexvar_epi16(_mm512_sub_epi16(_mm512_set1_epi16(static_cast<int16_t>(downs - 1)), words),
                                     downsAscending);
        const int32_t pairsAtMost = Smaller(__builtin_popcount(up), downs);
        const uint32_t inOrder = _cvtmask32_u32(_mm512_cmple_epu16_mask(ups, downsDescending)) &
                                 _bzhi_u32(~0u, static_cast<uint32_t>(pairsAtMost));
        const int32_t pairs = __builtin_popcount(inOrder);
        int32_t end;
        if (pairs == 0) {
            end = __builtin_ctz(up);
        } else {
            const uint32_t upTaken = _pdep_u32(_bzhi_u32(~0u, static_cast<uint32_t>(pairs)), up);
            const uint32_t downTaken = down & ~_pdep_u32(_bzhi_u32(~0u, static_cast<uint32_t>(downs - pairs)), down);
            const int32_t lu = NthBit(up, pairs - 1);
            const int32_t ld = NthBit(down, downs - pairs);
            end = lu == ld ? lu + 1 : Smaller(NthBit(up, pairs), ld);
            // The up stops' values, ascending, go to the down stops in
            // descending order, and the other way round.
            const __m512i fromUp = Reversed(Gather(low, high, upTaken), pairs);
            const __m512i fromDown = Reversed(Gather(low, high, downTaken), pairs);
            Scatter(&low, &high, upTaken, fromDown);
            Scatter(&low, &high, downTaken, fromUp);
        }
        // The pivot into its place at end, the value there to last.
        const __m512i atEnd = _mm512_permutex2var_epi32(low, _mm512_set1_epi32(end), high);
        const uint32_t endBit = 1u << end;
        const uint32_t lastBit = 1u << (n - 1);
        low = _mm512_mask_mov_epi32(low, static_cast<__mmask16>(endBit), p);
        high = _mm512_mask_mov_epi32(high, static_cast<__mmask16>(endBit >> 16), p);
        low = _mm512_mask_mov_epi32(low, static_cast<__mmask16>(lastBit), atEnd);
        high = _mm512_mask_mov_epi32(high, static_cast<__mmask16>(lastBit >> 16), atEnd);
        _mm512_mask_storeu_epi32(e + first, lanes0, low);
        _mm512_mask_storeu_epi32(e + first + 16, lanes1, high);
        return first + end;
    }
};

}  // namespace

int32_t PartitionAvx512(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Avx512>(array, first, last);
}

#endif
