// The timing commands on the real kernel: memory really held and released,
// the priority class the system really grants, an allocation that really fails.
#include "commands/commands.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "address_space.h"
#include "platform/winapi.h"
#include "recorded_events.h"
#include "support/support.h"
#include "timing_cases.h"

namespace {

constexpr uint64_t BLOCK = 10000000u;

// What this process gets when it asks for real time: the class itself, a
// lesser one (unprivileged Windows grants high), or none (refused: normal).
DWORD GrantedForRealtime()
{
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    const DWORD granted = GetPriorityClass(GetCurrentProcess());
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    return granted;
}

class SystemTimingTest : public ::testing::TestWithParam<TimingCase> {
protected:
    void SetUp() override { RecordedEvents().clear(); }
    void TearDown() override { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
};

// One box: a bare number under the command's caption, shown while the block
// is held and whatever class the system grants for real time is in force;
// afterwards the block is gone and the class is normal. Three times in a
// row, since an allocator may keep a block it has once seen freed.
TEST_P(SystemTimingTest, HoldsBlockAndGrantedClassWhileTheBoxShows)
{
    const DWORD granted = GrantedForRealtime();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "timing " << round);
        RecordedEvents().clear();
        const uint64_t before = AddressSpaceInUse();
        GetParam().run();
        const uint64_t after = AddressSpaceInUse();
        const auto& events = RecordedEvents();
        ASSERT_EQ(events.size(), 1u);
        const Event& shown = events[0];
        EXPECT_EQ(shown.op, Op::Result);
        EXPECT_EQ(shown.caption, GetParam().caption);
        ASSERT_FALSE(shown.text.empty());
        EXPECT_EQ(shown.text.find_first_not_of("0123456789"), std::string::npos) << shown.text;
        EXPECT_TRUE(shown.text == "0" || shown.text[0] != '0') << shown.text;
        EXPECT_STREQ(GetParam().result, shown.text.c_str());
        EXPECT_EQ(shown.priorityClass, granted) << std::hex << shown.priorityClass;
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
        EXPECT_GE(shown.addressSpace, before + BLOCK) << "the block is held while the box shows";
        EXPECT_LT(after, before + BLOCK / 2) << "the block is released before the command returns";
    }
}

// With no room left for the block the allocation really fails: seeded but
// nothing drawn, "Not enough memory", no time written, the class normal.
TEST_P(SystemTimingTest, ReportsWhenTheSystemHasNoRoomForTheBlock)
{
    char before[RESULT_TEXT_SIZE];
    std::memcpy(before, GetParam().result, sizeof before);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);  // granted or not, it ends at normal
    SeedRandom(777u);
    ASSERT_TRUE(ExhaustAddressSpace());
    GetParam().run();
    RestoreAddressSpace();
    const auto& events = RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].op, Op::Result);
    EXPECT_EQ(events[0].text, NO_MEMORY_TEXT);
    EXPECT_EQ(events[0].caption, GetParam().caption);
    EXPECT_EQ(RandomState, TIMING_SEED) << "seeded, but nothing drawn";
    EXPECT_EQ(std::memcmp(before, GetParam().result, sizeof before), 0) << "no time written";
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

INSTANTIATE_TEST_SUITE_P(Commands, SystemTimingTest, ::testing::ValuesIn(TIMING_CASES),
                         CaseName());

}  // namespace
