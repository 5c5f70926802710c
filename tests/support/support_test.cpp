#include "support/support.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t SEED = 87654321u;
constexpr int32_t DRAWS = 2500000;
constexpr uint32_t RANGE = 5000000u;

// Independent oracle: the same recurrence in 64-bit arithmetic.
uint32_t NextPlain(uint32_t x)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(x) * 16807u) % 2147483647u);
}

// Before any seeding the state is the documented initial seed. Other cases
// seed the generator, so the state is read in a fresh run of this binary
// (gtest's re-executing death-test child), whatever ran before.
TEST(RandomTest, StartsFromInitialSeed)
{
    EXPECT_EQ(INITIAL_SEED, 12345678u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RandomState == INITIAL_SEED ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The first value after seeding is 16807 * seed mod (2^31 - 1), reduced to the range.
TEST(RandomTest, FirstValueAfterSeeding)
{
    SeedRandom(SEED);
    const uint32_t expected = static_cast<uint32_t>((16807ull * SEED) % 2147483647ull);
    EXPECT_EQ(Random(RANGE), expected % RANGE);
    EXPECT_EQ(RandomState, expected);
}

// Schrage's 32-bit steps match 64-bit arithmetic across the first
// non-positive intermediate (draw 152 from this seed) and 2,500,000 draws.
TEST(RandomTest, MatchesPlainArithmeticIncludingTheWrapStep)
{
    uint32_t x = SEED;
    int32_t firstWrap = 0;
    for (int32_t draw = 1; draw <= 200 && firstWrap == 0; ++draw) {
        const int64_t t = 16807 * static_cast<int64_t>(x % 127773u) - 2836 * static_cast<int64_t>(x / 127773u);
        if (t <= 0) firstWrap = draw;
        x = NextPlain(x);
    }
    EXPECT_EQ(firstWrap, 152);

    SeedRandom(SEED);
    uint32_t plain = SEED;
    for (int32_t draw = 1; draw <= DRAWS; ++draw) {
        plain = NextPlain(plain);
        const uint32_t value = Random(RANGE);
        ASSERT_EQ(RandomState, plain) << "draw " << draw;
        ASSERT_EQ(value, plain % RANGE) << "draw " << draw;
        ASSERT_GE(RandomState, 1u);
        ASSERT_LE(RandomState, 2147483646u);
    }
}

// Reseeding replays the sequence: two seeded runs of 2,500,000 draws agree and stay in range.
TEST(RandomTest, ReseedingReplaysTheSequence)
{
    std::string first(DRAWS * sizeof(uint32_t), '\0');
    SeedRandom(SEED);
    for (int32_t k = 0; k < DRAWS; ++k) {
        const uint32_t v = Random(RANGE);
        ASSERT_LT(v, RANGE);
        std::memcpy(&first[k * sizeof(uint32_t)], &v, sizeof v);
    }
    SeedRandom(SEED);
    for (int32_t k = 0; k < DRAWS; ++k) {
        uint32_t v0;
        std::memcpy(&v0, &first[k * sizeof(uint32_t)], sizeof v0);
        ASSERT_EQ(Random(RANGE), v0) << "draw " << k + 1;
    }
}

struct DecimalCase {
    int32_t value;
    const char* text;
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.text; }

class IntToDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

// Exact text and terminator, and nothing written past them.
TEST_P(IntToDecimalTest, WritesExactText)
{
    char out[DECIMAL_TEXT_SIZE + 4];
    std::memset(out, '#', sizeof out);
    IntToDecimal(GetParam().value, out);
    const size_t length = std::strlen(GetParam().text);
    EXPECT_STREQ(out, GetParam().text);
    for (size_t k = length + 1; k < sizeof out; ++k) {
        EXPECT_EQ(out[k], '#') << "byte " << k << " written";
    }
}

INSTANTIATE_TEST_SUITE_P(Values, IntToDecimalTest,
                         ::testing::Values(DecimalCase{0, "0"}, DecimalCase{7, "7"}, DecimalCase{48, "48"},
                                           DecimalCase{-1, "-1"}, DecimalCase{10, "10"},
                                           DecimalCase{1000000, "1000000"}, DecimalCase{-90, "-90"},
                                           DecimalCase{2147483647, "2147483647"},
                                           DecimalCase{INT32_MIN, "-2147483648"}));

// Appending lands on the terminator and returns the start of the destination.
TEST(AppendStringsTest, AppendsAtTheEndAndReturnsTheStart)
{
    char dest[32] = "";
    EXPECT_EQ(AppendStrings(1, dest, "."), dest);
    EXPECT_STREQ(dest, ".");

    std::strcpy(dest, "12");
    EXPECT_EQ(AppendStrings(3, dest, ".", "", "345"), dest);
    EXPECT_STREQ(dest, "12.345");

    std::memset(dest, '#', sizeof dest);
    dest[0] = '\0';
    AppendStrings(1, dest, "ab");
    EXPECT_EQ(std::string(dest, 4), std::string("ab\0#", 4));  // copies the NUL, nothing more
}

}  // namespace
