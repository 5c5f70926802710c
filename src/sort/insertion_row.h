// InsertionSort's steps on a range held in one row of vector lanes, for any
// instruction set and row width that give the row's operations. Each source that
// instantiates it is compiled for its own set, so each gets its own copy.
#pragma once

#include <cstdint>

#include "sort/insertion_variants.h"

// The address of lane 0 of a's row of width lanes: it may lie before the
// array, and only the lanes of the range are ever read or written through it.
static inline __attribute__((always_inline)) int32_t* RowBase(int32_t* a, int32_t n, int32_t width)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<uintptr_t>(a) -
                                      sizeof(int32_t) * static_cast<uintptr_t>(width - n));
}

// The range of n elements sits at the top of the row: a[k] in lane
// WIDTH - n + k, every lane below it INT32_MIN. A row is read with
// a load that starts at a[0] and written with stores that end at a[n-1],
// so none of them reaches back over the previous leaf's stores, which lie
// to the left (QiSort finishes its leaves left to right): a load over the
// span of a masked store still in flight waits for it, and that wait cost
// more than the sort itself.
//
// Lanes gives, for a Row of WIDTH int32 lanes (at most 32) and a Mask
// selecting some of them:
//   static constexpr int32_t WIDTH
//   Row  Load(const int32_t* a, int32_t n)     a[0..n-1] at the top, INT32_MIN below; nothing else read
//   void Store(int32_t* a, int32_t n, Row r, Mask m)  the lanes in m to their places; nothing else written
//   Mask Span(int32_t first, int32_t last)     lanes first .. last
//   Row  Up(Row r)                             lane k gets lane k-1, lane 0 INT32_MIN
//   Index IndexOf(int32_t k), Next(Index k)    lane k, and the lane above k
//   Row  Lane(Row r, Index k)                  lane k of r in every lane
//   Mask Grow(Mask m, int32_t first, int32_t last)  lanes first .. last + 1,
//                                              given m, lanes first .. last
//   Row  Min(Row, Row), Max(Row, Row)
//   Row  Select(Mask m, Row in, Row out)       the lanes in m from in, the rest from out
//   uint32_t Descents(Row r, Row up)           bit k set where up[k] > r[k]
//
// Outer step i of the straight form, made on lane WIDTH - n + i, inserts
// v = a[i] into the sorted a[0..i-1] =: s, shifting every element greater
// than v one place up. For k <= i that is max(s[k-1], min(s[k], v)), with
// s[-1] below everything: an element below the insertion point keeps s[k]
// (not above v), the point gets v, and each element above it takes s[k-1],
// its shifted neighbour. Lane i still holds v itself, so min gives v there
// and needs no sentinel; the INT32_MIN lanes below the range stay INT32_MIN.
// Equal keys stay where the straight shifts leave them, since only keys
// strictly above v move. After each step the range's lanes up to i go back
// to memory, which then holds what the straight form's step leaves; the
// steps before the first descent move nothing and are skipped, so a sorted
// range is not written at all.
// IndexOf, Next and Grow for Lanes that build each step's lane and mask
// from the lane number alone: derive Lanes from StepsByNumber<Lanes>.
template <class Lanes>
struct StepsByNumber {
    typedef int32_t Index;
    static inline __attribute__((always_inline)) Index IndexOf(int32_t k)
    {
        return k;
    }
    static inline __attribute__((always_inline)) Index Next(Index k)
    {
        return k + 1;
    }
    template <class Mask>
    static inline __attribute__((always_inline)) Mask Grow(Mask, int32_t first, int32_t last)
    {
        return Lanes::Span(first, last + 1);
    }
};

// Each step's lane and mask follow from the last step's (an add, a shift
// and an or where the set has them) rather than being built anew from the
// lane number: with AVX-512 that took a third of a step's instructions.
template <class Lanes>
static inline __attribute__((always_inline)) void InsertionRow(int32_t* a, int32_t n)
{
    typedef typename Lanes::Row Row;
    if (n < 2) {
        return;
    }
    const int32_t first = Lanes::WIDTH - n;  // a[0]'s lane
    const Row start = Lanes::Load(a, n);
    const uint32_t descents = Lanes::Descents(start, Lanes::Up(start));
    if (descents == 0) {
        return;
    }
    Row r = start;
    int32_t lane = __builtin_ctz(descents);
    typename Lanes::Mask step = Lanes::Span(first, lane);
    typename Lanes::Index index = Lanes::IndexOf(lane);
    for (; lane < Lanes::WIDTH; ++lane) {
        const Row inserted = Lanes::Max(Lanes::Up(r), Lanes::Min(r, Lanes::Lane(start, index)));
        r = Lanes::Select(step, inserted, r);
        Lanes::Store(a, n, r, step);
        step = Lanes::Grow(step, first, lane);
        index = Lanes::Next(index);
    }
}
