// InsertionSort's steps on a range held in one row of 16 lanes, for any
// instruction set that gives the row's operations. Each source that
// instantiates it is compiled for its own set, so each gets its own copy.
#pragma once

#include <cstdint>

// Lanes gives, for a Row of 16 int32 lanes and a Mask selecting some:
//   Mask Prefix(int32_t count)                 lanes 0 .. count-1
//   Row  Load(const int32_t* a, Mask m)        lanes in m from a; nothing else is read
//   void Store(int32_t* a, Row r, Mask m)      lanes in m to a; nothing else is written
//   Row  Up(Row r)                             lane k gets lane k-1, lane 0 INT32_MIN
//   Row  Lane(Row r, int32_t i)                lane i of r in every lane
//   Row  Min(Row, Row), Max(Row, Row)
//   Row  Select(Mask m, Row in, Row out)       lanes in m from in, the rest from out
//   uint32_t Descents(Row r, Row up, Mask m)   bit k set for lanes k in m with up[k] > r[k]
//
// Outer step i of the straight form inserts v = a[i] into the sorted
// a[0..i-1] =: s, shifting every element greater than v one place up. For
// lanes k <= i that is max(s[k-1], min(s[k], v)), with s[-1] below
// everything: a lane below the insertion point keeps s[k] (not above v),
// the point gets v, and each lane above it takes s[k-1], its shifted
// neighbour. Lane i still holds v itself, so min gives v there and lane i
// needs no sentinel. Equal keys stay where the straight shifts leave them,
// since only keys strictly above v move. After each step the row's lanes
// 0..i go back to memory, which then holds what the straight form's step
// leaves; the steps before the first descent move nothing and are skipped,
// so a sorted range is not written at all.
template <class Lanes>
static inline __attribute__((always_inline)) void InsertionRow(int32_t* a, int32_t n)
{
    typedef typename Lanes::Row Row;
    if (n < 2) {
        return;
    }
    const typename Lanes::Mask range = Lanes::Prefix(n);
    const Row start = Lanes::Load(a, range);
    const uint32_t descents = Lanes::Descents(start, Lanes::Up(start), range);
    if (descents == 0) {
        return;
    }
    Row r = start;
    for (int32_t i = __builtin_ctz(descents); i < n; ++i) {
        const typename Lanes::Mask step = Lanes::Prefix(i + 1);
        const Row inserted = Lanes::Max(Lanes::Up(r), Lanes::Min(r, Lanes::Lane(start, i)));
        r = Lanes::Select(step, inserted, r);
        Lanes::Store(a, r, step);
    }
}
