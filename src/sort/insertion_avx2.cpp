// InsertionSort's row in two AVX2 registers, lanes 0-7 and 8-15, read and
// written with masked moves: lanes whose mask is clear are not accessed,
// so no byte outside the range is touched. The dispatch in InsertionSort
// only comes here when the processor and the system have AVX2.
#include "sort/insertion_variants.h"

#if QISORT_BLOCK_SCANS

#include <climits>
#include <immintrin.h>

#pragma GCC target("avx2")

#include "sort/insertion_row.h"

struct Avx2Lanes {
    struct Row {
        __m256i low, high;
    };
    typedef Row Mask;  // all ones in a selected lane

    static inline __attribute__((always_inline)) Mask Prefix(int32_t count)
    {
        const __m256i c = _mm256_set1_epi32(count);
        return {_mm256_cmpgt_epi32(c, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                _mm256_cmpgt_epi32(c, _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15))};
    }
    static inline __attribute__((always_inline)) Row Load(const int32_t* a, Mask m)
    {
        return {_mm256_maskload_epi32(a, m.low), _mm256_maskload_epi32(a + 8, m.high)};
    }
    static inline __attribute__((always_inline)) void Store(int32_t* a, Row r, Mask m)
    {
        _mm256_maskstore_epi32(a, m.low, r.low);
        _mm256_maskstore_epi32(a + 8, m.high, r.high);
    }
    static inline __attribute__((always_inline)) Row Up(Row r)
    {
        // alignr shifts within each 128-bit half; the half below each one
        // comes from a cross-half permute.
        const __m256i belowLow = _mm256_permute2x128_si256(r.low, _mm256_set1_epi32(INT32_MIN), 0x02);
        const __m256i belowHigh = _mm256_permute2x128_si256(r.low, r.high, 0x21);
        return {_mm256_alignr_epi8(r.low, belowLow, 12), _mm256_alignr_epi8(r.high, belowHigh, 12)};
    }
    static inline __attribute__((always_inline)) Row Lane(Row r, int32_t i)
    {
        const __m256i index = _mm256_set1_epi32(i);  // permute reads its low three bits
        const __m256i inHigh = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7));
        const __m256i v = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(r.low, index),
                                             _mm256_permutevar8x32_epi32(r.high, index), inHigh);
        return {v, v};
    }
    static inline __attribute__((always_inline)) Row Min(Row x, Row y)
    {
        return {_mm256_min_epi32(x.low, y.low), _mm256_min_epi32(x.high, y.high)};
    }
    static inline __attribute__((always_inline)) Row Max(Row x, Row y)
    {
        return {_mm256_max_epi32(x.low, y.low), _mm256_max_epi32(x.high, y.high)};
    }
    static inline __attribute__((always_inline)) Row Select(Mask m, Row in, Row out)
    {
        return {_mm256_blendv_epi8(out.low, in.low, m.low), _mm256_blendv_epi8(out.high, in.high, m.high)};
    }
    static inline __attribute__((always_inline)) uint32_t Descents(Row r, Row up, Mask m)
    {
        const __m256i low = _mm256_and_si256(_mm256_cmpgt_epi32(up.low, r.low), m.low);
        const __m256i high = _mm256_and_si256(_mm256_cmpgt_epi32(up.high, r.high), m.high);
        return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(low))) |
               static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(high))) << 8;
    }
};

void InsertionSortAvx2(int32_t* array, int32_t lo, int32_t hi)
{
    InsertionRow<Avx2Lanes>(array + lo, hi - lo);
}

#endif
