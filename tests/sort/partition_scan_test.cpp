// Every level Partition can use, forced in turn, against a straight
// transcription of the partition steps: the same arrangement and the same
// position on every range, each range flush against pages that fault on
// any access, and whole sorts of the timing data checked call by call.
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
#include "straight_sort.h"
#include "support/support.h"

namespace {

// Sanitized and unoptimized builds run the same cases a tenth as often.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int32_t SCALE = 1;
#else
constexpr int32_t SCALE = 10;
#endif

std::string ValuesText(const int32_t* values, int32_t n)
{
    std::string text;
    for (int32_t k = 0; k < n && k < 80; ++k) {
        text += std::to_string(values[k]) + " ";
    }
    return n > 80 ? text + "..." : text;
}

class LevelTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        saved_ = PartitionScan();
        if (!SetPartitionScan(GetParam())) {
            GTEST_SKIP() << "this processor or system has no " << PartitionScanName(GetParam()) << " level";
        }
        ASSERT_EQ(PartitionScan(), GetParam());
    }
    void TearDown() override { SetPartitionScan(saved_); }

private:
    int32_t saved_ = PARTITION_SCAN_PLAIN;
};

// How many different keys a range holds.
enum Keys { ONE_KEY, TWO_KEYS, THREE_KEYS, EIGHT_KEYS, MANY_KEYS, DISTINCT_KEYS, KEYS_COUNT };
// How they are ordered.
// HALVES puts the upper half, shuffled, before the lower half, shuffled,
// and the lower half's largest last: every position is a stop for its side,
// so whole blocks are exchanged as reversals, of values that differ.
enum Order { RANDOM, ASCENDING, DESCENDING, PIPE_ORGAN, SORTED_SWAPPED, HALVES, ORDER_COUNT };
// Which one ends the range, as the pivot.
enum PivotChoice { AS_ORDERED, PIVOT_MINIMUM, PIVOT_MAXIMUM, PIVOT_COUNT };

// n values of the given kind. The extremes of int32_t are among the few
// keys and mixed into the many, so signed compares are seen at both ends.
std::vector<int32_t> MakeRange(std::mt19937& rng, int32_t n, Keys keys, Order order, PivotChoice pivot)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    auto below = [&rng](int32_t bound) { return std::uniform_int_distribution<int32_t>(0, bound - 1)(rng); };
    static const int32_t few[] = {INT32_MIN, -5, 0, 7, 8, 1000, INT32_MAX - 1, INT32_MAX};
    const int32_t shift = below(8);
    switch (keys) {
    case ONE_KEY:
    case TWO_KEYS:
    case THREE_KEYS:
    case EIGHT_KEYS: {
        const int32_t count = keys == ONE_KEY ? 1 : keys == TWO_KEYS ? 2 : keys == THREE_KEYS ? 3 : 8;
        for (int32_t& x : v) x = few[(below(count) + shift) % 8];
        break;
    }
    case MANY_KEYS:
        for (int32_t& x : v) {
            const int32_t r = below(64);
            x = r == 0 ? INT32_MIN : r == 1 ? INT32_MAX : below(std::max(2, n / 3)) - n / 6;
        }
        break;
    case DISTINCT_KEYS:
        for (int32_t k = 0; k < n; ++k) v[static_cast<size_t>(k)] = INT32_MIN + k * 65537 + shift;
        std::shuffle(v.begin(), v.end(), rng);
        break;
    case KEYS_COUNT:
        break;
    }
    switch (order) {
    case RANDOM:
        break;
    case ASCENDING:
        std::sort(v.begin(), v.end());
        break;
    case DESCENDING:
        std::sort(v.rbegin(), v.rend());
        break;
    case PIPE_ORGAN: {
        // The even ranks rising, then the odd ones falling.
        std::sort(v.begin(), v.end());
        std::vector<int32_t> organ;
        for (int32_t k = 0; k < n; k += 2) organ.push_back(v[static_cast<size_t>(k)]);
        for (int32_t k = n % 2 == 0 ? n - 1 : n - 2; k >= 1; k -= 2) organ.push_back(v[static_cast<size_t>(k)]);
        v = organ;
        break;
    }
    case SORTED_SWAPPED:
        std::sort(v.begin(), v.end());
        for (int32_t k = 0; k < std::max(1, n / 100); ++k) std::swap(v[static_cast<size_t>(below(n))], v[static_cast<size_t>(below(n))]);
        break;
    case HALVES: {
        std::sort(v.begin(), v.end());
        const auto middle = v.begin() + (n + 1) / 2;
        std::rotate(v.begin(), middle, v.end());
        const auto lower = v.begin() + n / 2;
        std::shuffle(v.begin(), lower, rng);
        std::shuffle(lower, v.end(), rng);
        std::iter_swap(std::max_element(lower, v.end()), v.end() - 1);
        break;
    }
    case ORDER_COUNT:
        break;
    }
    if (pivot == PIVOT_MINIMUM) std::iter_swap(std::min_element(v.begin(), v.end()), v.end() - 1);
    if (pivot == PIVOT_MAXIMUM) std::iter_swap(std::max_element(v.begin(), v.end()), v.end() - 1);
    return v;
}

