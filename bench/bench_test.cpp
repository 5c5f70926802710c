// The cut-off sweep's routine and the counting transcription, held to the
// library's own routines step by step: this binary's copy of the library
// reports every function entry, and at each entry of a sort routine the
// whole array is fingerprinted, so any difference in which routine runs
// on which arrangement shows. Also the verdicts of the statistics.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counted.h"
#include "cutoff.h"
#include "shapes.h"
#include "sort/sort.h"
#include "stats.h"

namespace {

// What a step looks like from outside: which routine, on which arrangement.
enum Kind { QUICKSORT, QISORT, PARTITION, INSERTION };

struct Event {
    int kind;
    uint64_t arrangement;
    bool operator==(const Event& o) const { return kind == o.kind && arrangement == o.arrangement; }
};

struct Trace {
    std::vector<Event> events;
    int64_t depth = 0;
    int64_t deepest = 0;
    uint64_t calls = 0;
    uint64_t insertions = 0;
};

const int32_t* traced = nullptr;
size_t tracedSize = 0;
Trace* trace = nullptr;

__attribute__((no_instrument_function)) uint64_t Arrangement()
{
    uint64_t h = 1469598103934665603ull;
    for (size_t k = 0; k < tracedSize; ++k) {
        h = (h ^ static_cast<uint32_t>(traced[k])) * 1099511628211ull;
    }
    return h;
}

__attribute__((no_instrument_function)) void Record(int kind)
{
    trace->events.push_back({kind, Arrangement()});
    if (kind == QUICKSORT || kind == QISORT) {
        ++trace->calls;
        trace->deepest = std::max(trace->deepest, ++trace->depth);
    } else if (kind == INSERTION) {
        ++trace->insertions;
    }
}

__attribute__((no_instrument_function)) int KindOf(void* fn)
{
    if (fn == reinterpret_cast<void*>(&QuickSort)) return QUICKSORT;
    // The sweep's routine counts as QiSort: it must take QiSort's steps.
    if (fn == reinterpret_cast<void*>(&QiSort) || fn == reinterpret_cast<void*>(&QiSortWithCutoff)) return QISORT;
    if (fn == reinterpret_cast<void*>(&Partition)) return PARTITION;
    if (fn == reinterpret_cast<void*>(&InsertionSort)) return INSERTION;
    return -1;
}

__attribute__((no_instrument_function)) void CountedStep(Step step)
{
    switch (step) {
    case Step::QuickSort: Record(QUICKSORT); break;
    case Step::QiSort: Record(QISORT); break;
    case Step::Partition: Record(PARTITION); break;
    case Step::InsertionSort: Record(INSERTION); break;
    }
}

}  // namespace

extern "C" {
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* fn, void*)
{
    if (trace != nullptr) {
        const int kind = KindOf(fn);
        if (kind >= 0) {
            Record(kind);
        }
    }
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* fn, void*)
{
    if (trace != nullptr) {
        const int kind = KindOf(fn);
        if (kind == QUICKSORT || kind == QISORT) {
            --trace->depth;
        }
    }
}
}

namespace {

template <class Sort>
Trace Follow(std::vector<int32_t>* values, Sort sort)
{
    Trace t;
    traced = values->data();
    tracedSize = values->size();
    trace = &t;
    sort(values->data(), static_cast<int32_t>(values->size()));
    trace = nullptr;
    return t;
}

struct Input {
    std::string name;
    std::vector<int32_t> values;
};

// Every shape at sizes around the cut-off and beyond, and the extremes.
std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    const Shape shapes[] = {Shape::Shuffled,  Shape::FewDistinct, Shape::AllEqual,
                            Shape::Ascending, Shape::Descending,  Shape::PipeOrgan};
    for (Shape shape : shapes) {
        for (int32_t n : {0, 1, 2, 3, 8, 15, 16, 17, 18, 31, 32, 33, 47, 48, 64, 65, 100, 257, 1000, 2500}) {
            for (uint32_t seed = 1; seed <= 2; ++seed) {
                inputs.push_back({std::string(ShapeName(shape)) + "/" + std::to_string(n) + "/" + std::to_string(seed),
                                  MakeShape(shape, n, seed)});
            }
        }
    }
    std::vector<int32_t> extremes;
    for (int32_t k = 0; k < 300; ++k) {
        extremes.push_back(k % 3 == 0 ? INT32_MIN : k % 3 == 1 ? INT32_MAX : (k * 7919) % 201 - 100);
    }
    inputs.push_back({"extremes", extremes});
    return inputs;
}

