// Partition by its stops: the k-th exchange of the straight steps always
// pairs the k-th up-scan stop (a position, from first up, whose value is not
// below the pivot) with the k-th down-scan stop (from last - 1 down, not
// above it), so a chunk's stops can be found at once, as a bit mask, and
// taken one by one with no branch on the data. The only tests left per stop
// are whether the scans have crossed, false until the last, and whether a
// mask is used up.
//
// PartitionStops<Isa> is the one body; each instruction set's source
// instantiates it with its own Isa, which supplies, for 16 elements at p:
//   Splat     Isa::Broadcast(int32_t v)             v in every lane
//   uint32_t  Isa::NotBelow(p, pivot)               bit k: p[k] >= pivot
//   uint32_t  Isa::NotAbove(p, pivot)               bit k: p[k] <= pivot
//   uint32_t  Isa::NotBelowPart(p, count, pivot)    the same, reading only
//   uint32_t  Isa::NotAbovePart(p, count, pivot)      p[0, count), count < 16
//   bool      Isa::AnyNotBelow(p, pivot)            whether one of the CHUNK
//   bool      Isa::AnyNotAbove(p, pivot)              elements at p is a stop
//   bool      Isa::SPARSE_BLOCKS                    whether a run of no stops
//             ends 16 positions at a time (see FillUp)
//   void      Isa::ExchangeReversed(lo, hi, count)  swaps lo[k] and
//             hi[count - 1 - k] for k < count, a multiple of 16
//   bool      Isa::RUNS                   whether it also gives
//   void      Isa::ExchangeReversedPart(lo, hi, count)  the same for any
//             count up to CHUNK, the two segments apart (see ExchangeRun)
// and, where it can gather a block's stop values and spread them again:
//   bool      Isa::VALUES
//   uint32_t  Isa::CompressUp(p, pivot, out)      the up stops of 16 at p as a
//   uint32_t  Isa::CompressDown(p, pivot, out)      mask; their values to out in
//             scan order (ascending up, descending down), a whole vector
//   void      Isa::ExpandUp(p, m, in)             in[0], in[1], ... into the
//   void      Isa::ExpandDown(p, m, in, count)      positions of m's bits at p
//             in scan order; count is how many m has
//   uint32_t  Isa::Deposit(bits, m)               pdep: bits onto m's set bits
// Everything here is static and the Isa types live in their sources'
// anonymous namespaces, so each instruction set's copy stays its own and
// none can be merged with another's by the linker.
#pragma once

#include <cstdint>

#define QISORT_INLINE inline __attribute__((always_inline))

// A mask as wide as a register: 64 stops a chunk natively, 32 in the 32-bit
// build, which has no 64-bit bit scans.
typedef uintptr_t StopMask;
constexpr int32_t CHUNK = static_cast<int32_t>(sizeof(StopMask) * 8);
constexpr StopMask FULL_CHUNK = ~StopMask(0);

// Value blocks: long ranges go block by block, the stops of a whole block
// read at once. Both blocks' buffers take about 2.5 KB of Partition's frame;
// shorter blocks were measured slower on the timing data, at every length
// from 32 to 128, and longer ones no faster.
constexpr int32_t BLOCK = 256;
// Ranges left after the first exchange that go block by block: below this
// the blocks would mostly end half used, and the chunk masks do as well.
constexpr int32_t BLOCK_RANGE_MIN = 2 * BLOCK;
// Stops left in both first chunks for the blocks to be worth reading: a
// side with fewer, as where a pipe organ's few pairs lead to a long run
// with none, would have its blocks compressed only to be dropped. Natively
// the test takes pipe organs of 1,024 to 2,500,000 to 0.85 to 0.92 of
// their time, and leaves the timing data's as it was; in the 32-bit build
// (at 2 of 32) the timing data took 1.03 of its time, so there it is off.
constexpr int32_t BLOCK_DENSITY_MIN = CHUNK == 64 ? 4 : 0;