// Where a range goes in the guarded room: flush against the page below it,
// flush against the page above it, or inside a larger array, margin
// elements from either end, the margins holding the pivot (a stop for both
// scans, so a scan that strays out changes what it exchanges).
struct Placement {
    bool high;
    int32_t margin;
};

// Partitions values placed as told and compares arrangement, position and
// margins with the reference. Returns a description of the first
// difference, or an empty string.
std::string CheckPartition(const GuardedRange& room, const std::vector<int32_t>& values, Placement at)
{
    const int32_t n = static_cast<int32_t>(values.size());
    const int32_t total = n + 2 * at.margin;
    int32_t* const block = at.high ? room.HighFlush(static_cast<size_t>(total)) : room.LowFlush(static_cast<size_t>(total));
    const int32_t pivot = values.back();
    std::fill(block, block + at.margin, pivot);
    std::copy(values.begin(), values.end(), block + at.margin);
    std::fill(block + at.margin + n, block + total, pivot);

    std::vector<int32_t> expected = values;
    const int32_t expectedPosition = StraightPartition(expected.data(), 1, n) + at.margin;
    const int32_t position = Partition(block, at.margin + 1, at.margin + n);

    std::string why;
    if (position != expectedPosition) {
        why = "position " + std::to_string(position - at.margin) + ", not " + std::to_string(expectedPosition - at.margin);
    } else if (!std::equal(expected.begin(), expected.end(), block + at.margin)) {
        why = "arrangement differs";
    } else if (std::count(block, block + at.margin, pivot) != at.margin ||
               std::count(block + at.margin + n, block + total, pivot) != at.margin) {
        why = "an element outside the range changed";
    }
    if (!why.empty()) {
        why += " (n " + std::to_string(n) + ", margin " + std::to_string(at.margin) + (at.high ? ", high" : ", low") +
               ") on " + ValuesText(values.data(), n);
    }
    return why;
}

// Lengths: every one up to a little past two chunks of the 64-bit mask
// (one chunk in the 32-bit build), then a few on either side of every
// width the forms change at (chunks of 32 and 64, blocks of 256, the
// 512 above which ranges go block by block) and of a few thousand.
std::vector<int32_t> Lengths()
{
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 140; ++n) lengths.push_back(n);
    for (int32_t width : {160, 192, 255, 256, 257, 320, 383, 384, 511, 512, 513, 514, 515, 640, 767, 768, 769,
                          1023, 1024, 1025, 1279, 1280, 1536, 2047, 2048, 2049, 3071, 4096, 4099}) {
        for (int32_t d = -2; d <= 2; ++d) {
            if (std::find(lengths.begin(), lengths.end(), width + d) == lengths.end()) lengths.push_back(width + d);
        }
    }
    return lengths;
}

