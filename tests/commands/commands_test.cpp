// The commands on the recording kernel and the traced sort routines: the
// order of every call they make, and what held at each one.
#include "commands/commands.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "platform/winapi.h"
#include "recorded_events.h"
#include "recording_kernel.h"
#include "routine_trace.h"
#include "sorted_list.h"
#include "support/support.h"
#include "timing_cases.h"

namespace {

// The values both timing commands must sort, drawn here from the same seed.
struct Fill {
    // These stay in draw order, to compare with the block at the first clock reading; sorted holds
    // the same numbers for the second reading.
    std::vector<int32_t> values;
    std::vector<int32_t> sorted;
    uint32_t stateAfter;  // RandomState after the last draw
};

// Built on the first call and shared by later ones, since drawing and sorting the whole fill is
// slow. That first call reseeds the generator and moves RandomState, so it must come before a
// test's own SeedRandom.
const Fill& SeededFill()
{
    static const Fill fill = [] {
        Fill f;
        SeedRandom(TIMING_SEED);
        f.values.resize(TIMING_COUNT);
        // One draw per element, in index order; a different order or an extra draw would give
        // other values from the same seed.
        for (int32_t& v : f.values) v = static_cast<int32_t>(Random(TIMING_RANGE));
        f.stateAfter = RandomState;
        f.sorted = f.values;
        // The standard sort gives the expected order independently of the routines under test.
        std::sort(f.sorted.begin(), f.sorted.end());
        return f;
    }();
    return fill;
}

// Countdown(3) gives 3, 2, 1; a start below 1 gives an empty vector.
std::vector<int32_t> Countdown(int32_t from)
{
    std::vector<int32_t> values;
    for (int32_t v = from; v >= 1; --v) values.push_back(v);
    return values;
}

// Reverses Countdown, so CountUp(3) gives 1, 2, 3.
std::vector<int32_t> CountUp(int32_t to)
{
    std::vector<int32_t> values = Countdown(to);
    std::reverse(values.begin(), values.end());
    return values;
}

// Takes 64 bits because Event::flags is that wide. A class outside the list becomes "?", which
// then fails the comparison with the expected line.
const char* ClassName(uint64_t priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return "IDLE";
    case BELOW_NORMAL_PRIORITY_CLASS: return "BELOW_NORMAL";
    case NORMAL_PRIORITY_CLASS: return "NORMAL";
    case ABOVE_NORMAL_PRIORITY_CLASS: return "ABOVE_NORMAL";
    case HIGH_PRIORITY_CLASS: return "HIGH";
    case REALTIME_PRIORITY_CLASS: return "REALTIME";
    }
    return "?";
}

// One line per call, arguments that matter included.
std::string Describe(const Event& e)
{
    // Operations without a case below give their bare name. Handles and clock readings are thus
    // left out of the line, and tests that care about them read the event's fields.
    std::string line = OpName(e.op);
    switch (e.op) {
    case Op::GlobalAlloc:
        // The name appears only when the flags are exactly GMEM_ZEROINIT; with another flag added,
        // the number is printed and the expected line no longer matches.
        return line + "(" + (e.flags == GMEM_ZEROINIT ? "GMEM_ZEROINIT" : std::to_string(e.flags)) + ", " +
               std::to_string(e.bytes) + ")";
    case Op::SetPriorityClass:
        return line + "(" + ClassName(e.flags) + ")";
    case Op::Result:
        return line + "(" + e.text + ", " + e.caption + ")";
    case Op::OutputText:
    case Op::Caption:
        // A nullptr text and an empty one are both stored as an empty string, so the none flag
        // tells them apart: "OutputText(none)" against "OutputText()".
        return line + "(" + (e.none ? "none" : e.text) + ")";
    case Op::StatusPart:
        return line + "(" + std::to_string(e.part) + ", " + (e.none ? "none" : e.text) + ")";
    default:
        return line;
    }
}

// The log as Describe lines in call order, without the skipped kinds. An empty list keeps every
// event, so a test using it also notices stray kernel calls.
std::vector<std::string> Sequence(std::initializer_list<Op> skipped)
{
    std::vector<std::string> lines;
    for (const Event& e : RecordedEvents()) {
        if (std::find(skipped.begin(), skipped.end(), e.op) == skipped.end()) lines.push_back(Describe(e));
    }
    return lines;
}

// Position in the full log of the nth event of a kind, counting from 0. If there is no such event
// the result is the log's size, which is not a valid index, so callers must first establish that
// the event exists.
size_t IndexOf(Op op, size_t nth = 0)
{
    const auto& events = RecordedEvents();
    for (size_t k = 0; k < events.size(); ++k) {
        // The countdown runs only on a matching kind, because && stops before it otherwise. With
        // nth 1, the first match lowers it to 0 and the second match returns.
        if (events[k].op == op && nth-- == 0) return k;
    }
    return events.size();
}