// Bit numbers as wide as a pointer, so that they index with no extension;
// the highest as bsr gives it (63 - clz is 63 ^ clz, which GCC folds).
static QISORT_INLINE intptr_t LowestBit(uint64_t m) { return static_cast<uint32_t>(__builtin_ctzll(m)); }
static QISORT_INLINE intptr_t LowestBit(uint32_t m) { return static_cast<uint32_t>(__builtin_ctz(m)); }
static QISORT_INLINE intptr_t HighestBit(uint64_t m) { return 63u ^ static_cast<uint32_t>(__builtin_clzll(m)); }
static QISORT_INLINE intptr_t HighestBit(uint32_t m) { return 31u ^ static_cast<uint32_t>(__builtin_clz(m)); }
static QISORT_INLINE int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// Bits 0 .. count-1 of m, count below CHUNK.
static QISORT_INLINE StopMask LowBits(StopMask m, int32_t count)
{
    return m & ((StopMask(1) << count) - 1);
}

// The stops of count positions from p on, bit k for position p + k. The
// scans ask first whether a chunk holds any (one compare of the chunk's
// largest or smallest value), and build its mask only when it does.
template <class Isa, bool UP>
static QISORT_INLINE StopMask ChunkStops(const int32_t* p, int32_t count, typename Isa::Splat pivot)
{
    StopMask m = 0;
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        m |= StopMask(UP ? Isa::NotBelow(p + k, pivot) : Isa::NotAbove(p + k, pivot)) << k;
    }
    if (k < count) {
        m |= StopMask(UP ? Isa::NotBelowPart(p + k, count - k, pivot)
                         : Isa::NotAbovePart(p + k, count - k, pivot))
             << k;
    }
    return m;
}

// One scan's stops, found a chunk at a time. Bit k of mask is position
// base + k, a stop not yet taken. next is the first position the up scan has
// not read, or the last one the down scan has not.
struct StopCursor {
    StopMask mask;
    int32_t base;
    int32_t next;
};

// Fills an empty up cursor with the stops of the next chunk that holds one,
// at or after cursor.next. A chunk is read whole first, for dense stops;
// past an empty one, a run with none is skipped a chunk at a time by one
// compare of the chunk's largest value. Where a chunk's mask costs many
// compares (Isa::SPARSE_BLOCKS), the chunk that ends the run is read 16
// positions at a time, so that none of it is read twice; where it costs a
// few, reading it whole again is cheaper than a branch per block. Position
// last holds the pivot, never moves and stops the scan, so the reads need
// no other bound: one that would run past last is read back from last
// instead, or, in a range shorter than a chunk, read in part. After a run
// with no stops, where the rest up to last holds none but the pivot (as in
// ordered ranges, every partition of which ends so), one compare of its
// largest value says so.
template <class Isa>
static QISORT_INLINE void FillUp(StopCursor& c, const int32_t* e, int32_t first, int32_t last,
                                 typename Isa::Splat pivot)
{
    int32_t p = c.next;
    if (last - p >= CHUNK - 1) {
        StopMask m = ChunkStops<Isa, true>(e + p, CHUNK, pivot);
        if (m != 0) {
            c = StopCursor{m, p, p + CHUNK};
            return;
        }
        p += CHUNK;
        while (last - p >= CHUNK - 1 && !Isa::AnyNotBelow(e + p, pivot)) {
            p += CHUNK;
        }
        if (Isa::SPARSE_BLOCKS) {
            for (; last - p >= 15; p += 16) {
                m = Isa::NotBelow(e + p, pivot);
                if (m != 0) {
                    c = StopCursor{m, p, p + 16};
                    return;
                }
            }
            const int32_t back = last - 15;
            c = StopCursor{StopMask(Isa::NotBelow(e + back, pivot)) >> (p - back), p, last + 1};
            return;
        }
        if (last - p >= CHUNK - 1) {
            c = StopCursor{ChunkStops<Isa, true>(e + p, CHUNK, pivot), p, p + CHUNK};
            return;
        }
        if (last - first >= CHUNK && !Isa::AnyNotBelow(e + last - CHUNK, pivot)) {
            c = StopCursor{1, last, last + 1};
            return;
        }
    }
    StopMask m;
    if (last - first >= CHUNK - 1) {
        const int32_t back = last - CHUNK + 1;
        m = ChunkStops<Isa, true>(e + back, CHUNK, pivot) >> (p - back);
    } else {
        m = ChunkStops<Isa, true>(e + p, last - p + 1, pivot);
    }
    c = StopCursor{m, p, last + 1};
}

