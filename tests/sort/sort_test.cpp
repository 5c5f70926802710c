#include "sort/sort.h"

#include <algorithm>
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "shapes.h"

namespace {

typedef void (*SortRoutine)(int32_t*, int32_t, int32_t);

struct Routine {
    const char* name;
    SortRoutine sort;
    int32_t largestOrdered;  // largest ordered input (n^2 work, depth n for the quicksorts)
    int32_t largestAny;      // largest input of any shape (n^2 work for insertion sort)
};

void PrintTo(const Routine& routine, std::ostream* os) { *os << routine.name; }

std::vector<int32_t> Sorted(std::vector<int32_t> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Sorts values[lo, hi) inside a copy flanked by guard values and checks that
// the guards and everything outside the range are untouched.
void ExpectSortsRange(SortRoutine sort, const std::vector<int32_t>& values)
{
    constexpr int32_t GUARD = 3;
    std::vector<int32_t> padded(values.size() + 2 * GUARD, INT32_MIN);
    for (int32_t k = 0; k < GUARD; ++k) {
        padded[static_cast<size_t>(k)] = INT32_MAX;  // larger than all: a leak left would show
    }
    std::copy(values.begin(), values.end(), padded.begin() + GUARD);
    const int32_t hi = GUARD + static_cast<int32_t>(values.size());
    sort(padded.data(), GUARD, hi);
    std::vector<int32_t> inside(padded.begin() + GUARD, padded.begin() + hi);
    EXPECT_EQ(inside, Sorted(values));
    for (int32_t k = 0; k < GUARD; ++k) {
        EXPECT_EQ(padded[static_cast<size_t>(k)], INT32_MAX) << "guard before the range at " << k;
        EXPECT_EQ(padded[static_cast<size_t>(hi + k)], INT32_MIN) << "guard after the range at " << k;
    }
}

class SortRoutineTest : public ::testing::TestWithParam<Routine> {};

// Every shape at sizes around the cut-off and well beyond, as std::sort orders them.
TEST_P(SortRoutineTest, AgreesWithStdSortOverShapesAndSizes)
{
    const Routine routine = GetParam();
    const Shape shapes[] = {Shape::Shuffled,  Shape::FewDistinct, Shape::AllEqual,
                            Shape::Ascending, Shape::Descending,  Shape::PipeOrgan};
    const int32_t sizes[] = {0, 1, 2, 3, 14, 15, 16, 17, 31, 32, 33, 100, 1000, 4096, 100000};
    for (Shape shape : shapes) {
        for (int32_t n : sizes) {
            if (n > routine.largestAny || (!IsBenignForQuickSort(shape) && n > routine.largestOrdered)) {
                continue;
            }
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(ShapeName(shape)) + " n=" + std::to_string(n) +
                             " seed=" + std::to_string(seed));
                ExpectSortsRange(routine.sort, MakeShape(shape, n, seed));
            }
        }
    }
}

// Every permutation of up to 8 distinct values, and of multisets with repeats.
TEST_P(SortRoutineTest, SortsEveryPermutationOfSmallInputs)
{
    const std::vector<std::vector<int32_t>> bases = {
        {1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 2, 2, 3, 3, 4}, {-5, 0, 0, 0, 9, 9}};
    for (const auto& base : bases) {
        std::vector<int32_t> p = base;
        do {
            std::vector<int32_t> values = p;
            GetParam().sort(values.data(), 0, static_cast<int32_t>(values.size()));
            ASSERT_EQ(values, base);
        } while (std::next_permutation(p.begin(), p.end()));
    }
}

// Negative values, down to the most negative int32, come before non-negative ones.
TEST_P(SortRoutineTest, OrdersNegativesAndExtremesBySignedValue)
{
    std::vector<int32_t> values = {5, INT32_MIN, -1, INT32_MAX, 0, -2147483647, 1, -1, 0,
                                   INT32_MIN, 7, -100, 2147483646, 3, -3, 4, -4, 8, 9};
    ExpectSortsRange(GetParam().sort, values);
    std::vector<int32_t> copy = values;
    GetParam().sort(copy.data(), 0, static_cast<int32_t>(copy.size()));
    EXPECT_EQ(copy.front(), INT32_MIN);
    EXPECT_EQ(copy.back(), INT32_MAX);
}