// The log and the kernel state are shared by the whole binary, so they are reset before each test.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRecordingKernel(); }
};

// Each press copies the 48 values afresh, hands them unsorted to QiSort (not
// QuickSort) in one call, and only then shows 1 to 48 joined by ".".
TEST_F(CommandsTest, TestQuickSortSortsAFreshCopyWithQiSortThenShowsIt)
{
    // The first press leaves WorkValues sorted, so it takes a second one to show that the copy is
    // made again.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        ResetRecordingKernel();
        // Depth 0 keeps only calls made from outside the routines; whatever QiSort calls inside
        // itself adds no entry. Watching WorkValues fills before and after with its contents.
        StartRoutineTrace(0, WorkValues, TEST_COUNT);
        TestQuickSort();
        const std::vector<RoutineCall> calls = StopRoutineTrace();
        // Fatal on a mismatch, because the checks below index calls[0]; the message prints the
        // calls that were kept.
        ASSERT_EQ(calls.size(), 1u) << CallTree(calls);
        EXPECT_STREQ(RoutineName(calls[0].routine), "QiSort");
        EXPECT_EQ(calls[0].before, Countdown(48));
        EXPECT_EQ(calls[0].after, CountUp(48));
        const auto& events = RecordedEvents();
        ASSERT_EQ(events.size(), 1u) << "nothing but the pane, and no kernel call";
        EXPECT_EQ(Describe(events[0]), "OutputText(" + SortedListText() + ")");
        // Nine one-digit numbers and 39 two-digit ones make 9 + 78 = 87 digits, and the 47 dots
        // between 48 numbers bring it to 134.
        EXPECT_EQ(events[0].text.size(), 134u);
        EXPECT_EQ(events[0].routineCalls, 1u) << "shown after the sort";
    }
    // The source array must still be unsorted, or the next press would have nothing to sort.
    EXPECT_EQ(std::vector<int32_t>(TestValues, TestValues + TEST_COUNT), Countdown(48));
    EXPECT_STREQ(NumberText, "48");
}

class TimingOrderTest : public ::testing::TestWithParam<std::tuple<TimingCase, RealtimeGrant>> {
protected:
    void SetUp() override
    {
        // Built here so that its draws cannot disturb the generator after the test has seeded it.
        SeededFill();
        ResetRecordingKernel();
    }
};