// Fills an empty down cursor the same way, at or before cursor.next,
// reading down to first and no further. Returns false when there is none.
template <class Isa>
static QISORT_INLINE bool FillDown(StopCursor& c, const int32_t* e, int32_t first, int32_t last,
                                   typename Isa::Splat pivot)
{
    int32_t p = c.next;
    if (p - first >= CHUNK - 1) {
        StopMask m = ChunkStops<Isa, false>(e + p - CHUNK + 1, CHUNK, pivot);
        if (m != 0) {
            c = StopCursor{m, p - CHUNK + 1, p - CHUNK};
            return true;
        }
        p -= CHUNK;
        while (p - first >= CHUNK - 1 && !Isa::AnyNotAbove(e + p - CHUNK + 1, pivot)) {
            p -= CHUNK;
        }
        if (Isa::SPARSE_BLOCKS) {
            for (; p - first >= 15; p -= 16) {
                m = Isa::NotAbove(e + p - 15, pivot);
                if (m != 0) {
                    c = StopCursor{m, p - 15, p - 16};
                    return true;
                }
            }
            if (p < first) {
                c.next = p;
                return false;
            }
            m = LowBits(Isa::NotAbove(e + first, pivot), p - first + 1);
            c = StopCursor{m, first, first - 1};
            return m != 0;
        }
        if (p - first >= CHUNK - 1) {
            c = StopCursor{ChunkStops<Isa, false>(e + p - CHUNK + 1, CHUNK, pivot), p - CHUNK + 1, p - CHUNK};
            return true;
        }
    }
    if (p < first) {
        c.next = p;
        return false;
    }
    StopMask m;
    if (last - first >= CHUNK - 1) {
        m = LowBits(ChunkStops<Isa, false>(e + first, CHUNK, pivot), p - first + 1);
    } else {
        m = ChunkStops<Isa, false>(e + first, p - first + 1, pivot);
    }
    c = StopCursor{m, first, first - 1};
    return m != 0;
}

static QISORT_INLINE int32_t TakeLowest(StopCursor& c)
{
    const int32_t u = c.base + static_cast<int32_t>(LowestBit(c.mask));
    c.mask &= c.mask - 1;
    return u;
}

static QISORT_INLINE int32_t TakeHighest(StopCursor& c)
{
    const intptr_t k = HighestBit(c.mask);
    c.mask ^= StopMask(1) << k;
    return c.base + static_cast<int32_t>(k);
}

// Whether every position lo..hi holds the pivot, a chunk at a time. Both
// stops at once is equality, tested as such: one xor and one or a value,
// which every level's compiler turns into its own vector loop.
static QISORT_INLINE bool AllPivot(const int32_t* e, int32_t lo, int32_t hi, int32_t pivot)
{
    for (int32_t p = lo; p <= hi; p += CHUNK) {
        const int32_t end = Smaller(p + CHUNK - 1, hi);
        int32_t differ = 0;
        for (int32_t k = p; k <= end; ++k) {
            differ |= e[k] ^ pivot;
        }
        if (differ != 0) {
            return false;
        }
    }
    return true;
}

static QISORT_INLINE void Exchange(int32_t* a, int32_t* b)
{
    const int32_t t = *a;
    *a = *b;
    *b = t;
}

// How many stops follow one another from stop i of m up, and from stop j
// down.
static QISORT_INLINE int32_t RunUp(StopMask m, int32_t i)
{
    const StopMask gaps = ~m >> i;
    return gaps == 0 ? CHUNK - i : static_cast<int32_t>(LowestBit(gaps));
}

static QISORT_INLINE int32_t RunDown(StopMask m, int32_t j)
{
    const StopMask gaps = LowBits(~m, j);
    return gaps == 0 ? j + 1 : j - static_cast<int32_t>(HighestBit(gaps));
}

// The shortest run of pairs taken as one reversal: on the timing data runs
// this long are rare enough that the test for them costs nothing measured.
constexpr int32_t RUN_MIN = 8;
constexpr StopMask RUN_BITS = (StopMask(1) << RUN_MIN) - 1;

