// InsertionSort at every level of the process-wide choice, forced in turn,
// against a straight transcription of its steps, each range flush against a
// page that faults on any access; and QiSort at every level against the
// whole sort transcribed step by step.
#include "sort/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/commands.h"
#include "guarded_range.h"
#include "shapes.h"
#include "straight_sort.h"
#include "support/support.h"

namespace {

std::string ValuesText(const int32_t* values, int32_t n)
{
    std::string text;
    for (int32_t k = 0; k < n; ++k) {
        text += std::to_string(values[k]) + " ";
    }
    return text;
}

// Values next to a range that would show if the routine took them in:
// below everything after the range, above everything before it.
constexpr int32_t AFTER_RANGE = INT32_MIN;
constexpr int32_t BEFORE_RANGE = INT32_MAX;

// InsertionSort on the n values, placed first flush against the guard page
// below them and then against the one above, each time with margin other
// elements of the same array on the far side, which must come through
// unchanged. Expects what the straight steps leave. Returns false, having
// reported, on the first difference.
bool SortsAsStraight(const GuardedRange& room, const int32_t* values, int32_t n, int32_t margin)
{
    std::vector<int32_t> expected(values, values + n);
    StraightInsertionSort(expected.data(), 0, n);
    const size_t size = static_cast<size_t>(n + margin);
    for (bool low : {true, false}) {
        int32_t* const array = low ? room.LowFlush(size) : room.HighFlush(size);
        const int32_t lo = low ? 0 : margin;
        const int32_t filler = low ? AFTER_RANGE : BEFORE_RANGE;
        std::fill(array, array + size, filler);
        std::copy(values, values + n, array + lo);
        InsertionSort(array, lo, lo + n);
        const bool same = std::equal(expected.begin(), expected.end(), array + lo);
        const bool kept = std::count(array, array + lo, filler) + std::count(array + lo + n, array + size, filler) == margin;
        if (!same || !kept) {
            ADD_FAILURE() << (same ? "an element outside the range changed" : "result differs from the straight steps")
                          << ", range flush " << (low ? "below" : "above") << ", " << margin
                          << " more elements on the other side; input " << ValuesText(values, n) << "; got "
                          << ValuesText(array + lo, n);
            return false;
        }
    }
    return true;
}

class InsertionLevelTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        saved_ = PartitionScan();
        if (!SetPartitionScan(GetParam())) {
            GTEST_SKIP() << "this processor or build has no " << PartitionScanName(GetParam()) << " level";
        }
        ASSERT_EQ(PartitionScan(), GetParam());
    }
    void TearDown() override { SetPartitionScan(saved_); }

    // Tells how many ranges a test checked, for the record of each level.
    void Report(const char* what, long cases)
    {
        std::printf("%s level: %ld %s\n", PartitionScanName(GetParam()), cases, what);
    }

private:
    int32_t saved_ = PARTITION_SCAN_PLAIN;
};

// Every sequence of n symbols drawn from n for n up to 7, which is every
// arrangement of every multiset of that size; every sequence of 8 from 4
// symbols and every arrangement of 8 distinct ones. The symbols stand for
// increasing values from INT32_MIN to INT32_MAX.
TEST_P(InsertionLevelTest, EverySmallSequenceAsStraight)
{
    static const int32_t scale[] = {INT32_MIN, -1000000, -1, 0, 1, 7, 1000000, INT32_MAX};
    GuardedRange room(64);
    long cases = 0;
    auto checkAll = [&](int32_t n, int32_t symbols) {
        std::vector<int32_t> digits(static_cast<size_t>(n), 0), values(static_cast<size_t>(n));
        for (;;) {
            for (int32_t k = 0; k < n; ++k) {
                values[k] = scale[symbols < 2 ? 0 : digits[k] * 7 / (symbols - 1)];
            }
            if (!SortsAsStraight(room, values.data(), n, 0)) return false;
            ++cases;
            int32_t k = 0;
            while (k < n && ++digits[k] == symbols) {
                digits[k++] = 0;
            }
            if (k == n) return true;
        }
    };
    for (int32_t n = 0; n <= 7; ++n) {
        ASSERT_TRUE(checkAll(n, std::max(n, 1)));
    }
    ASSERT_TRUE(checkAll(8, 4));
    std::vector<int32_t> distinct(scale, scale + 8);
    do {
        ASSERT_TRUE(SortsAsStraight(room, distinct.data(), 8, 0));
        ++cases;
    } while (std::next_permutation(distinct.begin(), distinct.end()));
    Report("small sequences", cases);
}

// The kinds of range that random and patterned inputs give.
enum Kind {
    FULL_RANGE,    // uniform over all of int32
    FEW_DISTINCT,  // one to four distinct values
    EXTREMES,      // INT32_MIN, INT32_MAX and their neighbours mixed
    ASCENDING,
    DESCENDING,
    ALL_EQUAL,
    PIPE_ORGAN,
    ONE_SWAP,      // ascending but for one exchanged pair
    NEW_MINIMUM,   // ascending, then one value below all of them
    KIND_COUNT
};