// Allocation, fill, raise, first tick, the sort alone, second tick, the box
// (block held, priority still raised), release, normal class: in that order,
// however the system answers the request for real time.
TEST_P(TimingOrderTest, RunsEachStepInOrder)
{
    const TimingCase& timing = std::get<0>(GetParam());
    const RealtimeGrant grant = std::get<1>(GetParam());
    // The class held once real time has been requested. A refusal leaves the starting class, so
    // BELOW_NORMAL is what the events then show.
    const uint32_t raised = grant == RealtimeGrant::Granted       ? REALTIME_PRIORITY_CLASS
                            : grant == RealtimeGrant::HighInstead ? HIGH_PRIORITY_CLASS
                                                                  : BELOW_NORMAL_PRIORITY_CLASS;
    SetRealtimeGrant(grant);
    SetKernelPriorityClass(BELOW_NORMAL_PRIORITY_CLASS);  // normal at the end whatever it was
    // The readings lie on both sides of the 32-bit wrap: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32,
    // hence the "32" expected below.
    SetTicks({0xFFFFFFF0u, 0x10u});
    // The command has to seed for itself, whatever state it finds: the values compared below are
    // the ones drawn from TIMING_SEED.
    SeedRandom(12345u);
    // Nothing is watched, since the block's address is not known before the run. Its contents come
    // from the copies that the GetTickCount events carry.
    StartRoutineTrace(0);
    timing.run();
    const std::vector<RoutineCall> calls = StopRoutineTrace();

    // 2,500,000 values of 4 bytes make the 10000000 bytes requested.
    const std::vector<std::string> expected = {
        "GlobalAlloc(GMEM_ZEROINIT, 10000000)", "SetPriorityClass(REALTIME)",
        "GetTickCount",              "GetTickCount",
        "Result(32, " + std::string(timing.caption) + ")",
        "GlobalFree",                "SetPriorityClass(NORMAL)"};
    // GetCurrentProcess is skipped because its place among the other calls is left open. The check
    // is fatal so that the IndexOf lookups below are sure to find their events.
    ASSERT_EQ(Sequence({Op::GetCurrentProcess}), expected);
    const auto& events = RecordedEvents();
    const Fill& fill = SeededFill();

    const Event& alloc = events[IndexOf(Op::GlobalAlloc)];
    ASSERT_NE(alloc.result, 0u);
    const Event& raise = events[IndexOf(Op::SetPriorityClass, 0)];
    EXPECT_EQ(raise.randomState, fill.stateAfter) << "raised only after all 2,500,000 draws";

    const size_t first = IndexOf(Op::GetTickCount, 0);
    const size_t second = IndexOf(Op::GetTickCount, 1);
    // These are positions in the full log, so even a GetCurrentProcess call, which the sequence
    // above ignores, would fail here if it fell inside the timed stretch.
    EXPECT_EQ(second, first + 1) << "no call between the two readings";
    EXPECT_EQ(events[first].routineCalls, 0u) << "first reading before the sort";
    // Comparing inside EXPECT_TRUE keeps a failure from printing the vectors.
    EXPECT_TRUE(events[first].block == fill.values) << "first reading after the whole seeded fill";
    EXPECT_EQ(events[first].randomState, fill.stateAfter);
    ASSERT_EQ(calls.size(), 1u) << CallTree(calls);
    EXPECT_STREQ(RoutineName(calls[0].routine), timing.routine);
    EXPECT_EQ(events[second].routineCalls, 1u) << "the sort lies between the readings";
    EXPECT_TRUE(events[second].block == fill.sorted) << "the whole block sorted by the second reading";
    EXPECT_EQ(events[second].randomState, fill.stateAfter) << "no draw between the readings";

    const Event& shown = events[IndexOf(Op::Result)];
    // priorityClass is what the kernel held when the box appeared, not what was asked for. Under a
    // refusal it is still BELOW_NORMAL, which shows that the final change to normal has not
    // happened yet.
    EXPECT_EQ(shown.priorityClass, raised) << "the box shows before the priority drops";
    EXPECT_STREQ(timing.result, "32");
    const Event& release = events[IndexOf(Op::GlobalFree)];
    EXPECT_EQ(release.handle, reinterpret_cast<const void*>(alloc.result)) << "the block obtained";
    // GlobalFree returns null on success, recorded as 0; a block the kernel does not know would
    // come back as itself.
    EXPECT_EQ(release.result, 0u);
    EXPECT_EQ(LiveBlocks(), 0u);
    for (const Event& e : EventsOf({Op::SetPriorityClass})) EXPECT_EQ(e.handle, CurrentProcessHandle());
    EXPECT_EQ(KernelPriorityClass(), static_cast<uint32_t>(NORMAL_PRIORITY_CLASS));
}

// Builds names such as "TimeQuickSort_HighInstead". GoogleTest needs them unique within the suite
// and made of letters, digits and underscores.
std::string TimingGrantName(const ::testing::TestParamInfo<std::tuple<TimingCase, RealtimeGrant>>& info)
{
    const RealtimeGrant grant = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) +
           (grant == RealtimeGrant::Granted       ? "_RealtimeGranted"
            : grant == RealtimeGrant::HighInstead ? "_HighInstead"
                                                  : "_Refused");
}

// Two commands by three answers give six tests.
INSTANTIATE_TEST_SUITE_P(Commands, TimingOrderTest,
                         ::testing::Combine(::testing::ValuesIn(TIMING_CASES),
                                            ::testing::Values(RealtimeGrant::Granted, RealtimeGrant::HighInstead,
                                                              RealtimeGrant::Refused)),
                         TimingGrantName);

// Two clock readings and the text that second minus first, modulo 2^32, must produce.
struct ClockCase {
    const char* name;
    uint32_t first;
    uint32_t second;
    const char* shown;
};

// GoogleTest finds this by argument type and prints the case's name instead of its bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class TimingClockTest : public ::testing::TestWithParam<std::tuple<TimingCase, ClockCase>> {
protected:
    void SetUp() override { ResetRecordingKernel(); }
};

// The time shown is the second reading minus the first as an unsigned 32-bit
// difference: a wrap between them does no harm, and a sort within one tick shows 0.
TEST_P(TimingClockTest, ShowsTheUnsignedDifferenceOfTheReadings)
{
    const TimingCase& timing = std::get<0>(GetParam());
    const ClockCase& clock = std::get<1>(GetParam());
    // The last tick repeats, so without the 777 a needless third reading would return the second
    // value again and leave the result looking right.
    SetTicks({clock.first, clock.second, 777u});
    timing.run();
    EXPECT_EQ(EventsOf({Op::GetTickCount}).size(), 2u);
    const std::vector<Event> shown = EventsOf({Op::Result});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, clock.shown);
    EXPECT_EQ(shown[0].caption, timing.caption);
    EXPECT_STREQ(timing.result, clock.shown);
}