// Ordered stretches (pipe organs, runs of equal keys) put stops side by
// side on both sides: where the next RUN_MIN or more up stops of um (a
// chunk at ub) follow one another, and as many down stops of dm (at db) do
// too, those pairs' exchanges, the scans not met, reverse one segment into
// the other, a vector at a time. Then the masks lose those stops and *lu,
// *ld are the last pair; otherwise nothing changes.
template <class Isa>
static QISORT_INLINE void ExchangeRun(int32_t* e, int32_t ub, StopMask* um, int32_t db, StopMask* dm, int32_t* lu,
                                      int32_t* ld)
{
    const int32_t i = static_cast<int32_t>(LowestBit(*um)), j = static_cast<int32_t>(HighestBit(*dm));
    if (((~*um >> i) & RUN_BITS) | (j < RUN_MIN - 1) || (~*dm >> (j - RUN_MIN + 1)) & RUN_BITS) {
        return;
    }
    const int32_t u = ub + i, d = db + j;
    // Pairs up to where the scans would meet: the segments stay apart.
    const int32_t k = Smaller(Smaller(RunUp(*um, i), RunDown(*dm, j)), (d - u + 1) / 2);
    if (k < RUN_MIN) {
        return;
    }
    Isa::ExchangeReversedPart(e + u, e + d - k + 1, k);
    const StopMask run = FULL_CHUNK >> (CHUNK - k);
    *um &= ~(run << i);
    *dm &= ~(run << (j - k + 1));
    *lu = u + k - 1;
    *ld = d - k + 1;
}

// The pivot into its place at end, the result.
static QISORT_INLINE int32_t Finish(int32_t* e, int32_t last, int32_t end, int32_t pivot)
{
    e[last] = e[end];
    e[end] = pivot;
    return end;
}

// Partition's steps on a range of at most one chunk, from both scans' stops
// over the whole range (bit k for position first + k; the down scan's
// without last), a pair at a time with a crossing test each. Measured
// quicker, on random and on ordered ranges, than filling cursors or than
// counting the pairs and exchanging them in vector registers.
static QISORT_INLINE int32_t PartitionShort(int32_t* e, int32_t first, int32_t last, StopMask up, StopMask down,
                                            int32_t pivot)
{
    int32_t* const b = e + first;
    intptr_t lu = -1, ld = -1, u;  // the last pair exchanged, none yet
    for (;;) {
        u = LowestBit(up);  // the pivot stops the up scan at the latest
        if (down == 0) {
            break;
        }
        const intptr_t d = HighestBit(down);
        if (u > d) {
            break;
        }
        Exchange(b + u, b + d);
        lu = u;
        ld = d;
        up &= up - 1;
        down ^= StopMask(1) << d;
    }
    const intptr_t end = lu < 0 ? u : lu == ld ? lu + 1 : u < ld ? u : ld;
    return Finish(e, last, first + static_cast<int32_t>(end), pivot);
}

// One block's stops for ExchangeBlocks: their values in scan order
// (ascending positions for the up scan, descending for the down scan), each
// 16-position chunk's mask and the scan-order index of its first stop.
// Chunk c of an up block starts at base + 16 c, of a down block at
// base + BLOCK - 16 (c + 1).
constexpr int32_t BLOCK_CHUNKS = BLOCK / 16;
struct ValueBlock {
    int32_t values[BLOCK + 16];  // a whole vector load past the last stop
    uint32_t masks[BLOCK_CHUNKS];
    int32_t start[BLOCK_CHUNKS + 1];
    int32_t base;
    int32_t count;  // stops in the block
    int32_t taken;  // stops exchanged, the first in scan order
    int32_t chunk;  // the chunk that holds stop taken
};

template <class Isa, bool UP>
static QISORT_INLINE void ReadValueBlock(ValueBlock& b, const int32_t* e, int32_t base, typename Isa::Splat pivot)
{
    int32_t n = 0;
    for (int32_t c = 0; c < BLOCK_CHUNKS; ++c) {
        b.start[c] = n;
        const uint32_t m = UP ? Isa::CompressUp(e + base + 16 * c, pivot, b.values + n)
                              : Isa::CompressDown(e + base + BLOCK - 16 * (c + 1), pivot, b.values + n);
        b.masks[c] = m;
        n += __builtin_popcount(m);
    }
    b.start[BLOCK_CHUNKS] = n;
    b.base = base;
    b.count = n;
    b.taken = 0;
    b.chunk = 0;
}

// Whether the block at p holds a stop, by its chunks' largest or smallest
// values alone: past a block with none, as where the pivot is near an end
// of the range's values, a run without stops costs no compressing.
template <class Isa, bool UP>
static QISORT_INLINE bool BlockHasStop(const int32_t* p, typename Isa::Splat pivot)
{
    bool any = false;
    for (int32_t k = 0; k < BLOCK; k += CHUNK) {
        any |= UP ? Isa::AnyNotBelow(p + k, pivot) : Isa::AnyNotAbove(p + k, pivot);
    }
    return any;
}

