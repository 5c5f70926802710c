// The cut-off sweep's routine and the counting transcription, held to the
// library's own routines step by step: through the traced build of the
// library and the tests' tracer, the whole array is digested at each entry
// of a sort routine, so any difference in which routine runs on which
// arrangement shows. Also the verdicts of the statistics and the JSON
// round trip of a run.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counted.h"
#include "cutoff.h"
#include "records.h"
#include "routine_trace.h"
#include "shapes.h"
#include "sort/sort.h"
#include "stats.h"

namespace {

// What a step looks like from outside: which routine, on which arrangement.
struct Event {
    Routine routine;
    uint64_t arrangement;
    bool operator==(const Event& o) const { return routine == o.routine && arrangement == o.arrangement; }
};

void PrintTo(const Event& e, std::ostream* os)
{
    *os << RoutineName(e.routine) << "@" << std::hex << e.arrangement;
}

struct Trace {
    std::vector<Event> events;
    int64_t deepest = 0;  // nested quicksort calls, the first counting 1
    uint64_t calls = 0;   // quicksort calls
    uint64_t insertions = 0;
};

// The counting transcription's steps, reported as the traced build's are.
Routine AsRoutine(Step step)
{
    switch (step) {
    case Step::QuickSort: return Routine::QuickSort;
    case Step::QiSort: return Routine::QiSort;
    case Step::Partition: return Routine::Partition;
    case Step::InsertionSort: return Routine::InsertionSort;
    }
    return Routine::QiSort;
}

void CountedStep(Step step, bool entering)
{
    if (entering) {
        EnterRoutine(AsRoutine(step));
    } else {
        LeaveRoutine(AsRoutine(step));
    }
}

// Runs sort under the shared tracer, the whole array digested at each entry.
template <class Sort>
Trace Follow(std::vector<int32_t>* values, Sort sort)
{
    // The sweep's routine counts as QiSort: it must take QiSort's steps.
    static const bool aliased = (TraceAs(reinterpret_cast<const void*>(&QiSortWithCutoff), Routine::QiSort), true);
    (void)aliased;
    StartRoutineTrace(INT32_MAX, values->data(), values->size(), true);
    sort(values->data(), static_cast<int32_t>(values->size()));
    Trace t;
    for (const RoutineCall& call : StopRoutineTrace()) {
        t.events.push_back({call.routine, call.arrangement});
        if (call.routine == Routine::QuickSort || call.routine == Routine::QiSort) {
            ++t.calls;
            t.deepest = std::max<int64_t>(t.deepest, call.depth + 1);
        } else if (call.routine == Routine::InsertionSort) {
            ++t.insertions;
        }
    }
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
    const Shape shapes[] = {Shape::Shuffled,   Shape::FewDistinct, Shape::AllEqual,     Shape::Ascending,
                            Shape::Descending, Shape::PipeOrgan,   Shape::SortedSwapped};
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
    // Every level the library names, so a new one is covered as it lands.
    for (int32_t scan = 0; std::string(PartitionScanName(scan)) != "?"; ++scan) {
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
        const bool ordered = in.name.rfind("Ascending", 0) == 0 || in.name.rfind("Descending", 0) == 0 ||
                             in.name.rfind("SortedSwapped", 0) == 0;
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

// A run written and read back is the same run: escapes, text beyond ASCII
// and every double exact, the optional parts absent or present as written.
TEST(RecordsTest, RunSurvivesJson)
{
    Report report;
    ::Run& run = report.native;
    run.machine.platform = "quote \" backslash \\ cr \r lf \n tab \t bell \x07 end";
    run.machine.processor = "caf\u00e9 \u65e5\u672c \U0001F600";  // UTF-8 as the bench writes it
    run.machine.level = "avx2";
    run.machine.levels = {"plain", "sse2", "avx2"};
    run.method = "m";
    CaseResult c;
    c.group = Group::Shapes;
    c.shape = Shape::SortedSwapped;
    c.n = 1 << 20;
    c.copies = 3;
    c.rounds = 2;
    RoutineResult r;
    r.id.family = Family::QiSort;
    r.id.level = 0;
    r.seconds = {0.1, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, 0.12345678901234567};
    r.nsPerElement = 2.0 / 3.0;
    r.medianMsPerSpan = 123456789.123456789;
    r.ratio = {true, 0.883, 0.8789999999999999, 0.885};
    r.heapBytesWorstSpan = 10000000;
    Counters k;
    k.steps = true;
    k.comparisons = 27.361234567891234;
    k.depth = 55;
    r.counters = k;
    c.routines.push_back(r);
    RoutineResult cut;
    cut.id.family = Family::Cutoff;
    cut.id.cutoff = 48;
    c.routines.push_back(cut);  // did not run: no figures, no ratio
    c.skipped.push_back({RoutineId{Family::QuickSort, LEVEL_CHOSEN, 0}, "n^2"});
    c.failures.push_back("x\u00e9");
    run.cases.push_back(c);
    run.memory.push_back({RoutineId{}, true, true, false, 0, 0, -4});
    report.wine = run;
    report.wine->machine.platform = "Windows";
    report.bars.push_back({"QiSort / std::sort", "0.795 [0.791, 0.798]", "<= 0.82", Verdict::Inconclusive,
                           BarSubject::QiSortStdSortWine, 0.82});

    const std::string text = ToJson(report);
    EXPECT_NE(text.find(R"(quote \" backslash \\ cr \r lf \n tab \t bell \u0007 end)"), std::string::npos) << text;
    Report back;
    std::string error;
    ASSERT_TRUE(FromJson(text, &back, &error)) << error;
    EXPECT_EQ(ToJson(back), text);
    EXPECT_EQ(back.native.machine.platform, run.machine.platform);
    EXPECT_EQ(back.native.machine.processor, run.machine.processor);
    const RoutineResult& got = back.native.cases.at(0).routines.at(0);
    EXPECT_EQ(got.seconds, r.seconds);  // exact, not near
    EXPECT_EQ(got.nsPerElement, r.nsPerElement);
    EXPECT_EQ(got.medianMsPerSpan, r.medianMsPerSpan);
    EXPECT_EQ(got.ratio.lo, r.ratio.lo);
    EXPECT_EQ(got.counters->comparisons, k.comparisons);
    EXPECT_EQ(got.counters->depth, 55);
    EXPECT_EQ(got.heapBytesWorstSpan, r.heapBytesWorstSpan);
    EXPECT_TRUE(got.id == r.id);
    EXPECT_EQ(back.native.cases[0].shape, Shape::SortedSwapped);
    EXPECT_EQ(back.native.cases[0].routines.at(1).id.cutoff, 48);
    EXPECT_FALSE(back.native.cases[0].routines[1].counters.has_value());
    EXPECT_EQ(back.native.memory.at(0).peakGrowthKiB, -4);
    ASSERT_TRUE(back.wine.has_value());
    EXPECT_EQ(back.wine->machine.platform, "Windows");
    EXPECT_EQ(back.bars.at(0).verdict, Verdict::Inconclusive);
    EXPECT_EQ(back.bars[0].subject, BarSubject::QiSortStdSortWine);
    EXPECT_EQ(back.bars[0].limit, 0.82);

    // \u escapes read back as UTF-8, and \r as a carriage return.
    std::string escaped = text;
    const std::string raw = "caf\u00e9";
    escaped.replace(escaped.find(raw), raw.size(), R"(caf\u00e9\r)");
    ASSERT_TRUE(FromJson(escaped, &back, &error)) << error;
    EXPECT_EQ(back.native.machine.processor.substr(0, 6), "caf\xc3\xa9\r");

    // Not a run of this layout: refused with a reason, not half read.
    for (const std::string& bad : {text.substr(0, text.size() / 2), std::string("{\"schema\": 1}"),
                                   std::string("[]")}) {
        error.clear();
        EXPECT_FALSE(FromJson(bad, &back, &error)) << bad.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