// 1334 - 100 gives 1234; 0 - 0xFFFFFFFF gives 1 modulo 2^32, the smallest step across the wrap.
INSTANTIATE_TEST_SUITE_P(
    Commands, TimingClockTest,
    ::testing::Combine(::testing::ValuesIn(TIMING_CASES),
                       ::testing::Values(ClockCase{"WithinOneTick", 5000u, 5000u, "0"},
                                         ClockCase{"Ordinary", 100u, 1334u, "1234"},
                                         ClockCase{"WrapsBetween", 0xFFFFFFF0u, 0x10u, "32"},
                                         ClockCase{"WrapsToZero", 0xFFFFFFFFu, 0u, "1"})),
    [](const ::testing::TestParamInfo<std::tuple<TimingCase, ClockCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class TimingNoMemoryTest : public ::testing::TestWithParam<TimingCase> {
protected:
    void SetUp() override { ResetRecordingKernel(); }
};

// No block: seeded but nothing drawn, nothing sorted or timed, "Not enough
// memory" under the command's caption, no time written, and the class normal
// at the end.
TEST_P(TimingNoMemoryTest, NeitherFillsNorSortsAndEndsAtNormal)
{
    // The result buffer outlives a test and may hold a time from an earlier one, so it is compared
    // with what it held before the run and not with an empty text.
    char before[RESULT_TEXT_SIZE];
    std::memcpy(before, GetParam().result, sizeof before);
    // Starting away from normal makes the final check depend on the command setting the class
    // itself.
    SetKernelPriorityClass(HIGH_PRIORITY_CLASS);
    SetAllocationsFail(true);
    SeedRandom(777u);
    StartRoutineTrace(0);
    GetParam().run();
    const std::vector<RoutineCall> calls = StopRoutineTrace();
    EXPECT_TRUE(calls.empty()) << CallTree(calls);
    // This relies on SeedRandom storing the seed unchanged in RandomState and on a draw moving it
    // on.
    EXPECT_EQ(RandomState, TIMING_SEED) << "seeded, but nothing drawn";
    EXPECT_TRUE(EventsOf({Op::GetTickCount}).empty());
    const std::vector<Event> shown = EventsOf({Op::Result});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, NO_MEMORY_TEXT);
    EXPECT_EQ(shown[0].caption, GetParam().caption);
    EXPECT_EQ(std::memcmp(before, GetParam().result, sizeof before), 0) << "no time written";
    EXPECT_EQ(KernelPriorityClass(), static_cast<uint32_t>(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(LiveBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, TimingNoMemoryTest, ::testing::ValuesIn(TIMING_CASES),
                         CaseName());

struct DemoCase {
    const char* name;
    void (*run)();
    // The expected log, written in the form Describe gives.
    std::vector<std::string> calls;
};

void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }

class DemonstrationTest : public ::testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override { ResetRecordingKernel(); }
};

// Each demonstration writes its exact texts in its exact order, and nothing else.
TEST_P(DemonstrationTest, WritesExactTextsInOrder)
{
    GetParam().run();
    // Nothing is skipped, so a kernel call would fail the comparison too.
    EXPECT_EQ(Sequence({}), GetParam().calls);
}

// In the Reset case "none" stands for a nullptr text; an empty string would be described
// differently and fail.
INSTANTIATE_TEST_SUITE_P(
    Commands, DemonstrationTest,
    ::testing::Values(
        DemoCase{"Test4", Test4, {"Caption(ID 104)", "StatusPart(3, Test 4)", "OutputText(The 4th button was pressed)"}},
        DemoCase{"Test5", Test5, {"Caption(ID 105)", "StatusPart(4, Test 5)", "OutputText(OK, you pressed button 5)"}},
        DemoCase{"Reset", Reset,
                 {"OutputText(none)", "StatusPart(0, none)", "StatusPart(1, none)", "StatusPart(2, none)",
                  "StatusPart(3, none)", "StatusPart(4, none)", "Caption(Hybrid Quick/Insertion Sort)"}}),
    CaseName());

// Test 5 after Test 4: both status parts keep their texts, the pane only the last.
TEST_F(CommandsTest, LaterDemonstrationOverwritesOnlyItsOwnSurfaces)
{
    Test4();
    Test5();
    std::string caption, pane, parts[5];
    // Replays the log to find what each surface shows at the end: a later text replaces an earlier
    // one. The part number is used directly as an index, so it must lie between 0 and 4.
    for (const Event& e : RecordedEvents()) {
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