// Writes one chunk's stops of scan-order ranks lk .. hk-1 with in[0 ..).
template <class Isa, bool UP>
static QISORT_INLINE void WriteValueChunk(const ValueBlock& b, int32_t* e, int32_t c, uint32_t m, int32_t lk,
                                          int32_t hk, const int32_t* in)
{
    if (UP) {
        Isa::ExpandUp(e + b.base + 16 * c, Isa::Deposit(((1u << hk) - 1) & ~((1u << lk) - 1), m), in);
    } else {
        // Scan order runs down the chunk: ranks lk .. hk-1 from the top.
        const int32_t count = __builtin_popcount(m);
        Isa::ExpandDown(e + b.base + BLOCK - 16 * (c + 1),
                        Isa::Deposit(((1u << (count - lk)) - 1) & ~((1u << (count - hk)) - 1), m), in, hk - lk);
    }
}

// Writes the block's next pairs stops, in scan order, with in[0 .. pairs):
// the chunk the first lies in and the one the last lies in in part, every
// chunk between whole.
template <class Isa, bool UP>
static QISORT_INLINE void WriteValueBlock(ValueBlock& b, int32_t* e, const int32_t* in, int32_t pairs)
{
    const int32_t from = b.taken;
    const int32_t to = from + pairs;
    int32_t c = b.chunk;
    while (b.start[c + 1] <= from) {  // past chunks with no stop left
        ++c;
    }
    b.chunk = c;
    const int32_t* src = in - from;  // src[i]: the value for stop i
    if (to <= b.start[c + 1]) {
        WriteValueChunk<Isa, UP>(b, e, c, b.masks[c], from - b.start[c], to - b.start[c], src + from);
    } else {
        WriteValueChunk<Isa, UP>(b, e, c, b.masks[c], from - b.start[c], b.start[c + 1] - b.start[c], src + from);
        for (++c; b.start[c + 1] <= to; ++c) {
            const uint32_t m = b.masks[c];
            if (UP) {
                Isa::ExpandUp(e + b.base + 16 * c, m, src + b.start[c]);
            } else {
                Isa::ExpandDown(e + b.base + BLOCK - 16 * (c + 1), m, src + b.start[c], b.start[c + 1] - b.start[c]);
            }
            if (c == BLOCK_CHUNKS - 1) {
                break;
            }
        }
        if (c < BLOCK_CHUNKS && b.start[c] < to && to < b.start[c + 1]) {
            WriteValueChunk<Isa, UP>(b, e, c, b.masks[c], 0, to - b.start[c], src + b.start[c]);
        }
    }
    b.taken = to;
}

// The position of the block's stop with scan-order index i.
template <class Isa, bool UP>
static QISORT_INLINE int32_t StopPosition(const ValueBlock& b, int32_t i)
{
    int32_t c = 0;
    while (b.start[c + 1] <= i) {
        ++c;
    }
    const int32_t count = b.start[c + 1] - b.start[c];
    const int32_t rank = UP ? i - b.start[c] : count - 1 - (i - b.start[c]);
    const int32_t bit = __builtin_ctz(Isa::Deposit(1u << rank, b.masks[c]));
    return UP ? b.base + 16 * c + bit : b.base + BLOCK - 16 * (c + 1) + bit;
}

