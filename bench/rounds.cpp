/*
 * Builds the inputs and expected outputs of a benchmark case and times its routines on them.
 * FillCase or FillTimingCase must run first, since RunRound picks its input by round number from
 * the lists they fill. RunRound then appends one time per routine, so the same index in two
 * routines' lists means the same round and the times can be paired. Times, worst heap use and
 * failures gather in the Case itself, whose work buffer the routines share in turn.
 */
#include "rounds.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "shapes.h"
#include "span.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from moving memory work across the clock reads.
inline void Barrier(void* p)
{
    asm volatile("" : : "g"(p) : "memory");
}

// Sorts each run of n values apart, as the timed loop does. One sort over the whole batch would
// give expected values that no routine could match once copies exceeds 1.
void SortCopies(std::vector<int32_t>& values, int32_t n, int32_t copies)
{
    for (int32_t k = 0; k < copies; ++k) {
        std::sort(values.begin() + static_cast<ptrdiff_t>(k) * n, values.begin() + static_cast<ptrdiff_t>(k + 1) * n);
    }
}

}  // namespace

void FillCase(Case& c, int pool, uint32_t seed)
{
    const Shape shape = c.shape;
    const bool random = shape == Shape::Shuffled || shape == Shape::FewDistinct;
    const int count = random ? pool : 1;
    // Widened before multiplying, but MakeShape takes the total as int32_t, so for random shapes n
    // * copies must fit there.
    const size_t total = static_cast<size_t>(c.n) * static_cast<size_t>(c.copies);
    for (int k = 0; k < count; ++k) {
        std::vector<int32_t> values;
        if (random) {
            // Independent pieces of one long draw: no two copies alike, so
            // the branch predictor cannot learn a batch.
            values = MakeShape(shape, static_cast<int32_t>(total), seed + static_cast<uint32_t>(k));
        } else {
            const std::vector<int32_t> one = MakeShape(shape, c.n, seed);
            values.reserve(total);
            for (int32_t copy = 0; copy < c.copies; ++copy) {
                values.insert(values.end(), one.begin(), one.end());
            }
        }
        std::vector<int32_t> sorted = values;
        SortCopies(sorted, c.n, c.copies);
        c.inputs.push_back(std::move(values));
        c.expected.push_back(std::move(sorted));
    }
}

void FillTimingCase(Case& c)
{
    c.timingData = true;
    c.copies = 1;
    c.inputs.push_back(TimingValues());
    c.n = static_cast<int32_t>(c.inputs.back().size());
    std::vector<int32_t> sorted = c.inputs.back();
    std::sort(sorted.begin(), sorted.end());
    c.expected.push_back(std::move(sorted));
}

double RunRound(Case& c, int round)
{
    if (c.seconds.size() != c.routines.size()) {
        c.seconds.assign(c.routines.size(), {});
        c.heapWorst.assign(c.routines.size(), 0);
    }
    const size_t which = static_cast<size_t>(round) % c.inputs.size();
    const std::vector<int32_t>& input = c.inputs[which];
    std::vector<int32_t>& work = c.work;
    work.resize(input.size());
    std::vector<size_t> order(c.routines.size());
    for (size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    // The order is drawn per round, but the same on every run of the bench.
    SplitMix rng{0x5eed0000ull + static_cast<uint64_t>(round) * 7919u + static_cast<uint64_t>(c.n)};
    // Fisher-Yates from the back: with three routines, slot 2 swaps with one of 0 to 2, then slot
    // 1 with one of 0 to 1. Results still go to index k, so the order never mixes up the routines.
    for (size_t k = order.size(); k > 1; --k) {
        std::swap(order[k - 1], order[rng.Below(static_cast<uint32_t>(k))]);
    }
    double total = 0;
    for (size_t k : order) {
        const BenchRoutine& r = c.routines[k];
        std::copy(input.begin(), input.end(), work.begin());
        ApplyLevel(r.id);
        int32_t* const data = work.data();
        SpanStart();
        Barrier(data);
        const auto t0 = Clock::now();
        for (int32_t copy = 0; copy < c.copies; ++copy) {
            r.sort(data + static_cast<ptrdiff_t>(copy) * c.n, c.n, r.id.cutoff);
        }
        Barrier(data);
        const auto t1 = Clock::now();
        c.heapWorst[k] = std::max(c.heapWorst[k], SpanStop());
        const double s = std::chrono::duration<double>(t1 - t0).count();
        c.seconds[k].push_back(s);
        total += s;
        const bool fill = r.id.family == Family::Fill;
        // Fill writes the timing data anew, so its output must equal the unsorted input. That
        // holds just for a case filled by FillTimingCase.
        const std::vector<int32_t>& want = fill ? input : c.expected[which];
        if (std::memcmp(work.data(), want.data(), want.size() * sizeof(int32_t)) != 0) {
            c.failures.push_back(RoutineName(r.id) + " on " + CaseName(c) + ", round " +
                                 std::to_string(round + 1) + ": output wrong");
        }
    }
    // A default id carries no forced level, so whatever sorts after the round runs at the chosen
    // one again.
    ApplyLevel(RoutineId{});
    return total;
}

