// Every scan Partition can use, forced in turn, against a straight
// one-element-at-a-time transcription of the partition steps.
#include "sort/sort.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guarded_range.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QISORT_POISON(p, bytes) ASAN_POISON_MEMORY_REGION(p, bytes)
#define QISORT_UNPOISON(p, bytes) ASAN_UNPOISON_MEMORY_REGION(p, bytes)
#else
#define QISORT_POISON(p, bytes) ((void)(p), (void)(bytes))
#define QISORT_UNPOISON(p, bytes) ((void)(p), (void)(bytes))
#endif

namespace {

// The partition steps as written, E(k) being position k (one-based).
int32_t ReferencePartition(int32_t* array, int32_t first, int32_t last)
{
    auto E = [array](int32_t k) -> int32_t& { return array[k - 1]; };
    if (first > last - 1) {
        return first;
    }
    const int32_t pivot = E(last);
    int32_t i = first;
    int32_t j = last - 1;
    for (;;) {
        while (E(i) < pivot) {
            ++i;
        }
        while (i <= j && E(j) > pivot) {
            --j;
        }
        if (i > j) {
            break;
        }
        std::swap(E(i), E(j));
        ++i;
        --j;
        if (!(i <= j)) {
            break;
        }
    }
    std::swap(E(i), E(last));
    return i;
}

std::string ValuesText(const std::vector<int32_t>& values)
{
    std::string text;
    for (int32_t v : values) {
        text += std::to_string(v) + " ";
    }
    return text;
}

// Partitions the values as positions offset+1 .. offset+n of a block of
// exactly offset + n elements whose first offset elements are poisoned
// under AddressSanitizer, so a read on either side of the range is caught.
// Expects the arrangement and position of the reference.
void ExpectSameAsReference(const std::vector<int32_t>& values, int32_t offset)
{
    const int32_t n = static_cast<int32_t>(values.size());
    std::vector<int32_t> expected = values;
    const int32_t expectedPosition = ReferencePartition(expected.data(), 1, n);

    std::unique_ptr<int32_t[]> block(new int32_t[static_cast<size_t>(offset + n)]);
    std::copy(values.begin(), values.end(), block.get() + offset);
    QISORT_POISON(block.get(), sizeof(int32_t) * static_cast<size_t>(offset));
    const int32_t position = Partition(block.get(), offset + 1, offset + n);
    QISORT_UNPOISON(block.get(), sizeof(int32_t) * static_cast<size_t>(offset));

    const std::vector<int32_t> got(block.get() + offset, block.get() + offset + n);
    ASSERT_EQ(position - offset, expectedPosition) << "input " << ValuesText(values);
    ASSERT_EQ(got, expected) << "input " << ValuesText(values);
}

// Value generators: each gives a range of n values of one kind.
enum Kind { FULL_RANGE, FEW_DISTINCT, EXTREMES, SORTED_RUN, REVERSED_RUN, KIND_COUNT };

std::vector<int32_t> RandomValues(std::mt19937& engine, Kind kind, int32_t n)
{
    static const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    std::vector<int32_t> values(static_cast<size_t>(n));
    std::uniform_int_distribution<int32_t> full(INT32_MIN, INT32_MAX);
    switch (kind) {
    case FULL_RANGE:
    case SORTED_RUN:
    case REVERSED_RUN:
        for (int32_t& v : values) v = full(engine);
        break;
    case FEW_DISTINCT: {
        // One to eight distinct values: one is all equal.
        const int32_t distinct = std::uniform_int_distribution<int32_t>(1, 8)(engine);
        std::uniform_int_distribution<int32_t> pick(0, distinct - 1);
        for (int32_t& v : values) v = pick(engine);
        break;
    }
    case EXTREMES: {
        std::uniform_int_distribution<int32_t> pick(0, 6);
        for (int32_t& v : values) v = extremes[pick(engine)];
        break;
    }
    case KIND_COUNT:
        break;
    }
    // Ordered runs keep a random pivot at the end, so the scans run long.
    if (kind == SORTED_RUN) std::sort(values.begin(), values.end() - 1);
    if (kind == REVERSED_RUN) std::sort(values.rbegin() + 1, values.rend());
    return values;
}

// The ordered shapes of n values, deterministic.
std::vector<std::vector<int32_t>> OrderedShapes(int32_t n)
{
    std::vector<int32_t> ascending, descending, equal, pipeOrgan, alternating, lowest;
    for (int32_t k = 0; k < n; ++k) {
        ascending.push_back(k);
        descending.push_back(n - k);
        equal.push_back(-7);
        pipeOrgan.push_back(k < n / 2 ? k : n - k);
        alternating.push_back(k % 2 ? INT32_MAX : INT32_MIN);
        lowest.push_back(INT32_MIN);
    }
    return {ascending, descending, equal, pipeOrgan, alternating, lowest};
}

class PartitionScanTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        saved = PartitionScan();
        if (!SetPartitionScan(GetParam())) {
            GTEST_SKIP() << "this processor has no " << PartitionScanName(GetParam()) << " scan";
        }
        ASSERT_EQ(PartitionScan(), GetParam());
    }
    void TearDown() override { SetPartitionScan(saved); }
    int32_t saved = PARTITION_SCAN_PLAIN;
};