// The exchanges over the positions strictly between *lu and *ld, the last
// pair exchanged, a block of BLOCK positions from each end at a time, for
// as long as a whole block fits between what both sides have read. Every
// pending stop of one side lies below every pending stop of the other, so
// pairs need no crossing test, and the k-th pair's exchange is the k-th
// stop value of each side moving to the k-th stop of the other: a block's
// stop values are gathered at once, in scan order, and spread into the
// other block's stops a chunk at a time. Leaves in *lu and *ld the last
// pair exchanged; the stops read but not taken are read again by the chunk
// scans.
template <class Isa>
static QISORT_INLINE void ExchangeBlocks(int32_t* e, int32_t* lu, int32_t* ld, typename Isa::Splat pivot)
{
    ValueBlock left, right;
    int32_t l = *lu + 1;  // unread: l .. r
    int32_t r = *ld - 1;
    left.count = left.taken = 0;
    right.count = right.taken = 0;
    for (;;) {
        if (left.taken == left.count) {
            if (left.taken != 0) {
                *lu = StopPosition<Isa, true>(left, left.taken - 1);
            }
            if (r - l + 1 < BLOCK) {
                goto done;
            }
            ReadValueBlock<Isa, true>(left, e, l, pivot);
            l += BLOCK;
            while (left.count == 0) {
                while (r - l + 1 >= BLOCK && !BlockHasStop<Isa, true>(e + l, pivot)) {
                    l += BLOCK;
                }
                if (r - l + 1 < BLOCK) {
                    goto done;
                }
                ReadValueBlock<Isa, true>(left, e, l, pivot);
                l += BLOCK;
            }
        }
        if (right.taken == right.count) {
            if (right.taken != 0) {
                *ld = StopPosition<Isa, false>(right, right.taken - 1);
            }
            if (r - l + 1 < BLOCK) {
                goto done;
            }
            ReadValueBlock<Isa, false>(right, e, r - BLOCK + 1, pivot);
            r -= BLOCK;
            while (right.count == 0) {
                while (r - l + 1 >= BLOCK && !BlockHasStop<Isa, false>(e + r - BLOCK + 1, pivot)) {
                    r -= BLOCK;
                }
                if (r - l + 1 < BLOCK) {
                    goto done;
                }
                ReadValueBlock<Isa, false>(right, e, r - BLOCK + 1, pivot);
                r -= BLOCK;
            }
        }
        {
            const int32_t pairs = Smaller(left.count - left.taken, right.count - right.taken);
            if (pairs == BLOCK) {
                // Every position of both blocks a stop (equal keys): the
                // exchanges reverse the pair of blocks.
                Isa::ExchangeReversed(e + left.base, e + right.base, BLOCK);
                left.taken = right.taken = BLOCK;
            } else {
                const int32_t* const fromLeft = left.values + left.taken;
                const int32_t* const fromRight = right.values + right.taken;
                WriteValueBlock<Isa, true>(left, e, fromRight, pairs);
                WriteValueBlock<Isa, false>(right, e, fromLeft, pairs);
            }
        }
    }
done:
    if (left.taken != 0) {
        *lu = StopPosition<Isa, true>(left, left.taken - 1);
    }
    if (right.taken != 0) {
        *ld = StopPosition<Isa, false>(right, right.taken - 1);
    }
}