std::vector<int32_t> Range(std::mt19937& engine, Kind kind, int32_t n)
{
    static const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    std::uniform_int_distribution<int32_t> full(INT32_MIN, INT32_MAX);
    std::vector<int32_t> v(static_cast<size_t>(n));
    const int32_t distinct = std::uniform_int_distribution<int32_t>(1, 4)(engine);
    for (int32_t k = 0; k < n; ++k) {
        switch (kind) {
        case FULL_RANGE: v[k] = full(engine); break;
        case FEW_DISTINCT: v[k] = std::uniform_int_distribution<int32_t>(0, distinct - 1)(engine) * 1000 - 1500; break;
        case EXTREMES: v[k] = extremes[std::uniform_int_distribution<int32_t>(0, 6)(engine)]; break;
        case ASCENDING:
        case ONE_SWAP:
        case NEW_MINIMUM: v[k] = k * 3 - n; break;
        case DESCENDING: v[k] = n - k * 3; break;
        case ALL_EQUAL: v[k] = -5; break;
        case PIPE_ORGAN: v[k] = k < n / 2 ? k : n - k; break;
        case KIND_COUNT: break;
        }
    }
    if (kind == ONE_SWAP && n > 1) {
        std::uniform_int_distribution<int32_t> at(0, n - 1);
        std::swap(v[at(engine)], v[at(engine)]);
    }
    if (kind == NEW_MINIMUM && n > 0) {
        v[n - 1] = INT32_MIN;
    }
    return v;
}

// Random and patterned ranges of every length up to 40, QiSort's leaves and
// the longer ranges that keep the straight form, alone against the guard
// and as part of a larger array.
TEST_P(InsertionLevelTest, RandomAndPatternedRangesAsStraight)
{
    std::mt19937 engine(1302u + static_cast<uint32_t>(GetParam()));
    GuardedRange room(64);
    long cases = 0;
    for (int32_t n = 0; n <= 40; ++n) {
        const int32_t rounds = n <= INSERTION_CUTOFF ? 2000 : 100;
        for (int32_t round = 0; round < rounds; ++round) {
            for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
                const std::vector<int32_t> values = Range(engine, static_cast<Kind>(kind), n);
                for (int32_t margin : {0, 1, 7}) {
                    ASSERT_TRUE(SortsAsStraight(room, values.data(), n, margin)) << "kind " << kind;
                    ++cases;
                }
            }
        }
    }
    Report("random and patterned ranges", cases);
}

std::vector<int32_t> TimingData()
{
    std::vector<int32_t> values(TIMING_COUNT);
    SeedRandom(TIMING_SEED);
    for (int32_t& v : values) {
        v = static_cast<int32_t>(Random(TIMING_RANGE));
    }
    return values;
}

struct Input {
    std::string name;
    std::vector<int32_t> values;
};

// The timing commands' data and every shape; the ordered ones stay small,
// as their recursion nests n deep.
std::vector<Input> WholeSortInputs()
{
    std::vector<Input> inputs = {{"timing data", TimingData()}};
    const Shape shapes[] = {Shape::Shuffled,  Shape::FewDistinct, Shape::AllEqual,
                            Shape::Ascending, Shape::Descending,  Shape::PipeOrgan};
    for (Shape shape : shapes) {
        for (int32_t n : {15, 16, 17, 100, 1000, IsBenignForQuickSort(shape) ? 100000 : 3000}) {
            inputs.push_back({std::string(ShapeName(shape)) + "/" + std::to_string(n), MakeShape(shape, n, 5u)});
        }
    }
    return inputs;
}

// QiSort's recursion with the library's own Partition, each InsertionSort
// call checked against the straight steps on the same range.
void CheckedLeaves(int32_t* array, int32_t lo, int32_t hi, long* leaves, int32_t* failures)
{
    const int32_t n = hi - lo;
    if (n < 1 || *failures > 0) {
        return;
    }
    if (n < INSERTION_CUTOFF) {
        std::vector<int32_t> before(array + lo, array + hi), expected = before;
        StraightInsertionSort(expected.data(), 0, n);
        InsertionSort(array, lo, hi);
        ++*leaves;
        if (!std::equal(expected.begin(), expected.end(), array + lo)) {
            ADD_FAILURE() << "leaf [" << lo << ", " << hi << ") " << ValuesText(before.data(), n)
                          << "differs from the straight steps: " << ValuesText(array + lo, n);
            ++*failures;
        }
        return;
    }
    const int32_t p = Partition(array, lo + 1, hi);
    CheckedLeaves(array, lo, p - 1, leaves, failures);
    CheckedLeaves(array, p, hi, leaves, failures);
}

// QiSort at this level on the timing data and on every shape, the array
// flush against the guard pages at both ends, leaves what the whole sort
// transcribed step by step leaves; and every leaf of its recursion is
// sorted as the straight steps sort it.
TEST_P(InsertionLevelTest, QiSortAsStraightTranscription)
{
    long leaves = 0;
    for (const Input& input : WholeSortInputs()) {
        SCOPED_TRACE(input.name);
        const int32_t n = static_cast<int32_t>(input.values.size());
        std::vector<int32_t> expected = input.values;
        StraightQiSort(expected.data(), 0, n);
        GuardedRange room(input.values.size());
        for (bool low : {true, false}) {
            int32_t* const array = low ? room.LowFlush(input.values.size()) : room.HighFlush(input.values.size());
            std::copy(input.values.begin(), input.values.end(), array);
            QiSort(array, 0, n);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), array)) << (low ? "flush below" : "flush above");
        }
        std::vector<int32_t> work = input.values;
        int32_t failures = 0;
        CheckedLeaves(work.data(), 0, n, &leaves, &failures);
        ASSERT_EQ(failures, 0);
        ASSERT_EQ(work, expected);
    }
    Report("QiSort leaves checked one by one", leaves);
}

INSTANTIATE_TEST_SUITE_P(Levels, InsertionLevelTest,
                         ::testing::Values(PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2,
                                           PARTITION_SCAN_AVX512),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(PartitionScanName(info.param));
                         });

}  // namespace