// Random ranges of every length from 1 to 64, of every kind of values, each
// in a block of its own exact size.
TEST_P(PartitionScanTest, ShortRandomRangesMatchReference)
{
    std::mt19937 engine(20240601u + static_cast<uint32_t>(GetParam()));
    for (int32_t n = 1; n <= 64; ++n) {
        for (int32_t round = 0; round < 1500; ++round) {
            for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
                ExpectSameAsReference(RandomValues(engine, static_cast<Kind>(kind), n), 0);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The same with the range further into its block, so the scans' lower bound
// is a position above 1.
TEST_P(PartitionScanTest, RangesAfterOtherElementsMatchReference)
{
    std::mt19937 engine(777u + static_cast<uint32_t>(GetParam()));
    std::uniform_int_distribution<int32_t> length(1, 64), offset(1, 9);
    for (int32_t round = 0; round < 40000; ++round) {
        const Kind kind = static_cast<Kind>(round % KIND_COUNT);
        ExpectSameAsReference(RandomValues(engine, kind, length(engine)), offset(engine));
        if (HasFatalFailure()) return;
    }
}

// Ascending, descending, all equal, pipe organ and the 32-bit extremes at
// every short length.
TEST_P(PartitionScanTest, OrderedShortRangesMatchReference)
{
    for (int32_t n = 1; n <= 64; ++n) {
        for (const std::vector<int32_t>& values : OrderedShapes(n)) {
            for (int32_t offset : {0, 3}) {
                ExpectSameAsReference(values, offset);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Long ranges of every kind, at lengths that end anywhere within a block.
TEST_P(PartitionScanTest, LongRangesMatchReference)
{
    std::mt19937 engine(4242u + static_cast<uint32_t>(GetParam()));
    for (int32_t n : {65, 100, 127, 1000, 4099, 65536, 100003}) {
        for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
            ExpectSameAsReference(RandomValues(engine, static_cast<Kind>(kind), n), 0);
            if (HasFatalFailure()) return;
        }
        for (const std::vector<int32_t>& values : OrderedShapes(n)) {
            ExpectSameAsReference(values, 0);
            if (HasFatalFailure()) return;
        }
    }
}

// QiSort's or QuickSort's recursion with each Partition step checked
// against the reference on the same range: the whole sort makes the same
// exchanges in the same order as the one-at-a-time form.
void CheckedSort(int32_t* array, int32_t lo, int32_t hi, int32_t cutoff, int32_t* failures)
{
    if (hi - lo < 1 || *failures > 0) {
        return;
    }
    if (hi - lo < cutoff) {
        InsertionSort(array, lo, hi);
        return;
    }
    std::vector<int32_t> expected(array + lo, array + hi);
    const int32_t expectedPosition = ReferencePartition(expected.data(), 1, hi - lo) + lo;
    const int32_t p = Partition(array, lo + 1, hi);
    if (p != expectedPosition || !std::equal(expected.begin(), expected.end(), array + lo)) {
        ADD_FAILURE() << "partition of [" << lo << ", " << hi << ") differs from the reference";
        ++*failures;
        return;
    }
    CheckedSort(array, lo, p - 1, cutoff, failures);
    CheckedSort(array, p, hi, cutoff, failures);
}

// Every partition of whole sorts (QiSort's cut-off and QuickSort's none)
// agrees with the reference, and QiSort and QuickSort themselves sort.
TEST_P(PartitionScanTest, WholeSortsPartitionAsReference)
{
    std::mt19937 engine(99u + static_cast<uint32_t>(GetParam()));
    struct Input {
        Kind kind;
        int32_t n;
    };
    const Input inputs[] = {{FULL_RANGE, 20000}, {FEW_DISTINCT, 20000}, {EXTREMES, 20000},
                            {FULL_RANGE, 1031},  {FEW_DISTINCT, 517},   {SORTED_RUN, 1500},
                            {REVERSED_RUN, 1500}};
    for (const Input& input : inputs) {
        const std::vector<int32_t> values = RandomValues(engine, input.kind, input.n);
        std::vector<int32_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t cutoff : {INSERTION_CUTOFF, 1}) {
            std::vector<int32_t> work = values;
            int32_t failures = 0;
            CheckedSort(work.data(), 0, input.n, cutoff, &failures);
            ASSERT_EQ(failures, 0) << "kind " << input.kind << " n " << input.n << " cutoff " << cutoff;
            ASSERT_EQ(work, sorted);
        }
        std::vector<int32_t> qi = values, quick = values;
        QiSort(qi.data(), 0, input.n);
        QuickSort(quick.data(), 0, input.n);
        ASSERT_EQ(qi, sorted) << "QiSort, kind " << input.kind;
        ASSERT_EQ(quick, sorted) << "QuickSort, kind " << input.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, PartitionScanTest,
                         ::testing::Values(PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(PartitionScanName(info.param));
                         });

// The choice made at start-up is the widest scan the processor takes.
TEST(PartitionScanChoiceTest, StartsWithTheWidestAvailableScan)
{
    const int32_t chosen = PartitionScan();
    int32_t widest = PARTITION_SCAN_PLAIN;
    for (int32_t scan : {PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2}) {
        if (SetPartitionScan(scan)) widest = scan;
    }
    SetPartitionScan(chosen);
    EXPECT_EQ(chosen, widest);
#if defined(__x86_64__)
    EXPECT_NE(chosen, PARTITION_SCAN_PLAIN) << "every x86-64 processor has SSE2";
#endif
}

// Unknown scans are refused and change nothing; every scan has its name.
TEST(PartitionScanChoiceTest, RefusesUnknownScansAndNamesEach)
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
