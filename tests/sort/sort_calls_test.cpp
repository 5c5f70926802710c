// Which routine calls which, in what order, on what data: the traced build
// of the sort routines, whose every entry and return the trace records.
#include "sort/sort.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "commands/commands.h"
#include "routine_trace.h"
#include "shapes.h"
#include "support/support.h"

namespace {

typedef void (*SortRoutine)(int32_t*, int32_t, int32_t);

std::vector<int32_t> Range(int32_t from, int32_t to)  // from..to inclusive, either direction
{
    std::vector<int32_t> values;
    for (int32_t v = from;; v += from <= to ? 1 : -1) {
        values.push_back(v);
        if (v == to) break;
    }
    return values;
}

std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<RoutineCall> Trace(SortRoutine sort, std::vector<int32_t>* values, int32_t lo, int32_t hi)
{
    StartRoutineTrace(INT32_MAX, values->data(), values->size());
    sort(values->data(), lo, hi);
    return StopRoutineTrace();
}

struct TreeCase {
    const char* name;
    SortRoutine sort;
    std::vector<int32_t> values;
    int32_t lo;
    int32_t hi;
    const char* tree;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class CallTreeTest : public ::testing::TestWithParam<TreeCase> {};

// The exact calls each quicksort makes on small hand-worked inputs, and the
// first call it makes is on the data exactly as given: QiSort hands 1 to 15
// elements straight to InsertionSort and partitions 16 first; QuickSort
// partitions every range, down to single elements, and never calls
// InsertionSort.
TEST_P(CallTreeTest, MakesExactlyTheseCalls)
{
    const TreeCase& c = GetParam();
    std::vector<int32_t> values = c.values;
    const std::vector<RoutineCall> calls = Trace(c.sort, &values, c.lo, c.hi);
    EXPECT_EQ(CallTree(calls), c.tree);
    if (calls.size() > 1) {
        EXPECT_EQ(calls[1].before, c.values) << "nothing done before the first call";
    }
    std::vector<int32_t> expected = c.values;
    std::sort(expected.begin() + c.lo, expected.begin() + std::max(c.lo, c.hi));
    EXPECT_EQ(values, expected);
}

const char* const ONE_INSERTION_QI = "QiSort[InsertionSort]";

INSTANTIATE_TEST_SUITE_P(
    Routines, CallTreeTest,
    ::testing::Values(
        TreeCase{"QiSortEmpty", QiSort, {3, 1}, 1, 1, "QiSort"},
        TreeCase{"QiSortOne", QiSort, {7}, 0, 1, ONE_INSERTION_QI},
        TreeCase{"QiSortTwo", QiSort, {9, 4}, 0, 2, ONE_INSERTION_QI},
        TreeCase{"QiSortFifteenDescending", QiSort, Range(15, 1), 0, 15, ONE_INSERTION_QI},
        TreeCase{"QiSortFifteenAscending", QiSort, Range(1, 15), 0, 15, ONE_INSERTION_QI},
        TreeCase{"QiSortFifteenInsideTwenty", QiSort, Range(20, 1), 3, 18, ONE_INSERTION_QI},
        // Pivot 1 lands first: an empty left side, then 15 for insertion.
        TreeCase{"QiSortSixteenDescending", QiSort, Range(16, 1), 0, 16,
                 "QiSort[Partition QiSort QiSort[InsertionSort]]"},
        // Pivot 16 stays last: 15 for insertion, then an empty right side.
        TreeCase{"QiSortSixteenAscending", QiSort, Range(1, 16), 0, 16,
                 "QiSort[Partition QiSort[InsertionSort] QiSort]"},
        TreeCase{"QiSortSixteenInsideTwenty", QiSort, Range(20, 1), 3, 19,
                 "QiSort[Partition QiSort QiSort[InsertionSort]]"},
        TreeCase{"QiSortSeventeenAscending", QiSort, Range(1, 17), 0, 17,
                 "QiSort[Partition QiSort[Partition QiSort[InsertionSort] QiSort] QiSort]"},
        TreeCase{"QuickSortEmpty", QuickSort, {3, 1}, 2, 1, "QuickSort"},
        TreeCase{"QuickSortOne", QuickSort, {7}, 0, 1, "QuickSort[Partition]"},
        TreeCase{"QuickSortTwoDescending", QuickSort, {9, 4}, 0, 2, "QuickSort[Partition QuickSort[Partition]]"},
        TreeCase{"QuickSortTwoAscending", QuickSort, {4, 9}, 0, 2, "QuickSort[Partition QuickSort[Partition]]"},
        TreeCase{"QuickSortThreeEqual", QuickSort, {5, 5, 5}, 0, 3,
                 "QuickSort[Partition QuickSort[Partition] QuickSort[Partition]]"},
        TreeCase{"QuickSortFourAscending", QuickSort, {1, 2, 3, 4}, 0, 4,
                 "QuickSort[Partition QuickSort[Partition QuickSort[Partition QuickSort[Partition]]]]"},
        TreeCase{"InsertionSortAlone", InsertionSort, Range(20, 1), 0, 20, "InsertionSort"}),
    CaseName());

struct QuicksortCase {
    const char* name;
    SortRoutine sort;
};

void PrintTo(const QuicksortCase& c, std::ostream* os) { *os << c.name; }

class LeftFirstTest : public ::testing::TestWithParam<QuicksortCase> {};

// After the first partition, the left side is sorted completely by the first
// recursive call before the second call starts on the right side.
TEST_P(LeftFirstTest, SortsTheLeftSideBeforeTheRight)
{
    // 14..0 below the pivot 15, then 30..16 above it: the pivot lands at index
    // 15 and both sides are left unsorted.
    std::vector<int32_t> values = Join(Join(Range(14, 0), Range(30, 16)), {15});
    const std::vector<RoutineCall> calls = Trace(GetParam().sort, &values, 0, 31);
    ASSERT_FALSE(calls.empty());
    const std::vector<size_t> children = ChildrenOf(calls, 0);
    ASSERT_EQ(children.size(), 3u) << CallTree(calls);
    const RoutineCall& partition = calls[children[0]];
    const RoutineCall& left = calls[children[1]];
    const RoutineCall& right = calls[children[2]];
    ASSERT_EQ(partition.routine, Routine::Partition);
    ASSERT_EQ(left.routine, calls[0].routine);
    ASSERT_EQ(right.routine, calls[0].routine);
    ASSERT_EQ(partition.after[15], 15);
    const std::vector<int32_t> rightAfterPartition(partition.after.begin() + 16, partition.after.end());
    EXPECT_FALSE(std::is_sorted(rightAfterPartition.begin(), rightAfterPartition.end()));

    EXPECT_EQ(left.before, partition.after);
    EXPECT_EQ(std::vector<int32_t>(left.after.begin(), left.after.begin() + 16), Range(0, 15))
        << "left side sorted by the first call";
    EXPECT_EQ(std::vector<int32_t>(left.after.begin() + 16, left.after.end()), rightAfterPartition)
        << "right side untouched by the first call";
    EXPECT_EQ(right.before, left.after);
    EXPECT_EQ(right.after, Range(0, 30));
}

INSTANTIATE_TEST_SUITE_P(Routines, LeftFirstTest,
                         ::testing::Values(QuicksortCase{"QuickSort", QuickSort}, QuicksortCase{"QiSort", QiSort}),
                         CaseName());

std::vector<std::string> ChildNames(const std::vector<RoutineCall>& calls, size_t parent)
{
    std::vector<std::string> names;
    for (size_t child : ChildrenOf(calls, static_cast<int32_t>(parent))) names.push_back(RoutineName(calls[child].routine));
    return names;
}

// On every shape and size, every QiSort call either does nothing, hands its
// range to InsertionSort, or partitions and then makes exactly two QiSort
// calls; every QuickSort call partitions first and then makes at most two
// QuickSort calls; InsertionSort and Partition call no routine, and
// QuickSort never reaches InsertionSort.
TEST(CallShapeTest, EveryCallTakesOneOfItsShapes)
{
    const std::vector<std::string> none, insertion{"InsertionSort"},
        split{"Partition", "QiSort", "QiSort"};
    for (Shape shape : {Shape::Shuffled, Shape::FewDistinct, Shape::AllEqual, Shape::Descending}) {
        for (int32_t n : {1, 2, 15, 16, 17, 31, 32, 33, 100, 300}) {
            SCOPED_TRACE(std::string(ShapeName(shape)) + " n=" + std::to_string(n));
            std::vector<int32_t> values = MakeShape(shape, n, static_cast<uint32_t>(n));
            std::vector<int32_t> copy = values;
            StartRoutineTrace();
            QiSort(values.data(), 0, n);
            std::vector<RoutineCall> calls = StopRoutineTrace();
            size_t insertions = 0;
            for (size_t k = 0; k < calls.size(); ++k) {
                const std::vector<std::string> children = ChildNames(calls, k);
                switch (calls[k].routine) {
                case Routine::QiSort:
                    EXPECT_TRUE(children == none || children == insertion || children == split) << CallTree(calls);
                    break;
                case Routine::InsertionSort:
                    ++insertions;
                    [[fallthrough]];
                default:
                    EXPECT_TRUE(children.empty()) << CallTree(calls);
                }
            }
            EXPECT_GE(insertions, 1u);

            StartRoutineTrace();
            QuickSort(copy.data(), 0, n);
            calls = StopRoutineTrace();
            for (size_t k = 0; k < calls.size(); ++k) {
                const std::vector<std::string> children = ChildNames(calls, k);
                if (calls[k].routine == Routine::QuickSort) {
                    ASSERT_FALSE(children.empty()) << "QuickSort partitions every range it is given";
                    EXPECT_EQ(children[0], "Partition");
                    EXPECT_LE(children.size(), 3u);
                    for (size_t c = 1; c < children.size(); ++c) EXPECT_EQ(children[c], "QuickSort");
                } else {
                    EXPECT_EQ(calls[k].routine, Routine::Partition) << CallTree(calls);
                    EXPECT_TRUE(children.empty());
                }
            }
        }
    }
}

// The 48 values 48 down to 1 nest QiSort calls 34 deep, counting the first.
TEST(CallShapeTest, TheTestListNestsQiSortThirtyFourDeep)
{
    std::vector<int32_t> values = Range(48, 1);
    const std::vector<RoutineCall> calls = Trace(QiSort, &values, 0, 48);
    int32_t deepest = 0;
    for (const RoutineCall& call : calls) {
        int32_t nesting = 0;
        for (const RoutineCall* c = &call; ; c = &calls[static_cast<size_t>(c->parent)]) {
            if (c->routine == Routine::QiSort) ++nesting;
            if (c->parent < 0) break;
        }
        deepest = std::max(deepest, nesting);
    }
    EXPECT_EQ(deepest, 34);
    EXPECT_EQ(values, Range(1, 48));
}

// The calls a straight transcription of the routines makes, in order, with
// the watched values at each one's entry and return: what the trace of the
// library's routines must record, call for call, at every level.
class StraightCalls {
public:
    StraightCalls(std::vector<int32_t> values) : values_(std::move(values)) {}

