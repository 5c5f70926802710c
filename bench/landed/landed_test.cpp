// The landed block-scan sort that the bench times the library against, at
// each scan the processor has: every Partition call of its two sorts makes
// the straight steps' exchanges and returns their position, every insertion
// sort shifts as the straight steps do, and the sorts leave what the whole
// straight transcription leaves, each array flush against guard pages.
#include "landed_sort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/commands.h"
#include "guarded_range.h"
#include "shapes.h"
#include "straight_sort.h"
#include "support/support.h"

namespace {

typedef int32_t (*PartitionFn)(int32_t*, int32_t, int32_t);
typedef void (*SortFn)(int32_t*, int32_t, int32_t);

struct Landed {
    int32_t scan;
    PartitionFn partition;
    SortFn quickSort;
    SortFn qiSort;
};

void PrintTo(const Landed& landed, std::ostream* os)
{
    *os << LandedScanName(landed.scan);
}

struct Input {
    std::string name;
    std::vector<int32_t> values;
};

// The timing commands' data and every shape; the ordered ones stay small,
// as the recursion nests n deep on them.
std::vector<Input> Inputs()
{
    std::vector<int32_t> timing(TIMING_COUNT);
    SeedRandom(TIMING_SEED);
    for (int32_t& v : timing) {
        v = static_cast<int32_t>(Random(TIMING_RANGE));
    }
    std::vector<Input> inputs = {{"timing data", timing}};
    const Shape shapes[] = {Shape::Shuffled,  Shape::FewDistinct, Shape::AllEqual,
                            Shape::Ascending, Shape::Descending,  Shape::PipeOrgan};
    for (Shape shape : shapes) {
        for (int32_t n : {1, 2, 15, 16, 17, 33, 1000, IsBenignForQuickSort(shape) ? 100000 : 3000}) {
            inputs.push_back({std::string(ShapeName(shape)) + "/" + std::to_string(n), MakeShape(shape, n, 3u)});
        }
    }
    std::vector<int32_t> extremes;
    for (int32_t k = 0; k < 5000; ++k) {
        extremes.push_back(k % 3 == 0 ? INT32_MIN : k % 3 == 1 ? INT32_MAX : (k * 7919) % 201 - 100);
    }
    inputs.push_back({"extremes", extremes});
    return inputs;
}

// A quicksort's recursion (cut-off 1 is QuickSort's, LANDED_INSERTION_CUTOFF
// QiSort's) on the landed routines, each call checked against the straight
// steps on the same range before the recursion goes on.
void CheckedSort(const Landed& landed, int32_t* array, int32_t lo, int32_t hi, int32_t cutoff, int32_t* failures)
{
    if (hi - lo < 1 || *failures > 0) {
        return;
    }
    std::vector<int32_t> expected(array + lo, array + hi);
    if (hi - lo < cutoff) {
        StraightInsertionSort(expected.data(), 0, hi - lo);
        LandedInsertionSort(array, lo, hi);
        if (!std::equal(expected.begin(), expected.end(), array + lo)) {
            ADD_FAILURE() << "insertion sort of [" << lo << ", " << hi << ") differs from the straight steps";
            ++*failures;
        }
        return;
    }
    const int32_t expectedPosition = StraightPartition(expected.data(), 1, hi - lo) + lo;
    const int32_t p = landed.partition(array, lo + 1, hi);
    if (p != expectedPosition || !std::equal(expected.begin(), expected.end(), array + lo)) {
        ADD_FAILURE() << "partition of [" << lo << ", " << hi << ") differs from the straight steps";
        ++*failures;
        return;
    }
    CheckedSort(landed, array, lo, p - 1, cutoff, failures);
    CheckedSort(landed, array, p, hi, cutoff, failures);
}

class LandedSortTest : public ::testing::TestWithParam<Landed> {
protected:
    void SetUp() override
    {
        if (!LandedHasScan(GetParam().scan)) {
            GTEST_SKIP() << "this processor has no " << LandedScanName(GetParam().scan) << " scan";
        }
    }
};

// Call by call, QuickSort's and QiSort's recursions on the landed routines
// take the straight steps.
TEST_P(LandedSortTest, EveryCallAsStraight)
{
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        for (int32_t cutoff : {1, LANDED_INSERTION_CUTOFF}) {
            std::vector<int32_t> work = input.values;
            int32_t failures = 0;
            CheckedSort(GetParam(), work.data(), 0, static_cast<int32_t>(work.size()), cutoff, &failures);
            ASSERT_EQ(failures, 0) << "cut-off " << cutoff;
        }
    }
}

// The landed QuickSort and QiSort themselves leave what the straight
// transcriptions leave, flush against the guard page on either side.
TEST_P(LandedSortTest, SortsAsStraightTranscription)
{
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        const int32_t n = static_cast<int32_t>(input.values.size());
        std::vector<int32_t> quick = input.values, qi = input.values;
        StraightQuickSort(quick.data(), 0, n);
        StraightQiSort(qi.data(), 0, n);
        GuardedRange room(input.values.size());
        for (bool low : {true, false}) {
            int32_t* const array = low ? room.LowFlush(input.values.size()) : room.HighFlush(input.values.size());
            std::copy(input.values.begin(), input.values.end(), array);
            GetParam().quickSort(array, 0, n);
            ASSERT_TRUE(std::equal(quick.begin(), quick.end(), array)) << "QuickSort, flush " << (low ? "below" : "above");
            std::copy(input.values.begin(), input.values.end(), array);
            GetParam().qiSort(array, 0, n);
            ASSERT_TRUE(std::equal(qi.begin(), qi.end(), array)) << "QiSort, flush " << (low ? "below" : "above");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, LandedSortTest,
    ::testing::Values(Landed{LANDED_SCAN_PLAIN, LandedPartition<LANDED_SCAN_PLAIN>, LandedQuickSort<LANDED_SCAN_PLAIN>,
                             LandedQiSort<LANDED_SCAN_PLAIN>},
                      Landed{LANDED_SCAN_SSE2, LandedPartition<LANDED_SCAN_SSE2>, LandedQuickSort<LANDED_SCAN_SSE2>,
                             LandedQiSort<LANDED_SCAN_SSE2>},
                      Landed{LANDED_SCAN_AVX2, LandedPartition<LANDED_SCAN_AVX2>, LandedQuickSort<LANDED_SCAN_AVX2>,
                             LandedQiSort<LANDED_SCAN_AVX2>}),
    [](const ::testing::TestParamInfo<Landed>& info) { return std::string(LandedScanName(info.param.scan)); });

// The widest scan is the one the landed start-up took: AVX2 where the
// system has it, else SSE2, which every x86-64 processor has.
TEST(LandedScanChoiceTest, WidestIsTheLandedChoice)
{
    const int32_t widest = LandedWidestScan();
    EXPECT_EQ(LandedHasScan(widest), 1);
    for (int32_t scan = widest + 1; scan <= LANDED_SCAN_AVX2; ++scan) {
        EXPECT_EQ(LandedHasScan(scan), 0) << LandedScanName(scan);
    }
#if defined(__x86_64__)
    EXPECT_NE(widest, LANDED_SCAN_PLAIN);
#endif
    EXPECT_EQ(LandedHasScan(LANDED_SCAN_AVX2 + 1), 0);
}

}  // namespace
