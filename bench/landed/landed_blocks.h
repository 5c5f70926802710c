// The landed Partition with block scans, for a Scan that gives, for its
// block width Scan::WIDTH (at most 32 elements):
//   Scan::Block    Splat(int32_t v)                 the value in every lane
//   uint32_t       BelowMask(const int32_t* p, b)   bit k set when p[k] < pivot
//   uint32_t       AboveMask(const int32_t* p, b)   bit k set when p[k] > pivot
// Each source instantiates it under its own target options, so each width
// gets its own compiled copy.
#pragma once

#include <cstdint>

// The rest of an upward scan, from i on, once the element before i was
// below the pivot: the first position at or after i whose value is not.
// One exists at or before end, which every block read stays inside of.
template <class Scan>
static inline __attribute__((always_inline)) int32_t* LandedScanUpRest(int32_t* i, const int32_t* end,
                                                                       int32_t pivot, typename Scan::Block b)
{
    constexpr uint32_t ALL = ~0u >> (32 - Scan::WIDTH);
    while (end - i >= Scan::WIDTH - 1) {
        const uint32_t stop = Scan::BelowMask(i, b) ^ ALL;
        if (stop != 0) {
            return i + __builtin_ctz(stop);
        }
        i += Scan::WIDTH;
    }
    while (*i < pivot) {
        ++i;
    }
    return i;
}

// The rest of a downward scan, from j on, once the element after j was
// above the pivot; bounded by i as the one-at-a-time scan is: the last
// position in [i, j] whose value is not above the pivot, or a position below
// i when there is none (the caller then only needs to see j < i). Blocks are
// read down to lo, the range's first position, and no further.
template <class Scan>
static inline __attribute__((always_inline)) int32_t* LandedScanDownRest(int32_t* j, const int32_t* i,
                                                                         const int32_t* lo, int32_t pivot,
                                                                         typename Scan::Block b)
{
    constexpr uint32_t ALL = ~0u >> (32 - Scan::WIDTH);
    while (j - lo >= Scan::WIDTH - 1) {
        int32_t* const base = j - (Scan::WIDTH - 1);
        const uint32_t stop = Scan::AboveMask(base, b) ^ ALL;
        if (stop != 0) {
            return base + (31 - __builtin_clz(stop));
        }
        j = base - 1;
        if (j < i) {
            return j;
        }
    }
    while (j >= i && *j > pivot) {
        --j;
    }
    return j;
}

// Whole scans: the next element is tried alone first, since with many
// equal keys most scans stop at once and a block read would only add
// latency.
template <class Scan>
static inline __attribute__((always_inline)) int32_t* LandedScanUp(int32_t* i, const int32_t* end, int32_t pivot,
                                                                   typename Scan::Block b)
{
    return *i < pivot ? LandedScanUpRest<Scan>(i + 1, end, pivot, b) : i;
}

template <class Scan>
static inline __attribute__((always_inline)) int32_t* LandedScanDown(int32_t* j, const int32_t* i,
                                                                     const int32_t* lo, int32_t pivot,
                                                                     typename Scan::Block b)
{
    return *j > pivot ? LandedScanDownRest<Scan>(j - 1, i, lo, pivot, b) : j;
}

// first..last one-based inclusive, as LandedPartition. After an exchange,
// when both next elements stop their scans at once (the usual case with
// many equal keys), i <= j still holds and the loop goes straight on to the
// next exchange.
template <class Scan>
static inline __attribute__((always_inline)) int32_t LandedPartitionBlocks(int32_t* array, int32_t first,
                                                                           int32_t last)
{
    if (first > last - 1) {
        return first;
    }
    int32_t* const e = array - 1;  // e[k] is position k
    int32_t* const lo = e + first;
    int32_t* const end = e + last;
    const int32_t pivot = *end;
    const typename Scan::Block b = Scan::Splat(pivot);
    int32_t* i = LandedScanUp<Scan>(lo, end, pivot, b);
    int32_t* j = LandedScanDown<Scan>(end - 1, i, lo, pivot, b);
    if (i <= j) {
        // The loop starts a 32-byte block of code: placed across three such
        // blocks it runs up to a fifth slower on equal keys.
        asm volatile(".p2align 5");
        for (;;) {
            const int32_t t = *i;
            *i = *j;
            *j = t;
            ++i;
            --j;
            if (i > j) {
                break;
            }
            if (__builtin_expect(*i < pivot, 0)) {
                i = LandedScanUpRest<Scan>(i + 1, end, pivot, b);
                j = LandedScanDown<Scan>(j, i, lo, pivot, b);
            } else if (__builtin_expect(*j > pivot, 0)) {
                j = LandedScanDownRest<Scan>(j - 1, i, lo, pivot, b);
            } else {
                continue;
            }
            if (i > j) {
                break;
            }
        }
    }
    *end = *i;
    *i = pivot;
    return static_cast<int32_t>(i - e);
}
