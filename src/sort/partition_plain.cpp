// Partition by its stops with no vector instructions: the masks built an
// element at a time, still with no branch per stop. The form on processors
// with no vector level, and the baseline the others are timed against.
#include "sort/partition_variants.h"

#include "sort/partition_stops.h"

namespace {

struct Plain {
    typedef int32_t Splat;
    // Without compress and expand: no value blocks.
    static constexpr bool VALUES = false;
    static constexpr bool RUNS = false;
    // A chunk's mask is 64 compares here: a run ends a block at a time.
    static constexpr bool SPARSE_BLOCKS = true;

    static QISORT_INLINE int32_t Broadcast(int32_t v) { return v; }

    static QISORT_INLINE uint32_t NotBelowPart(const int32_t* p, int32_t count, int32_t pivot)
    {
        uint32_t m = 0;
        for (int32_t k = 0; k < count; ++k) {
            m |= static_cast<uint32_t>(p[k] >= pivot) << k;
        }
        return m;
    }

    static QISORT_INLINE uint32_t NotAbovePart(const int32_t* p, int32_t count, int32_t pivot)
    {
        uint32_t m = 0;
        for (int32_t k = 0; k < count; ++k) {
            m |= static_cast<uint32_t>(p[k] <= pivot) << k;
        }
        return m;
    }

    static QISORT_INLINE uint32_t NotBelow(const int32_t* p, int32_t pivot) { return NotBelowPart(p, 16, pivot); }
    static QISORT_INLINE uint32_t NotAbove(const int32_t* p, int32_t pivot) { return NotAbovePart(p, 16, pivot); }

#if defined(__SSE2__)
    // Vectorized by the compiler: the extremes of a chunk without a branch.
    static QISORT_INLINE bool AnyNotBelow(const int32_t* p, int32_t pivot)
    {
        int32_t m = p[0];
        for (int32_t k = 1; k < CHUNK; ++k) {
            m = p[k] > m ? p[k] : m;
        }
        return m >= pivot;
    }

    static QISORT_INLINE bool AnyNotAbove(const int32_t* p, int32_t pivot)
    {
        int32_t m = p[0];
        for (int32_t k = 1; k < CHUNK; ++k) {
            m = p[k] < m ? p[k] : m;
        }
        return m <= pivot;
    }
#else
    // Without vectors the extremes cost a compare and a move each; a run of
    // no stops is told apart sooner by a branch that is almost never taken.
    static QISORT_INLINE bool AnyNotBelow(const int32_t* p, int32_t pivot)
    {
        for (int32_t k = 0; k < CHUNK; ++k) {
            if (p[k] >= pivot) {
                return true;
            }
        }
        return false;
    }

    static QISORT_INLINE bool AnyNotAbove(const int32_t* p, int32_t pivot)
    {
        for (int32_t k = 0; k < CHUNK; ++k) {
            if (p[k] <= pivot) {
                return true;
            }
        }
        return false;
    }
#endif

    static QISORT_INLINE void ExchangeReversed(int32_t* lo, int32_t* hi, int32_t count)
    {
        for (int32_t k = 0; k < count; ++k) {
            Exchange(lo + k, hi + count - 1 - k);
        }
    }

};

}  // namespace

int32_t PartitionPlain(int32_t* array, int32_t first, int32_t last)
{
    return PartitionStops<Plain>(array, first, last);
}
