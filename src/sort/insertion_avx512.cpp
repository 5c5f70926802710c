// InsertionSort's row in one AVX-512 register, its lanes chosen by mask
// registers: masked-off lanes are neither read nor written, even across a
// page that may not be touched. The dispatch in InsertionSort only comes
// here when the processor and the system have AVX-512.
#include "sort/insertion_variants.h"

#if QISORT_BLOCK_SCANS

#include <climits>
#include <immintrin.h>

#pragma GCC target("avx512f,avx512vl")
// GCC 12 takes the deliberately undefined source that its own AVX-512
// headers pass to unmasked forms for an uninitialized read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "sort/insertion_row.h"

struct Avx512Lanes {
    static constexpr int32_t WIDTH = INSERTION_ROW;
    typedef __m512i Row;
    typedef __mmask16 Mask;

    static inline __attribute__((always_inline)) Row Load(const int32_t* a, int32_t n)
    {
        return _mm512_mask_expandloadu_epi32(_mm512_set1_epi32(INT32_MIN),
                                             static_cast<Mask>(0xffffu << (WIDTH - n)), a);
    }
    static inline __attribute__((always_inline)) void Store(int32_t* a, int32_t n, Row r, Mask m)
    {
        _mm512_mask_storeu_epi32(RowBase(a, n, WIDTH), m, r);
    }
    static inline __attribute__((always_inline)) Mask Span(int32_t first, int32_t last)
    {
        return static_cast<Mask>(((2u << last) - 1) & (~0u << first));
    }
    static inline __attribute__((always_inline)) Row Up(Row r)
    {
        return _mm512_alignr_epi32(r, _mm512_set1_epi32(INT32_MIN), 15);
    }
    typedef __m512i Index;
    static inline __attribute__((always_inline)) Index IndexOf(int32_t k)
    {
        return _mm512_set1_epi32(k);
    }
    static inline __attribute__((always_inline)) Index Next(Index k)
    {
        return _mm512_add_epi32(k, _mm512_set1_epi32(1));
    }
    static inline __attribute__((always_inline)) Row Lane(Row r, Index k)
    {
        return _mm512_permutexvar_epi32(k, r);
    }
    // The lanes are contiguous: or-ing in their shift by one adds the next.
    static inline __attribute__((always_inline)) Mask Grow(Mask m, int32_t, int32_t)
    {
        return _kor_mask16(m, _kshiftli_mask16(m, 1));
    }
    static inline __attribute__((always_inline)) Row Min(Row x, Row y)
    {
        return _mm512_min_epi32(x, y);
    }
    static inline __attribute__((always_inline)) Row Max(Row x, Row y)
    {
        return _mm512_max_epi32(x, y);
    }
    static inline __attribute__((always_inline)) Row Select(Mask m, Row in, Row out)
    {
        return _mm512_mask_blend_epi32(m, out, in);
    }
    static inline __attribute__((always_inline)) uint32_t Descents(Row r, Row up)
    {
        return _mm512_cmpgt_epi32_mask(up, r);
    }
};

// Ranges of up to 8 elements in one 256-bit register: its stores span half
// as much memory and cross a cache line less often.
struct Avx512HalfLanes {
    static constexpr int32_t WIDTH = 8;
    typedef __m256i Row;
    // Kept 16 bits wide, as the mask registers are: the stores and blends
    // read the low 8, and no step truncates in between.
    typedef __mmask16 Mask;

    static inline __attribute__((always_inline)) Row Load(const int32_t* a, int32_t n)
    {
        return _mm256_mask_expandloadu_epi32(_mm256_set1_epi32(INT32_MIN), static_cast<__mmask8>(0xffu << (WIDTH - n)),
                                             a);
    }
    static inline __attribute__((always_inline)) void Store(int32_t* a, int32_t n, Row r, Mask m)
    {
        _mm256_mask_storeu_epi32(RowBase(a, n, WIDTH), static_cast<__mmask8>(m), r);
    }
    static inline __attribute__((always_inline)) Mask Span(int32_t first, int32_t last)
    {
        return static_cast<Mask>(((2u << last) - 1) & (~0u << first));
    }
    static inline __attribute__((always_inline)) Row Up(Row r)
    {
        return _mm256_alignr_epi32(r, _mm256_set1_epi32(INT32_MIN), 7);
    }
    typedef __m256i Index;
    static inline __attribute__((always_inline)) Index IndexOf(int32_t k)
    {
        return _mm256_set1_epi32(k);
    }
    static inline __attribute__((always_inline)) Index Next(Index k)
    {
        return _mm256_add_epi32(k, _mm256_set1_epi32(1));
    }
    static inline __attribute__((always_inline)) Row Lane(Row r, Index k)
    {
        return _mm256_permutexvar_epi32(k, r);
    }
    // As the wide row's.
    static inline __attribute__((always_inline)) Mask Grow(Mask m, int32_t, int32_t)
    {
        return _kor_mask16(m, _kshiftli_mask16(m, 1));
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
        return _mm256_mask_blend_epi32(static_cast<__mmask8>(m), out, in);
    }
    static inline __attribute__((always_inline)) uint32_t Descents(Row r, Row up)
    {
        return _mm256_cmpgt_epi32_mask(up, r);
    }
};

void InsertionSortAvx512(int32_t* array, int32_t lo, int32_t hi)
{
    if (hi - lo <= Avx512HalfLanes::WIDTH) {
        InsertionRow<Avx512HalfLanes>(array + lo, hi - lo);
    } else {
        InsertionRow<Avx512Lanes>(array + lo, hi - lo);
    }
}

#endif