    std::vector<RoutineCall> QiSortCalls()
    {
        QiSortStep(-1, 0, static_cast<int32_t>(values_.size()));
        return std::move(calls_);
    }

    std::vector<RoutineCall> QuickSortCalls()
    {
        QuickSortStep(-1, 0, static_cast<int32_t>(values_.size()));
        return std::move(calls_);
    }

private:
    int32_t Enter(Routine routine, int32_t parent, int32_t depth)
    {
        calls_.push_back(RoutineCall{routine, depth, parent, values_, {}});
        return static_cast<int32_t>(calls_.size() - 1);
    }
    void Leave(int32_t call) { calls_[static_cast<size_t>(call)].after = values_; }
    int32_t Depth(int32_t parent) const { return parent < 0 ? 0 : calls_[static_cast<size_t>(parent)].depth + 1; }

    void InsertionStep(int32_t parent, int32_t lo, int32_t hi)
    {
        const int32_t call = Enter(Routine::InsertionSort, parent, Depth(parent));
        for (int32_t i = lo + 1; i < hi; ++i) {
            const int32_t v = values_[static_cast<size_t>(i)];
            int32_t j = i;
            for (; j > lo && values_[static_cast<size_t>(j - 1)] > v; --j) values_[static_cast<size_t>(j)] = values_[static_cast<size_t>(j - 1)];
            values_[static_cast<size_t>(j)] = v;
        }
        Leave(call);
    }