// Scans the processor has, each forced in turn.
std::vector<int32_t> Scans()
{
    std::vector<int32_t> scans;
    const int32_t chosen = PartitionScan();
    for (int32_t scan : {PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2}) {
        if (SetPartitionScan(scan)) {
            scans.push_back(scan);
        }
    }
    SetPartitionScan(chosen);
    return scans;
}

class StepsTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        chosen_ = PartitionScan();
        ASSERT_TRUE(SetPartitionScan(GetParam()));
    }
    void TearDown() override { SetPartitionScan(chosen_); }

private:
    int32_t chosen_ = 0;
};


// At cut-off 16 the sweep's routine makes QiSort's calls, in QiSort's order,
// on the same arrangements, and leaves the same result.
TEST_P(StepsTest, CutoffSixteenTakesQiSortsSteps)
{
    for (const Input& in : Inputs()) {
        SCOPED_TRACE(in.name);
        std::vector<int32_t> a = in.values;
        std::vector<int32_t> b = in.values;
        const Trace qi = Follow(&a, [](int32_t* v, int32_t n) { QiSort(v, 0, n); });
        const Trace cut = Follow(&b, [](int32_t* v, int32_t n) { QiSortWithCutoff(v, 0, n, 16); });
        ASSERT_FALSE(qi.events.empty());
        ASSERT_EQ(cut.events, qi.events);
        ASSERT_EQ(b, a);
    }
}

// The comparison above sees the cut-off: one step off either side differs.
TEST_P(StepsTest, NeighbouringCutoffsTakeOtherSteps)
{
    const std::vector<int32_t> values = MakeShape(Shape::Shuffled, 1000, 7);
    std::vector<int32_t> a = values;
    const Trace qi = Follow(&a, [](int32_t* v, int32_t n) { QiSort(v, 0, n); });
    for (int32_t cutoff : {4, 15, 17, 64}) {
        std::vector<int32_t> b = values;
        const Trace cut = Follow(&b, [cutoff](int32_t* v, int32_t n) { QiSortWithCutoff(v, 0, n, cutoff); });
        EXPECT_NE(cut.events, qi.events) << "cut-off " << cutoff;
        EXPECT_EQ(b, a) << "cut-off " << cutoff;
    }
}

// The counting transcription takes the library's steps on the same
// arrangements, so its counters are the library's: the calls, insertion
// sorts and depth it counts are the ones the library made.
TEST_P(StepsTest, CountingTranscriptionTakesTheLibrarysSteps)
{
    CountedStepHook = CountedStep;
    for (const Input& in : Inputs()) {
        SCOPED_TRACE(in.name);
        const bool ordered = in.name.rfind("Ascending", 0) == 0 || in.name.rfind("Descending", 0) == 0;
        std::vector<int32_t> a = in.values;
        std::vector<int32_t> b = in.values;
        Counts counts;
        const Trace real = Follow(&a, [](int32_t* v, int32_t n) { QiSort(v, 0, n); });
        const Trace counted = Follow(&b, [&](int32_t* v, int32_t n) { counts = CountedQiSort(v, 0, n, 16); });
        ASSERT_EQ(counted.events, real.events) << "QiSort";
        ASSERT_EQ(counts.calls, real.calls);
        ASSERT_EQ(counts.insertions, real.insertions);
        ASSERT_EQ(counts.depth, real.deepest);
        if (ordered && in.values.size() > 1000) {
            continue;  // QuickSort's n^2 on these adds time, not cover
        }
        a = in.values;
        b = in.values;
        const Trace realQuick = Follow(&a, [](int32_t* v, int32_t n) { QuickSort(v, 0, n); });
        const Trace countedQuick = Follow(&b, [&](int32_t* v, int32_t n) { counts = CountedQuickSort(v, 0, n); });
        ASSERT_EQ(countedQuick.events, realQuick.events) << "QuickSort";
        ASSERT_EQ(counts.calls, realQuick.calls);
        ASSERT_EQ(counts.depth, realQuick.deepest);
        ASSERT_EQ(counts.insertions, 0u);
    }
    CountedStepHook = nullptr;
}