// Every kind of range at every length, the placements in turn; short
// ranges many times over, since most of their cases are random.
TEST_P(LevelTest, EveryRangeMatchesTheStraightSteps)
{
    GuardedRange room(4200);
    std::mt19937 rng(20261225u + static_cast<uint32_t>(GetParam()));
    int64_t ranges = 0;
    int32_t placement = 0;
    for (int32_t n : Lengths()) {
        const int32_t rounds = n <= 140 ? 7 * SCALE : n <= 1024 ? (SCALE + 2) / 3 : 1;
        for (int32_t round = 0; round < rounds; ++round) {
            for (int32_t keys = 0; keys < KEYS_COUNT; ++keys) {
                for (int32_t order = 0; order < ORDER_COUNT; ++order) {
                    for (int32_t pivot = 0; pivot < PIVOT_COUNT; ++pivot) {
                        const std::vector<int32_t> values = MakeRange(rng, n, static_cast<Keys>(keys),
                                                                      static_cast<Order>(order), static_cast<PivotChoice>(pivot));
                        ++placement;
                        const Placement at = {placement % 2 == 1, placement % 3 == 0 ? 0 : 1 + placement % 17};
                        const std::string why = CheckPartition(room, values, at);
                        ASSERT_TRUE(why.empty()) << why;
                        ++ranges;
                    }
                }
            }
        }
    }
    std::printf("[ %s ] %lld ranges of %zu lengths, 1 to %d\n", PartitionScanName(GetParam()),
                static_cast<long long>(ranges), Lengths().size(), Lengths().back());
}

// The straight recursion of QiSort (cut-off 16) or QuickSort (cut-off 1),
// with each of its calls made to the library's Partition and InsertionSort
// and checked against the straight steps on the same range before the
// recursion goes on: the library makes, call for call, the same changes.
struct CallCheck {
    int32_t* array;
    int32_t cutoff;
    int64_t partitions;
    int64_t insertions;
    std::string failure;
};

void CheckedSort(CallCheck& c, int32_t lo, int32_t hi)
{
    if (hi - lo < 1 || !c.failure.empty()) {
        return;
    }
    std::vector<int32_t> expected(c.array + lo, c.array + hi);
    if (hi - lo < c.cutoff) {
        StraightInsertionSort(expected.data(), 0, hi - lo);
        InsertionSort(c.array, lo, hi);
        ++c.insertions;
        if (!std::equal(expected.begin(), expected.end(), c.array + lo)) {
            c.failure = "InsertionSort of [" + std::to_string(lo) + ", " + std::to_string(hi) + ") differs";
        }
        return;
    }
    const int32_t expectedPosition = StraightPartition(expected.data(), 1, hi - lo) + lo;
    const int32_t p = Partition(c.array, lo + 1, hi);
    ++c.partitions;
    if (p != expectedPosition || !std::equal(expected.begin(), expected.end(), c.array + lo)) {
        c.failure = "Partition of [" + std::to_string(lo) + ", " + std::to_string(hi) + ") differs";
        return;
    }
    CheckedSort(c, lo, p - 1);
    CheckedSort(c, p, hi);
}

// The commands' timing data: 2,500,000 values from the seeded generator
// (the first 200,000 in sanitized and unoptimized builds).
std::vector<int32_t> TimingData()
{
    const int32_t n = SCALE == 10 ? TIMING_COUNT : 200000;
    std::vector<int32_t> values(static_cast<size_t>(n));
    SeedRandom(TIMING_SEED);
    for (int32_t& v : values) v = static_cast<int32_t>(Random(TIMING_RANGE));
    return values;
}