// first..last one-based inclusive, first < last; the same exchanges and
// result as Partition's straight steps.
template <class Isa>
static QISORT_INLINE int32_t PartitionStops(int32_t* array, int32_t first, int32_t last)
{
    int32_t* const e = array - 1;  // e[k] is position k
    const int32_t pivot = e[last];
    const typename Isa::Splat p = Isa::Broadcast(pivot);
    StopCursor up = {0, 0, first};
    StopCursor down = {0, 0, last - 1};

    // A range of one chunk: both scans' stops read once, as whole masks.
    if (last - first < CHUNK) {
        const int32_t n = last - first + 1;
        const StopMask upStops = ChunkStops<Isa, true>(e + first, n, p);
        if (upStops == StopMask(1) << (n - 1)) {
            // Only the pivot stops the up scan, as where it is the range's
            // largest value: no exchange, whatever the down scan would find.
            return last;
        }
        const StopMask downStops = ChunkStops<Isa, false>(e + first, n, p) & ~(StopMask(1) << (n - 1));
        return PartitionShort(e, first, last, upStops, downStops, pivot);
    }
    // The first pair by the scans alone: nearly ordered ranges often have
    // none or few, and block offsets would only be read to be dropped.
    FillUp<Isa>(up, e, first, last, p);
    int32_t u = TakeLowest(up);
    if (u == last) {
        return last;  // only the pivot stops the up scan: as above
    }
    int32_t d = FillDown<Isa>(down, e, first, last, p) ? TakeHighest(down) : first - 1;
    if (u > d) {
        return Finish(e, last, u, pivot);
    }
    // Every element equal to the pivot: the exchanges pair first + k with
    // last - 1 - k up to the middle and move no value. The two ends are
    // compared alone first, which settles nearly every other range.
    if (u == first && d == last - 1 && e[first] == pivot && e[last - 1] == pivot &&
        AllPivot(e, first, last - 1, pivot)) {
        return first + (last - first + 1) / 2;
    }
    Exchange(e + u, e + d);
    int32_t lu = u, ld = d;  // the last pair exchanged
    if constexpr (Isa::RUNS) {
        if ((up.mask != 0) & (down.mask != 0)) {
            ExchangeRun<Isa>(e, up.base, &up.mask, down.base, &down.mask, &lu, &ld);
        }
    }
    if constexpr (Isa::VALUES) {
        if (ld - lu > BLOCK_RANGE_MIN && __builtin_popcountll(up.mask) >= BLOCK_DENSITY_MIN &&
            __builtin_popcountll(down.mask) >= BLOCK_DENSITY_MIN) {
            ExchangeBlocks<Isa>(e, &lu, &ld, p);
            up = StopCursor{0, 0, lu + 1};
            down = StopCursor{0, 0, ld - 1};
        }
    }
    for (;;) {
        if ((up.mask | down.mask) == 0 && lu + 1 == up.next && ld - 1 == down.next &&
            down.next - up.next >= 2 * CHUNK - 1) {
            // The last exchange was of the last positions read on both
            // sides, as in a run of equal keys, and the next two chunks lie
            // apart: where both are all stops, the exchanges reverse them.
            // Sparse stops seldom end a chunk, and skip this read.
            const StopMask a = ChunkStops<Isa, true>(e + up.next, CHUNK, p);
            const StopMask b = ChunkStops<Isa, false>(e + down.next - CHUNK + 1, CHUNK, p);
            if ((a & b) == FULL_CHUNK) {
                Isa::ExchangeReversed(e + up.next, e + down.next - CHUNK + 1, CHUNK);
                lu = up.next + CHUNK - 1;
                ld = down.next - CHUNK + 1;
                up.next += CHUNK;
                down.next -= CHUNK;
                continue;
            }
            if (a != 0) {
                up = StopCursor{a, up.next, up.next + CHUNK};
            } else {
                up.next += CHUNK;
            }
            if (b != 0) {
                down = StopCursor{b, down.next - CHUNK + 1, down.next - CHUNK};
            } else {
                down.next -= CHUNK;
            }
            if constexpr (Isa::RUNS) {
                if ((a != 0) & (b != 0)) {
                    ExchangeRun<Isa>(e, up.base, &up.mask, down.base, &down.mask, &lu, &ld);
                }
            }
        }
        if (up.mask == 0) {
            FillUp<Isa>(up, e, first, last, p);
        }
        if (down.mask == 0 && !FillDown<Isa>(down, e, first, last, p)) {
            u = TakeLowest(up);
            break;
        }
        if (up.base + CHUNK <= down.base) {
            // Every stop left in the up chunk lies below every one in the
            // down chunk: pairs until one runs out, with no crossing test.
            StopMask um = up.mask, dm = down.mask;
            int32_t* const ub = e + up.base;
            int32_t* const db = e + down.base;
            intptr_t i, k;
            do {
                i = LowestBit(um);
                um &= um - 1;
                k = HighestBit(dm);
                dm ^= StopMask(1) << k;
                Exchange(ub + i, db + k);
            } while ((um != 0) & (dm != 0));
            up.mask = um;
            down.mask = dm;
            lu = up.base + static_cast<int32_t>(i);
            ld = down.base + static_cast<int32_t>(k);
            continue;
        }
        // The chunks overlap: pairs until one runs out or the scans cross.
        StopMask um = up.mask, dm = down.mask;
        int32_t* const ub = e + up.base;
        int32_t* const db = e + down.base;
        bool crossed;
        for (;;) {
            const intptr_t i = LowestBit(um);
            const intptr_t k = HighestBit(dm);
            crossed = ub + i > db + k;
            if (crossed) {
                u = up.base + static_cast<int32_t>(i);
                break;
            }
            um &= um - 1;
            dm ^= StopMask(1) << k;
            Exchange(ub + i, db + k);
            lu = up.base + static_cast<int32_t>(i);
            ld = down.base + static_cast<int32_t>(k);
            if ((um == 0) | (dm == 0)) {
                break;
            }
        }
        if (crossed) {
            break;
        }
        up.mask = um;
        down.mask = dm;
    }
    // After the last exchange the up scan starts at lu + 1 and stops at
    // ld at the latest, which now holds a value not below the pivot;
    // when both scans stopped on one element it starts past the crossing.
    return Finish(e, last, lu == ld ? lu + 1 : Smaller(u, ld), pivot);
}
