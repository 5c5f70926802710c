// Partition by its stops with AVX2, 16 elements to a mask in two registers.
// The dispatch in Partition only comes here when the processor has AVX2
// with BMI1, BMI2 and POPCNT, and the system saves the registers.
#include "sort/partition_variants.h"

#if QISORT_BLOCK_SCANS

#include <immintrin.h>

#pragma GCC target("avx2,bmi,bmi2,popcnt")

#include "sort/partition_stops.h"

namespace {

struct Avx2 {
    typedef __m256i Splat;
    // Without compress and expand: no value blocks.
    static constexpr bool VALUES = false;
    static constexpr bool RUNS = true;
    // A chunk's mask is 8 compares: measured faster read whole than by blocks.
    static constexpr bool SPARSE_BLOCKS = false;

    static QISORT_INLINE __m256i Broadcast(int32_t v) { return _mm256_set1_epi32(v); }

    static QISORT_INLINE __m256i Load(const int32_t* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    // Bit k of the result is lane k of the all-ones-or-zero lanes of a then b.
    static QISORT_INLINE uint32_t Bits(__m256i a, __m256i b)
    {
        const uint32_t low = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(a)));
        const uint32_t high = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(b)));
        return low | high << 8;
    }

    // AVX2 compares only for greater: a stop is the complement of passing.
    static QISORT_INLINE uint32_t NotBelow(const int32_t* p, __m256i pivot)
    {
        return ~Bits(_mm256_cmpgt_epi32(pivot, Load(p)), _mm256_cmpgt_epi32(pivot, Load(p + 8))) & 0xffff;
    }

    static QISORT_INLINE uint32_t NotAbove(const int32_t* p, __m256i pivot)
    {
        return ~Bits(_mm256_cmpgt_epi32(Load(p), pivot), _mm256_cmpgt_epi32(Load(p + 8), pivot)) & 0xffff;
    }

    static QISORT_INLINE bool AnyNotBelow(const int32_t* p, __m256i pivot)
    {
        __m256i m = Load(p);
        for (int32_t k = 8; k < CHUNK; k += 8) {
            m = _mm256_max_epi32(m, Load(p + k));
        }
        return _mm256_movemask_epi8(_mm256_cmpgt_epi32(pivot, m)) != -1;
    }

    static QISORT_INLINE bool AnyNotAbove(const int32_t* p, __m256i pivot)
    {
        __m256i m = Load(p);
        for (int32_t k = 8; k < CHUNK; k += 8) {
            m = _mm256_min_epi32(m, Load(p + k));
        }
        return _mm256_movemask_epi8(_mm256_cmpgt_epi32(m, pivot)) != -1;
    }

    // Lanes k < count are loaded; masked-off lanes are neither read nor
    // able to fault.
    static QISORT_INLINE void LoadPart(const int32_t* p, int32_t count, __m256i* a, __m256i* b)
    {
        const __m256i n = _mm256_set1_epi32(count);
        const __m256i low = _mm256_cmpgt_epi32(n, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i high = _mm256_cmpgt_epi32(n, _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15));
        *a = _mm256_maskload_epi32(p, low);
        *b = _mm256_maskload_epi32(p + 8, high);
    }

    static QISORT_INLINE uint32_t NotBelowPart(const int32_t* p, int32_t count, __m256i pivot)
    {
        __m256i a, b;
        LoadPart(p, count, &a, &b);
        const uint32_t pass = Bits(_mm256_cmpgt_epi32(pivot, a), _mm256_cmpgt_epi32(pivot, b));
        return _bzhi_u32(~pass, static_cast<uint32_t>(count));
    }

    static QISORT_INLINE uint32_t NotAbovePart(const int32_t* p, int32_t count, __m256i pivot)
    {
        __m256i a, b;
        LoadPart(p, count, &a, &b);
        const uint32_t pass = Bits(_mm256_cmpgt_epi32(a, pivot), _mm256_cmpgt_epi32(b, pivot));
        return _bzhi_u32(~pass, static_cast<uint32_t>(count));
    }

    static QISORT_INLINE void ExchangeReversed(int32_t* lo, int32_t* hi, int32_t count)
    {
        const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
        for (int32_t k = 0; k < count; k += 8) {
            int32_t* const h = hi + count - 8 - k;
            const __m256i a = Load(lo + k);
            const __m256i b = Load(h);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo + k), _mm256_permutevar8x32_epi32(b, reverse));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), _mm256_permutevar8x32_epi32(a, reverse));
        }
    }

    // Masked-off lanes are neither read nor written.
    static QISORT_INLINE void ExchangeReversedPart(int32_t* lo, int32_t* hi, int32_t count)
    {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        for (int32_t t = 0; t < count; t += 8) {
            const int32_t c = Smaller(8, count - t);
            const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(c), lanes);
            const __m256i reverse = _mm256_sub_epi32(_mm256_set1_epi32(c - 1), lanes);
            int32_t* const h = hi + count - t - c;
            const __m256i a = _mm256_maskload_epi32(lo + t, in);
            const __m256i b = _mm256_maskload_epi32(h, in);
            _mm256_maskstore_epi32(lo + t, in, _mm256_permutevar8x32_epi32(b, reverse));
            _mm256_maskstore_epi32(h, in, _mm256_permutevar8x32_epi32(a, reverse));
        }
    }

};

}  // namespace

int32_t PartitionAvx2(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Avx2>(array, first, last);
}

#endif
