#include "commands/commands.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "address_space.h"
#include "platform/winapi.h"
#include "recording_output.h"
#include "support/support.h"

namespace {

std::string ExpectedList()
{
    std::string list;
    for (int v = 1; v <= 48; ++v) {
        if (v > 1) list += '.';
        list += std::to_string(v);
    }
    return list;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { RecordedEvents().clear(); }
    void TearDown() override { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
};

// The pane gets 1 to 48 joined by "." (134 characters), the same on a second press.
TEST_F(CommandsTest, TestQuickSortShowsTheSortedListEveryTime)
{
    TestQuickSort();
    TestQuickSort();
    const auto& events = RecordedEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const OutputEvent& e : events) {
        EXPECT_EQ(e.op, Op::OutputText);
        EXPECT_FALSE(e.none);
        EXPECT_EQ(e.text, ExpectedList());
        EXPECT_EQ(e.text.size(), 134u);
    }
    for (int k = 0; k < TEST_COUNT; ++k) {
        EXPECT_EQ(WorkValues[k], k + 1);
        EXPECT_EQ(TestValues[k], 48 - k);
    }
    EXPECT_STREQ(NumberText, "48");
}

struct Step {
    Op op;
    int32_t part;
    const char* text;  // nullptr: emptied
};

struct DemoCase {
    const char* name;
    void (*run)();
    std::vector<Step> steps;
};

void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }

class DemonstrationTest : public ::testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override { RecordedEvents().clear(); }
};

// Each demonstration writes its exact texts in its exact order.
TEST_P(DemonstrationTest, WritesExactTextsInOrder)
{
    GetParam().run();
    const auto& events = RecordedEvents();
    const auto& steps = GetParam().steps;
    ASSERT_EQ(events.size(), steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_EQ(events[k].op, steps[k].op);
        EXPECT_EQ(events[k].part, steps[k].part);
        EXPECT_EQ(events[k].none, steps[k].text == nullptr);
        EXPECT_EQ(events[k].text, steps[k].text ? steps[k].text : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DemonstrationTest,
    ::testing::Values(
        DemoCase{"Test4", Test4,
                 {{Op::Caption, -1, "ID 104"}, {Op::StatusPart, 3, "Test 4"},
                  {Op::OutputText, -1, "The 4th button was pressed"}}},
        DemoCase{"Test5", Test5,
                 {{Op::Caption, -1, "ID 105"}, {Op::StatusPart, 4, "Test 5"},
                  {Op::OutputText, -1, "OK, you pressed button 5"}}},
        DemoCase{"Reset", Reset,
                 {{Op::OutputText, -1, nullptr}, {Op::StatusPart, 0, nullptr}, {Op::StatusPart, 1, nullptr},
                  {Op::StatusPart, 2, nullptr}, {Op::StatusPart, 3, nullptr}, {Op::StatusPart, 4, nullptr},
                  {Op::Caption, -1, "Hybrid Quick/Insertion Sort"}}}),
    [](const ::testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });

struct TimingCase {
    const char* name;
    void (*run)();
    const char* caption;
    const char* result;  // the command's own result buffer
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class TimingTest : public ::testing::TestWithParam<TimingCase> {
protected:
    void SetUp() override { RecordedEvents().clear(); }
    void TearDown() override { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
};

// One message: a bare number under the right caption, shown at raised
// priority while the block is held; afterwards the block is gone and the
// priority is normal.
TEST_P(TimingTest, ShowsBareMillisecondsThenReleasesAndLowers)
{
    const uint64_t before = AddressSpaceInUse();
    GetParam().run();
    const uint64_t after = AddressSpaceInUse();
    const auto& events = RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    const OutputEvent& shown = events[0];
    EXPECT_EQ(shown.op, Op::Result);
    EXPECT_EQ(shown.caption, GetParam().caption);
    ASSERT_FALSE(shown.text.empty());
    EXPECT_EQ(shown.text.find_first_not_of("0123456789"), std::string::npos) << shown.text;
    EXPECT_TRUE(shown.text == "0" || shown.text[0] != '0') << shown.text;
    EXPECT_STREQ(GetParam().result, shown.text.c_str());
    // Windows grants HIGH instead of REALTIME to an unprivileged process.
    EXPECT_TRUE(shown.priorityClass == REALTIME_PRIORITY_CLASS || shown.priorityClass == HIGH_PRIORITY_CLASS)
        << std::hex << shown.priorityClass;
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    constexpr uint64_t BLOCK = 10000000u;
    EXPECT_GE(shown.addressSpace, before + BLOCK) << "the block is held while the box shows";
    EXPECT_LT(after, before + BLOCK / 2) << "the block is released before the command returns";
}

// Both commands seed the same way and draw the same count, so they sort the same data.
TEST_P(TimingTest, DrawsTheSeededSequence)
{
    SeedRandom(12345u);
    GetParam().run();
    const uint32_t stateAfterCommand = RandomState;
    SeedRandom(TIMING_SEED);
    for (int32_t k = 0; k < TIMING_COUNT; ++k) Random(TIMING_RANGE);
    EXPECT_EQ(stateAfterCommand, RandomState);
}

// With no room for the block: no fill, no sort, "Not enough memory" under
// the command's caption, and the priority still ends at normal.
TEST_P(TimingTest, ReportsWhenTheBlockCannotBeObtained)
{
    char before[RESULT_TEXT_SIZE];
    std::memcpy(before, GetParam().result, sizeof before);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SeedRandom(777u);
    ASSERT_TRUE(ExhaustAddressSpace());
    GetParam().run();
    RestoreAddressSpace();
    const auto& events = RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].op, Op::Result);
    EXPECT_EQ(events[0].text, "Not enough memory");
    EXPECT_EQ(events[0].caption, GetParam().caption);
    EXPECT_EQ(RandomState, TIMING_SEED) << "seeded, but nothing drawn";
    EXPECT_EQ(std::memcmp(before, GetParam().result, sizeof before), 0) << "no time written";
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TimingTest,
    ::testing::Values(TimingCase{"TimeQuickSort", TimeQuickSort, "quicksort", QuickSortResult},
                      TimingCase{"TimeQiSort", TimeQiSort, "qisort", QiSortResult}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// Test 5 after Test 4: both status parts keep their texts, the pane only the last.
TEST_F(CommandsTest, LaterDemonstrationOverwritesOnlyItsOwnSurfaces)
{
    Test4();
    Test5();
    std::string caption, pane, parts[5];
    for (const OutputEvent& e : RecordedEvents()) {
        if (e.op == Op::Caption) caption = e.text;
        if (e.op == Op::OutputText) pane = e.text;
        if (e.op == Op::StatusPart) parts[e.part] = e.text;
    }
    EXPECT_EQ(caption, "ID 105");
    EXPECT_EQ(pane, "OK, you pressed button 5");
    EXPECT_EQ(parts[3], "Test 4");
    EXPECT_EQ(parts[4], "Test 5");
}

}  // namespace