    // Positions first..last one-based, as the routine takes them.
    int32_t PartitionStep(int32_t parent, int32_t first, int32_t last)
    {
        const int32_t call = Enter(Routine::Partition, parent, Depth(parent));
        auto E = [this](int32_t k) -> int32_t& { return values_[static_cast<size_t>(k - 1)]; };
        int32_t i = first;
        if (first <= last - 1) {
            const int32_t pivot = E(last);
            int32_t j = last - 1;
            for (;;) {
                while (E(i) < pivot) ++i;
                while (i <= j && E(j) > pivot) --j;
                if (i > j) break;
                std::swap(E(i), E(j));
                ++i;
                --j;
                if (i > j) break;
            }
            std::swap(E(i), E(last));
        }
        Leave(call);
        return i;
    }

    void QiSortStep(int32_t parent, int32_t lo, int32_t hi)
    {
        const int32_t call = Enter(Routine::QiSort, parent, Depth(parent));
        if (hi - lo >= 1) {
            if (hi - lo < INSERTION_CUTOFF) {
                InsertionStep(call, lo, hi);
            } else {
                const int32_t p = PartitionStep(call, lo + 1, hi);
                QiSortStep(call, lo, p - 1);
                QiSortStep(call, p, hi);
            }
        }
        Leave(call);
    }