// The transcription's Partition leaves the library's arrangement and
// position on ranges of every length up to 64, equal keys and extremes.
TEST_P(StepsTest, CountedPartitionMatchesTheLibrarys)
{
    SplitMix rng{static_cast<uint64_t>(GetParam()) + 11};
    const int32_t spreads[] = {1, 2, 8, 1000, 0};  // 0: the whole int32 range
    for (int32_t n = 1; n <= 64; ++n) {
        for (int32_t spread : spreads) {
            for (int rep = 0; rep < 20; ++rep) {
                std::vector<int32_t> values(static_cast<size_t>(n) + 2);
                for (int32_t& v : values) {
                    v = spread == 0 ? static_cast<int32_t>(rng.Next()) : static_cast<int32_t>(rng.Below(spread));
                }
                std::vector<int32_t> expect = values;
                Counts counts;
                // Positions 2..n+1 inside a larger array: bounds are honoured.
                const int32_t want = CountedPartition(expect.data(), 2, n + 1, &counts);
                const int32_t got = Partition(values.data(), 2, n + 1);
                ASSERT_EQ(got, want) << "n=" << n << " spread=" << spread;
                ASSERT_EQ(values, expect) << "n=" << n << " spread=" << spread;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, StepsTest, ::testing::ValuesIn(Scans()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(PartitionScanName(info.param));
                         });

// Counters of a hand-worked partition: 5 3 8 1 9 2 7 exchanges 8 with 2,
// then 9 with the pivot.
TEST(CountsTest, HandWorkedPartition)
{
    std::vector<int32_t> values = {5, 3, 8, 1, 9, 2, 7};
    Counts counts;
    EXPECT_EQ(CountedPartition(values.data(), 1, 7, &counts), 5);
    EXPECT_EQ(values, (std::vector<int32_t>{5, 3, 2, 1, 7, 8, 9}));
    EXPECT_EQ(counts.exchanges, 2u);
    EXPECT_EQ(counts.partitions, 1u);
    // Up: 5 3 8 | down: 2 | up: 1 9 | down: 9, then i > j ends the scan.
    EXPECT_EQ(counts.comparisons, 7u);
}

struct VerdictCase {
    double lo, median, hi, bar;
    Verdict verdict;
};

// PASS needs the whole interval at or under the bar, FAIL wholly above it.
TEST(StatsTest, VerdictFollowsTheInterval)
{
    const VerdictCase cases[] = {
        {0.78, 0.79, 0.80, 0.82, Verdict::Pass},     {0.80, 0.81, 0.82, 0.82, Verdict::Pass},
        {0.81, 0.82, 0.83, 0.82, Verdict::Inconclusive}, {0.79, 0.83, 0.85, 0.82, Verdict::Inconclusive},
        {0.83, 0.84, 0.85, 0.82, Verdict::Fail},     {0.821, 0.83, 0.84, 0.82, Verdict::Fail},
    };
    for (const VerdictCase& c : cases) {
        RatioEstimate e;
        e.known = true;
        e.lo = c.lo;
        e.median = c.median;
        e.hi = c.hi;
        EXPECT_EQ(Judge(e, c.bar), c.verdict) << c.lo << " " << c.hi << " against " << c.bar;
    }
    EXPECT_EQ(Judge(RatioEstimate{}, 1.0), Verdict::NotMeasured);
}

// The ratio is the median of per-round ratios, so a slow round that hit
// both routines cancels, and one outlier does not move it.
TEST(StatsTest, PairedRatioIsTheMedianOfRoundRatios)
{
    const std::vector<double> a = {0.8, 1.6, 0.8, 8.0, 0.8, 0.8, 4.0};
    const std::vector<double> b = {1.0, 2.0, 1.0, 1.0, 1.0, 1.0, 5.0};
    const RatioEstimate e = PairedRatio(a, b);
    ASSERT_TRUE(e.known);
    EXPECT_DOUBLE_EQ(e.median, 0.8);
    EXPECT_LE(e.lo, e.median);
    EXPECT_GE(e.hi, e.median);
    EXPECT_DOUBLE_EQ(e.lo, 0.8);
    // The same times give the same interval.
    const RatioEstimate again = PairedRatio(a, b);
    EXPECT_EQ(again.lo, e.lo);
    EXPECT_EQ(again.hi, e.hi);
    // Spread rounds give a spread interval.
    const RatioEstimate spread = PairedRatio({0.7, 0.9, 0.8, 1.0, 0.6, 0.85, 0.75}, {1, 1, 1, 1, 1, 1, 1});
    EXPECT_LT(spread.lo, spread.median);
    EXPECT_GT(spread.hi, spread.median);
    EXPECT_FALSE(PairedRatio({}, {}).known);
}

}  // namespace