// QiSort's and QuickSort's every call on the timing data.
TEST_P(LevelTest, WholeSortsOfTheTimingDataCallByCall)
{
    const std::vector<int32_t> values = TimingData();
    std::vector<int32_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t cutoff : {INSERTION_CUTOFF, 1}) {
        std::vector<int32_t> work = values;
        CallCheck c = {work.data(), cutoff, 0, 0, ""};
        CheckedSort(c, 0, static_cast<int32_t>(work.size()));
        ASSERT_EQ(c.failure, "") << (cutoff == 1 ? "QuickSort" : "QiSort");
        ASSERT_TRUE(work == sorted);
        std::printf("[ %s ] %s: %lld partitions, %lld insertion sorts checked\n", PartitionScanName(GetParam()),
                    cutoff == 1 ? "QuickSort" : "QiSort", static_cast<long long>(c.partitions),
                    static_cast<long long>(c.insertions));
    }
    std::vector<int32_t> qi = values, quick = values;
    QiSort(qi.data(), 0, static_cast<int32_t>(qi.size()));
    QuickSort(quick.data(), 0, static_cast<int32_t>(quick.size()));
    EXPECT_TRUE(qi == sorted) << "QiSort";
    EXPECT_TRUE(quick == sorted) << "QuickSort";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2,
                                           PARTITION_SCAN_AVX512),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(PartitionScanName(info.param));
                         });

// The choice made at start-up is the widest level the processor and system
// take.
TEST(LevelChoiceTest, StartsWithTheWidestAvailableLevel)
{
    const int32_t chosen = PartitionScan();
    int32_t widest = PARTITION_SCAN_PLAIN;
    for (int32_t scan : {PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2, PARTITION_SCAN_AVX512}) {
        if (SetPartitionScan(scan)) widest = scan;
    }
    SetPartitionScan(chosen);
    EXPECT_EQ(chosen, widest);
#if defined(__x86_64__)
    EXPECT_NE(chosen, PARTITION_SCAN_PLAIN) << "every x86-64 processor has SSE2";
#endif
}

// Unknown levels are refused and change nothing; every level has its name.
TEST(LevelChoiceTest, RefusesUnknownLevelsAndNamesEach)
{
    const int32_t chosen = PartitionScan();
    EXPECT_EQ(SetPartitionScan(-1), 0);
    EXPECT_EQ(SetPartitionScan(PARTITION_SCAN_AVX512 + 1), 0);
    EXPECT_EQ(PartitionScan(), chosen);
    EXPECT_EQ(SetPartitionScan(PARTITION_SCAN_PLAIN), 1);
    EXPECT_EQ(PartitionScan(), PARTITION_SCAN_PLAIN);
    SetPartitionScan(chosen);
    EXPECT_STREQ(PartitionScanName(PARTITION_SCAN_PLAIN), "plain");
    EXPECT_STREQ(PartitionScanName(PARTITION_SCAN_SSE2), "sse2");
    EXPECT_STREQ(PartitionScanName(PARTITION_SCAN_AVX2), "avx2");
    EXPECT_STREQ(PartitionScanName(PARTITION_SCAN_AVX512), "avx512");
    EXPECT_STREQ(PartitionScanName(7), "?");
}

// The guard itself: the element just before a low-flush range and the one
// just after a high-flush range fault, and the range itself is usable.
TEST(GuardedRangeDeathTest, TouchingOneElementOutsideFaults)
{
    GuardedRange room(3000);
    for (size_t n : {size_t(1), room.Capacity()}) {
        volatile int32_t* low = room.LowFlush(n);
        volatile int32_t* high = room.HighFlush(n);
        low[0] = 1;
        low[n - 1] = 2;
        high[0] = 3;
        high[n - 1] = 4;
        EXPECT_EQ(high[n - 1], 4);
        EXPECT_EQ(high[0], n == 1 ? 4 : 3);
        EXPECT_DEATH(low[-1] = 0, "");
        EXPECT_DEATH((void)high[n], "");
    }
}

}  // namespace