    void QuickSortStep(int32_t parent, int32_t lo, int32_t hi)
    {
        const int32_t call = Enter(Routine::QuickSort, parent, Depth(parent));
        if (lo < hi) {
            const int32_t p = PartitionStep(call, lo + 1, hi);
            if (lo < p - 1) QuickSortStep(call, lo, p - 1);
            if (p < hi) QuickSortStep(call, p, hi);
        }
        Leave(call);
    }

    std::vector<int32_t> values_;
    std::vector<RoutineCall> calls_;
};

// The first n values of the commands' timing data.
std::vector<int32_t> TimingValues(int32_t n)
{
    std::vector<int32_t> values(static_cast<size_t>(n));
    SeedRandom(TIMING_SEED);
    for (int32_t& v : values) v = static_cast<int32_t>(Random(TIMING_RANGE));
    return values;
}

// The first k of calls that differs from want, or -1.
int64_t FirstDifference(const std::vector<RoutineCall>& got, const std::vector<RoutineCall>& want)
{
    for (size_t k = 0; k < got.size() && k < want.size(); ++k) {
        const RoutineCall& g = got[k];
        const RoutineCall& w = want[k];
        if (g.routine != w.routine || g.depth != w.depth || g.parent != w.parent || g.before != w.before ||
            g.after != w.after) {
            return static_cast<int64_t>(k);
        }
    }
    return got.size() == want.size() ? -1 : static_cast<int64_t>(std::min(got.size(), want.size()));
}

class LevelCallsTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        saved_ = PartitionScan();
        if (!SetPartitionScan(GetParam())) {
            GTEST_SKIP() << "this processor or system has no " << PartitionScanName(GetParam()) << " level";
        }
    }
    void TearDown() override { SetPartitionScan(saved_); }

private:
    int32_t saved_ = PARTITION_SCAN_PLAIN;
};

// On the start of the timing data, the library's QiSort and QuickSort make,
// at this level, the straight routines' calls in their order, each on the
// same values and leaving the same values (a copy of the whole watched
// array per call keeps the prefix short: 3,000 values for QiSort, 1,000
// for QuickSort's many more calls).
TEST_P(LevelCallsTest, TimingDataCallByCall)
{
    struct Run {
        const char* name;
        SortRoutine sort;
        int32_t n;
    };
    for (const Run& run : {Run{"QiSort", QiSort, 3000}, Run{"QuickSort", QuickSort, 1000}}) {
        SCOPED_TRACE(run.name);
        std::vector<int32_t> values = TimingValues(run.n);
        StraightCalls straight(values);
        const std::vector<RoutineCall> want =
            run.sort == QiSort ? straight.QiSortCalls() : straight.QuickSortCalls();
        const std::vector<RoutineCall> got = Trace(run.sort, &values, 0, run.n);
        ASSERT_GT(want.size(), static_cast<size_t>(run.n / 8));
        const int64_t k = FirstDifference(got, want);
        ASSERT_EQ(k, -1) << got.size() << " calls traced, " << want.size() << " straight; first to differ: call " << k << ", "
                         << (k >= 0 && static_cast<size_t>(k) < got.size() ? RoutineName(got[static_cast<size_t>(k)].routine) : "none");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCallsTest,
                         ::testing::Values(PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2,
                                           PARTITION_SCAN_AVX512),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(PartitionScanName(info.param));
                         });

}  // namespace