// Empty and reversed bounds change nothing.
TEST_P(SortRoutineTest, EmptyAndReversedBoundsAreNoOps)
{
    std::vector<int32_t> values = {3, 2, 1};
    GetParam().sort(values.data(), 2, 2);
    GetParam().sort(values.data(), 3, 0);
    EXPECT_EQ(values, (std::vector<int32_t>{3, 2, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, SortRoutineTest,
    ::testing::Values(Routine{"QuickSort", QuickSort, 4096, 100000}, Routine{"QiSort", QiSort, 4096, 100000},
                      Routine{"InsertionSort", InsertionSort, 4096, 4096}),
    CaseName());

struct PartitionCase {
    const char* name;
    std::vector<int32_t> values;  // positions 1..n
    int32_t first;
    int32_t last;
    std::vector<int32_t> after;
    int32_t pivotPosition;
};

void PrintTo(const PartitionCase& c, std::ostream* os) { *os << c.name; }

class PartitionTest : public ::testing::TestWithParam<PartitionCase> {};

// Exact arrangement and returned one-based position for hand-worked inputs.
TEST_P(PartitionTest, LeavesExactArrangementAndPosition)
{
    PartitionCase c = GetParam();
    const int32_t position = Partition(c.values.data(), c.first, c.last);
    EXPECT_EQ(position, c.pivotPosition);
    EXPECT_EQ(c.values, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartitionTest,
    ::testing::Values(
        PartitionCase{"TwoDescending", {9, 4}, 1, 2, {4, 9}, 1},
        PartitionCase{"TwoAscending", {4, 9}, 1, 2, {4, 9}, 2},
        PartitionCase{"OneElement", {7}, 1, 1, {7}, 1},
        PartitionCase{"OneElementInsideLargerArray", {3, 1, 2}, 2, 2, {3, 1, 2}, 2},
        PartitionCase{"Seven", {5, 3, 8, 1, 9, 2, 7}, 1, 7, {5, 3, 2, 1, 7, 8, 9}, 5},
        PartitionCase{"FourEqual", {6, 6, 6, 6}, 1, 4, {6, 6, 6, 6}, 3},
        PartitionCase{"SubrangeOnly", {100, 3, 1, 2, -100}, 2, 4, {100, 1, 2, 3, -100}, 3},
        PartitionCase{"PivotSmallest", {5, 6, 7, 1}, 1, 4, {1, 6, 7, 5}, 1},
        PartitionCase{"PivotLargest", {5, 6, 7, 9}, 1, 4, {5, 6, 7, 9}, 4}),
    CaseName());

// On every side of the returned position the values are no greater / no less
// than the pivot, for shuffled inputs of many lengths.
TEST(PartitionInvariantTest, SplitsAroundThePivot)
{
    for (int32_t n = 2; n <= 200; ++n) {
        std::vector<int32_t> values = MakeShape(Shape::FewDistinct, n, static_cast<uint32_t>(n));
        const int32_t pivot = values.back();
        const int32_t p = Partition(values.data(), 1, n);
        ASSERT_GE(p, 1);
        ASSERT_LE(p, n);
        ASSERT_EQ(values[static_cast<size_t>(p - 1)], pivot);
        for (int32_t k = 1; k < p; ++k) ASSERT_LE(values[static_cast<size_t>(k - 1)], pivot);
        for (int32_t k = p + 1; k <= n; ++k) ASSERT_GE(values[static_cast<size_t>(k - 1)], pivot);
    }
}

// Equal keys are split near the middle, so runs of them do not degrade to n^2.
TEST(PartitionInvariantTest, SplitsEqualKeysInTheMiddle)
{
    for (int32_t n = 2; n <= 64; ++n) {
        std::vector<int32_t> values(static_cast<size_t>(n), -9);
        EXPECT_EQ(Partition(values.data(), 1, n), n / 2 + 1) << "n=" << n;
    }
    // A million equal keys: with one-sided splits this would take ~5e11 steps.
    std::vector<int32_t> equal(1 << 20, 5);
    QuickSort(equal.data(), 0, static_cast<int32_t>(equal.size()));
    QiSort(equal.data(), 0, static_cast<int32_t>(equal.size()));
    EXPECT_TRUE(std::all_of(equal.begin(), equal.end(), [](int32_t v) { return v == 5; }));
}

// The fixed test list: 48 down to 1 becomes 1 up to 48.
TEST(QiSortTest, SortsTheDescendingTestList)
{
    std::vector<int32_t> values;
    for (int32_t v = 48; v >= 1; --v) values.push_back(v);
    QiSort(values.data(), 0, 48);
    for (int32_t k = 0; k < 48; ++k) EXPECT_EQ(values[static_cast<size_t>(k)], k + 1);
}

// QuickSort and QiSort agree with each other on the same seeded inputs.
TEST(QuickSortsAgreeTest, SameResultOnSameInput)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        for (Shape shape : {Shape::Shuffled, Shape::FewDistinct}) {
            std::vector<int32_t> a = MakeShape(shape, static_cast<int32_t>(seed * 997), seed);
            std::vector<int32_t> b = a;
            QuickSort(a.data(), 0, static_cast<int32_t>(a.size()));
            QiSort(b.data(), 0, static_cast<int32_t>(b.size()));
            ASSERT_EQ(a, b) << ShapeName(shape) << " seed " << seed;
        }
    }
}

}  // namespace
