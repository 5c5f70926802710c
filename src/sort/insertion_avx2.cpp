// InsertionSort's row in two AVX2 registers, lanes 0-7 and 8-15, read and
// written with masked moves: lanes whose mask is clear are not accessed and
// raise no fault, so no byte outside the range is touched (the guard-page
// tests hold every machine they run on to that). The dispatch in
// InsertionSort only comes here when the processor and the system have AVX2.
#include "sort/insertion_variants.h"

#if QISORT_BLOCK_SCANS

#include <climits>
#include <immintrin.h>

#pragma GCC target("avx2")

#include "sort/insertion_row.h"

struct Avx2Lanes : StepsByNumber<Avx2Lanes> {
    static constexpr int32_t WIDTH = INSERTION_ROW;
    struct Row {
        __m256i low, high;
    };
    typedef Row Mask;  // all ones in a selected lane

    static inline __attribute__((always_inline)) __m256i LowLanes()
    {
        return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    }
    static inline __attribute__((always_inline)) __m256i HighLanes()
    {
        return _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15);
    }
    static inline __attribute__((always_inline)) Row Load(const int32_t* a, int32_t n)
    {
        const __m256i count = _mm256_set1_epi32(n);
        const __m256i low = _mm256_maskload_epi32(a, _mm256_cmpgt_epi32(count, LowLanes()));
        const __m256i high = _mm256_maskload_epi32(a + 8, _mm256_cmpgt_epi32(count, HighLanes()));
        // Lane k of the row takes element k - first: from low or high by
        // the element's place, INT32_MIN where there is none. The permute
        // reads the index's low three bits.
        const __m256i first = _mm256_set1_epi32(WIDTH - n);
        const __m256i seven = _mm256_set1_epi32(7);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i min = _mm256_set1_epi32(INT32_MIN);
        const __m256i fromLow = _mm256_sub_epi32(LowLanes(), first);
        const __m256i fromHigh = _mm256_sub_epi32(HighLanes(), first);
        const __m256i rowLow = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, fromLow), min,
                                                  _mm256_cmpgt_epi32(zero, fromLow));
        const __m256i inLow = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, fromHigh),
                                                 _mm256_permutevar8x32_epi32(high, fromHigh),
                                                 _mm256_cmpgt_epi32(fromHigh, seven));
        const __m256i rowHigh = _mm256_blendv_epi8(inLow, min, _mm256_cmpgt_epi32(zero, fromHigh));
        return {rowLow, rowHigh};
    }
    static inline __attribute__((always_inline)) void Store(int32_t* a, int32_t n, Row r, Mask m)
    {
        int32_t* const base = RowBase(a, n, WIDTH);
        _mm256_maskstore_epi32(base, m.low, r.low);
        _mm256_maskstore_epi32(base + 8, m.high, r.high);
    }
    static inline __attribute__((always_inline)) Mask Span(int32_t first, int32_t last)
    {
        const __m256i below = _mm256_set1_epi32(first - 1);
        const __m256i above = _mm256_set1_epi32(last + 1);
        return {_mm256_and_si256(_mm256_cmpgt_epi32(LowLanes(), below), _mm256_cmpgt_epi32(above, LowLanes())),
                _mm256_and_si256(_mm256_cmpgt_epi32(HighLanes(), below), _mm256_cmpgt_epi32(above, HighLanes()))};
    }
    static inline __attribute__((always_inline)) Row Up(Row r)
    {
        // alignr shifts within each 128-bit half; the half below each one
        // comes from a cross-half permute.
        const __m256i belowLow = _mm256_permute2x128_si256(r.low, _mm256_set1_epi32(INT32_MIN), 0x02);
        const __m256i belowHigh = _mm256_permute2x128_si256(r.low, r.high, 0x21);
        return {_mm256_alignr_epi8(r.low, belowLow, 12), _mm256_alignr_epi8(r.high, belowHigh, 12)};
    }
    static inline __attribute__((always_inline)) Row Lane(Row r, int32_t k)
    {
        const __m256i index = _mm256_set1_epi32(k);  // permute reads its low three bits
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
    static inline __attribute__((always_inline)) uint32_t Descents(Row r, Row up)
    {
        const __m256i low = _mm256_cmpgt_epi32(up.low, r.low);
        const __m256i high = _mm256_cmpgt_epi32(up.high, r.high);
        return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(low))) |
               static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(high))) << 8;
    }
};

// Ranges of up to 8 elements in one register: half the work of the pair.
struct Avx2HalfLanes : StepsByNumber<Avx2HalfLanes> {
    static constexpr int32_t WIDTH = 8;
    typedef __m256i Row;
    typedef __m256i Mask;  // all ones in a selected lane

    static inline __attribute__((always_inline)) __m256i Lanes()
    {
        return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    }
    static inline __attribute__((always_inline)) Row Load(const int32_t* a, int32_t n)
    {
        const __m256i range = _mm256_maskload_epi32(a, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), Lanes()));
        const __m256i from = _mm256_sub_epi32(Lanes(), _mm256_set1_epi32(WIDTH - n));
        return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(range, from), _mm256_set1_epi32(INT32_MIN),
                                  _mm256_cmpgt_epi32(_mm256_setzero_si256(), from));
    }
    static inline __attribute__((always_inline)) void Store(int32_t* a, int32_t n, Row r, Mask m)
    {
        _mm256_maskstore_epi32(RowBase(a, n, WIDTH), m, r);
    }
    static inline __attribute__((always_inline)) Mask Span(int32_t first, int32_t last)
    {
        return _mm256_and_si256(_mm256_cmpgt_epi32(Lanes(), _mm256_set1_epi32(first - 1)),
                                _mm256_cmpgt_epi32(_mm256_set1_epi32(last + 1), Lanes()));
    }
    static inline __attribute__((always_inline)) Row Up(Row r)
    {
        const __m256i below = _mm256_permute2x128_si256(r, _mm256_set1_epi32(INT32_MIN), 0x02);
        return _mm256_alignr_epi8(r, below, 12);
    }
    static inline __attribute__((always_inline)) Row Lane(Row r, int32_t k)
    {
        return _mm256_permutevar8x32_epi32(r, _mm256_set1_epi32(k));
    }
    static inline __attribute__((always_inline)) Row Min(Row x, Row y)
    {
        return _mm256_min_epi32(x, y);
    }
    static inline __attribute__((always_inline)) Row Max(Row x, Row y)
    {
        return _mm256_max_epi32(x, y);
    }
    static inline __attribute__((always_inline)) Row Select(Mask m, Row in, Row out)
    {
        return _mm256_blendv_epi8(out, in, m);
    }
    static inline __attribute__((always_inline)) uint32_t Descents(Row r, Row up)
    {
        return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(up, r))));
    }
};

void InsertionSortAvx2(int32_t* array, int32_t lo, int32_t hi)
{
    if (hi - lo <= Avx2HalfLanes::WIDTH) {
        InsertionRow<Avx2HalfLanes>(array + lo, hi - lo);
    } else {
        InsertionRow<Avx2Lanes>(array + lo, hi - lo);
    }
}

#endif
