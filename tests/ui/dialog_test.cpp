// The live dialog, seen and worked only through the Windows API: each test
// runs the real modal dialog and acts from timers inside its loop.
#include <array>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "platform/winapi.h"
#include "scenario.h"
#include "sorted_list.h"

namespace {

const char TITLE[] = "Hybrid Quick/Insertion Sort";
constexpr int STATUS_ID = 110;
constexpr int PANE_ID = 111;
constexpr int PARTS = 5;

// What a person sees: the caption, the pane and the five status parts.
struct Surface {
    std::string caption;
    std::string pane;
    std::array<std::string, PARTS> parts;

    bool operator==(const Surface& other) const
    {
        return caption == other.caption && pane == other.pane && parts == other.parts;
    }
};

void PrintTo(const Surface& s, std::ostream* os)
{
    *os << "caption \"" << s.caption << "\", pane \"" << s.pane << "\", parts";
    for (const std::string& part : s.parts) *os << " \"" << part << "\"";
}

Surface ReadSurface(HWND dialog)
{
    Surface s;
    s.caption = WindowText(dialog);
    s.pane = WindowText(GetDlgItem(dialog, PANE_ID));
    for (int part = 0; part < PARTS; ++part) s.parts[part] = StatusText(GetDlgItem(dialog, STATUS_ID), part);
    return s;
}

const Surface START = {TITLE, "", {}};

void Click(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    SendMessageA(button, BM_CLICK, 0, 0);
}

// A key as the keyboard delivers it, to whatever has the focus.
Step Key(WPARAM vk)
{
    return [vk](HWND) {
        HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, vk, 1);
        PostMessageA(focus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    };
}

RECT DialogUnitsToPixels(HWND dialog, LONG left, LONG top, LONG right, LONG bottom)
{
    RECT r = {left, top, right, bottom};
    MapDialogRect(dialog, &r);
    return r;
}

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// ---- start-up ---------------------------------------------------------

// The caption and the information icon are set once the dialog shows.
TEST(StartUpTest, CaptionAndIcon)
{
    std::string caption;
    LRESULT icon = 0;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        caption = WindowText(dialog);
        icon = SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_EQ(caption, TITLE);
    HICON information = LoadIconA(nullptr, IDI_INFORMATION);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(icon, reinterpret_cast<LRESULT>(information));
}

// Five parts with right edges 100, 200, 300, 400 and the rest, all empty.
TEST(StartUpTest, StatusBarHasFiveEmptyParts)
{
    LRESULT count = 0;
    std::array<int, PARTS + 1> edges;
    edges.fill(12345);
    Surface seen;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        count = SendMessageA(GetDlgItem(dialog, STATUS_ID), SB_GETPARTS, edges.size(),
                             reinterpret_cast<LPARAM>(edges.data()));
        seen = ReadSurface(dialog);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_EQ(count, PARTS);
    EXPECT_EQ(std::vector<int>(edges.begin(), edges.begin() + PARTS), (std::vector<int>{100, 200, 300, 400, -1}));
    EXPECT_EQ(edges[PARTS], 12345) << "no sixth part written";
    EXPECT_EQ(seen.parts, START.parts);
}

// The pane starts empty and uses the stock fixed-pitch font.
TEST(StartUpTest, PaneIsEmptyInTheFixedFont)
{
    std::string pane = "unread";
    LRESULT font = 0;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        HWND output = GetDlgItem(dialog, PANE_ID);
        pane = WindowText(output);
        font = SendMessageA(output, WM_GETFONT, 0, 0);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_EQ(pane, "");
    HGDIOBJ fixed = GetStockObject(ANSI_FIXED_FONT);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(font, reinterpret_cast<LRESULT>(fixed));
}

// The keyboard focus starts on "Test quicksort", the first tab stop.
TEST(StartUpTest, FocusOnTestQuicksort)
{
    HWND focus = nullptr;
    HWND first = nullptr;
    LRESULT state = 0;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        focus = GetFocus();
        first = GetDlgItem(dialog, 101);
        state = SendMessageA(first, BM_GETSTATE, 0, 0);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(focus, first);
    EXPECT_TRUE(state & BST_FOCUS) << std::hex << state;
}

// The template asks for no border or caption, so the dialog manager sizes
// the whole window, the caption the system adds included, at the template's
// 250 x 106 units; the window is centred on the screen.
TEST(StartUpTest, SizedFromTheTemplateAndCentred)
{
    RECT window = {}, expected = {};
    bool visible = false;
    int screenWidth = 0, screenHeight = 0;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        visible = IsWindowVisible(dialog);
        GetWindowRect(dialog, &window);
        expected = DialogUnitsToPixels(dialog, 0, 0, 250, 106);
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_TRUE(visible);
    EXPECT_EQ(window.right - window.left, expected.right) << Describe(window);
    EXPECT_EQ(window.bottom - window.top, expected.bottom) << Describe(window);
    ASSERT_GT(screenWidth, 0);
    EXPECT_LE(std::abs((window.left + window.right) - screenWidth), 2) << Describe(window);
    EXPECT_LE(std::abs((window.top + window.bottom) - screenHeight), 2) << Describe(window);
}

// ---- controls ---------------------------------------------------------

struct Control {
    int id;
    const char* className;
    const char* title;
    DWORD style;
    LONG x, y, cx, cy;  // dialog units
};

void PrintTo(const Control& c, std::ostream* os) { *os << "id " << c.id; }

const Control CONTROLS[] = {
    {101, "Button", "Test quicksort", 0x50010000, 5, 5, 50, 13},
    {102, "Button", "Time quicksort", 0x50010000, 5, 20, 50, 13},
    {103, "Button", "Time qisort", 0x50010000, 5, 35, 50, 13},
    {104, "Button", "Test 4", 0x50010000, 5, 50, 50, 13},
    {105, "Button", "Test 5", 0x50010000, 5, 65, 50, 13},
    {106, "Button", "Reset", 0x50010000, 60, 65, 50, 13},
    {IDCANCEL, "Button", "Close", 0x50010000, 192, 65, 50, 13},
    {PANE_ID, "Edit", "", 0x50A11004, 60, 5, 182, 58},
};

bool SameClass(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    }
    return true;
}

class ControlTest : public ::testing::TestWithParam<Control> {};

// Each control has its class, title and template styles, and sits where its
// template entry says: position and size each converted with MapDialogRect,
// as the dialog manager converts them.
TEST_P(ControlTest, MatchesItsTemplateEntry)
{
    const Control& want = GetParam();
    std::string className, title;
    DWORD style = 0, exStyle = 0;
    RECT placed = {}, origin = {}, size = {};
    bool found = false;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        HWND control = GetDlgItem(dialog, want.id);
        found = control != nullptr && GetParent(control) == dialog;
        className = ClassName(control);
        title = WindowText(control);
        style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        exStyle = static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE));
        placed = ClientRectOfChild(dialog, control);
        origin = DialogUnitsToPixels(dialog, want.x, want.y, want.x, want.y);
        size = DialogUnitsToPixels(dialog, 0, 0, want.cx, want.cy);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    ASSERT_TRUE(found);
    EXPECT_TRUE(SameClass(className, want.className)) << className;
    EXPECT_EQ(title, want.title);
    // The dialog manager turns an edit control's WS_BORDER into WS_EX_CLIENTEDGE.
    const DWORD shown = style | ((exStyle & WS_EX_CLIENTEDGE) != 0 ? WS_BORDER : 0);
    EXPECT_EQ(shown & want.style, want.style) << std::hex << "style " << style << " ex " << exStyle;
    EXPECT_EQ(placed.left, origin.left);
    EXPECT_EQ(placed.top, origin.top);
    EXPECT_EQ(placed.right - placed.left, size.right) << Describe(placed);
    EXPECT_EQ(placed.bottom - placed.top, size.bottom) << Describe(placed);
}

INSTANTIATE_TEST_SUITE_P(Template, ControlTest, ::testing::ValuesIn(CONTROLS),
                         [](const ::testing::TestParamInfo<Control>& info) {
                             return "Id" + std::to_string(info.param.id);
                         });

// The status bar ignores its 0,0,0,0 entry and lies along the bottom edge,
// as wide as the client area.
TEST(StatusBarTest, LiesAlongTheBottom)
{
    RECT client = {}, bar = {};
    std::string className;
    DWORD style = 0;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        HWND status = GetDlgItem(dialog, STATUS_ID);
        className = ClassName(status);
        style = static_cast<DWORD>(GetWindowLongA(status, GWL_STYLE));
        GetClientRect(dialog, &client);
        bar = ClientRectOfChild(dialog, status);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_TRUE(SameClass(className, "msctls_statusbar32")) << className;
    EXPECT_EQ(style & 0x50000000u, 0x50000000u) << std::hex << style;
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_GT(bar.bottom - bar.top, 0);
    EXPECT_LT(bar.bottom - bar.top, client.bottom / 3) << Describe(bar);
}

// ---- the etched frame -------------------------------------------------

// An etched edge is a shadow line outside a highlight line at the top and
// left, and a shadow line inside a highlight line at the bottom and right;
// the bottom one sits directly on the status bar.
TEST(FrameTest, EtchedFrameEndsAtTheStatusBar)
{
    struct Sample {
        const char* where;
        int x, y;
        int color;
    };
    std::vector<Sample> samples;
    std::vector<COLORREF> seen;
    std::array<COLORREF, 3> colors = {};
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        RECT client = {};
        GetClientRect(dialog, &client);
        const RECT bar = ClientRectOfChild(dialog, GetDlgItem(dialog, STATUS_ID));
        const RECT reset = ClientRectOfChild(dialog, GetDlgItem(dialog, 106));
        const RECT close = ClientRectOfChild(dialog, GetDlgItem(dialog, IDCANCEL));
        const RECT pane = ClientRectOfChild(dialog, GetDlgItem(dialog, PANE_ID));
        const int x = (reset.right + close.left) / 2;  // no control above or below
        const int y = (pane.top + pane.bottom) / 2;
        const int w = client.right, top = bar.top;
        samples = {
            {"top outer", x, 0, COLOR_BTNSHADOW},       {"top inner", x, 1, COLOR_BTNHIGHLIGHT},
            {"left outer", 0, y, COLOR_BTNSHADOW},      {"left inner", 1, y, COLOR_BTNHIGHLIGHT},
            {"right outer", w - 1, y, COLOR_BTNHIGHLIGHT}, {"right inner", w - 2, y, COLOR_BTNSHADOW},
            {"bottom outer", x, top - 1, COLOR_BTNHIGHLIGHT}, {"bottom inner", x, top - 2, COLOR_BTNSHADOW},
            {"inside", x, top - 3, COLOR_BTNFACE},
        };
        colors = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE)};
        UpdateWindow(dialog);
        HDC dc = GetDC(dialog);
        for (const Sample& s : samples) seen.push_back(GetPixel(dc, s.x, s.y));
        ReleaseDC(dialog, dc);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    ASSERT_EQ(seen.size(), samples.size());
    ASSERT_NE(colors[0], colors[1]) << "shadow and highlight must differ to tell the lines apart";
    for (size_t k = 0; k < samples.size(); ++k) {
        const Sample& s = samples[k];
        const COLORREF want = GetSysColor(s.color);
        EXPECT_EQ(seen[k], want) << s.where << " at " << s.x << "," << s.y << std::hex << ": 0x" << seen[k]
                                 << ", want 0x" << want;
    }
}

// ---- buttons ----------------------------------------------------------

struct ClickCase {
    const char* name;
    std::vector<int> clicks;
    Surface after;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonTest : public ::testing::TestWithParam<ClickCase> {};

// Clicked one after another, the buttons leave exactly this on screen.
TEST_P(ButtonTest, ClicksLeaveThisSurface)
{
    Surface seen;
    std::vector<Step> steps;
    for (int id : GetParam().clicks) steps.push_back([id](HWND dialog) { Click(dialog, id); });
    steps.push_back([&](HWND dialog) { seen = ReadSurface(dialog); });
    EXPECT_EQ(RunScenario(steps), LEFT_OPEN);
    EXPECT_EQ(seen, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ButtonTest,
    ::testing::Values(
        ClickCase{"TestQuicksort", {101}, {TITLE, SortedListText(), {}}},
        ClickCase{"Test4", {104}, {"ID 104", "The 4th button was pressed", {"", "", "", "Test 4", ""}}},
        ClickCase{"Test5", {105}, {"ID 105", "OK, you pressed button 5", {"", "", "", "", "Test 5"}}},
        ClickCase{"Test4ThenTest5", {104, 105}, {"ID 105", "OK, you pressed button 5", {"", "", "", "Test 4", "Test 5"}}},
        ClickCase{"Test5ThenTestQuicksort", {105, 101}, {"ID 105", SortedListText(), {"", "", "", "", "Test 5"}}},
        ClickCase{"ResetAfterAll", {104, 105, 101, 106}, START},
        ClickCase{"ResetAtStart", {106}, START}),
    CaseName());

// The sorted list is exactly 134 characters, and a second press shows it again.
TEST(TestQuicksortTest, ShowsTheSameListOnEveryPress)
{
    std::vector<std::string> panes;
    std::vector<int> lengths;
    auto pressAndRead = [&](HWND dialog) {
        Click(dialog, 101);
        HWND output = GetDlgItem(dialog, PANE_ID);
        panes.push_back(WindowText(output));
        lengths.push_back(GetWindowTextLengthA(output));
    };
    EXPECT_EQ(RunScenario({pressAndRead, pressAndRead}), LEFT_OPEN);
    ASSERT_EQ(panes.size(), 2u);
    for (size_t k = 0; k < panes.size(); ++k) {
        EXPECT_EQ(lengths[k], 134);
        EXPECT_EQ(panes[k], SortedListText());
    }
}

// ---- timing boxes -----------------------------------------------------

struct TimingCase {
    int id;
    const char* caption;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.caption; }

class TimingTest : public ::testing::TestWithParam<TimingCase> {};

// The strongest class the system grants this process when asked for real
// time: REALTIME_PRIORITY_CLASS where allowed; Windows gives HIGH to an
// unprivileged process, Linux (for most users) real time nor a raised nice
// value at all. The timing promises to run at this class, whichever it is.
DWORD GrantedForRealTime()
{
    HANDLE self = GetCurrentProcess();
    SetPriorityClass(self, REALTIME_PRIORITY_CLASS);
    const DWORD granted = GetPriorityClass(self);
    SetPriorityClass(self, NORMAL_PRIORITY_CLASS);
    return granted;
}

// The box is owned by the dialog, which it disables; it shows the bare
// milliseconds while the process runs at raised priority, and the dialog
// looks as before once the box is dismissed.
TEST_P(TimingTest, ShowsBareMillisecondsInAModalBox)
{
    BoxSeen box;
    HWND dialogHandle = nullptr;
    HWND stillShown = reinterpret_cast<HWND>(1);
    bool enabledAfter = false;
    DWORD priorityAfter = 0;
    Surface after;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
        dialogHandle = dialog;
        WatchForBox({"quicksort", "qisort"}, &box);
        Click(dialog, GetParam().id);
        StopWatching();
        stillShown = FindWindowA(nullptr, GetParam().caption);
        enabledAfter = IsWindowEnabled(dialog);
        priorityAfter = GetPriorityClass(GetCurrentProcess());
        after = ReadSurface(dialog);
    }});
    EXPECT_EQ(result, LEFT_OPEN);
    ASSERT_TRUE(box.found) << "no message box";
    EXPECT_EQ(box.caption, GetParam().caption);
    EXPECT_EQ(box.owner, dialogHandle);
    EXPECT_FALSE(box.ownerEnabled) << "the dialog is disabled while the box shows";
    EXPECT_TRUE(box.okButton);
    ASSERT_FALSE(box.text.empty()) << "no static text with id 0xFFFF";
    EXPECT_EQ(box.text.find_first_not_of("0123456789"), std::string::npos) << box.text;
    EXPECT_TRUE(box.text == "0" || box.text[0] != '0') << box.text;
    EXPECT_LE(std::strtoul(box.text.c_str(), nullptr, 10), box.ticks) << "more than the whole click took";
    const DWORD granted = GrantedForRealTime();
    EXPECT_TRUE(granted == REALTIME_PRIORITY_CLASS || granted == HIGH_PRIORITY_CLASS ||
                granted == ABOVE_NORMAL_PRIORITY_CLASS || granted == NORMAL_PRIORITY_CLASS)
        << std::hex << granted;
    EXPECT_EQ(box.priorityClass, granted) << std::hex << box.priorityClass << " while " << granted << " is granted";
    EXPECT_EQ(stillShown, nullptr) << "OK did not dismiss the box";
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(priorityAfter, static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(after, START);
}

// Enter after "Time qisort" was clicked and its box dismissed sends IDOK,
// which the dialog ignores: a click does not make the button the default,
// so no second timing starts.
TEST(TimingAfterClickTest, EnterStartsNoSecondTiming)
{
    BoxSeen first, second;
    const INT_PTR result = RunScenario({[&](HWND dialog) {
                                            WatchForBox({"qisort"}, &first);
                                            Click(dialog, 103);
                                            StopWatching();
                                        },
                                        [&](HWND dialog) {
                                            WatchForBox({"qisort", "quicksort"}, &second);
                                            Key(VK_RETURN)(dialog);
                                        },
                                        [](HWND) {}, [](HWND) {},
                                        [](HWND) { StopWatching(); }});
    EXPECT_EQ(result, LEFT_OPEN);
    EXPECT_TRUE(first.found) << "no box after the click";
    EXPECT_FALSE(second.found) << "Enter opened \"" << second.caption << "\"";
}

INSTANTIATE_TEST_SUITE_P(Buttons, TimingTest,
                         ::testing::Values(TimingCase{102, "quicksort"}, TimingCase{103, "qisort"}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             return std::string(info.param.caption);
                         });

// ---- commands that do nothing -----------------------------------------

struct IgnoredCase {
    const char* name;
    std::vector<int> before;  // clicks that set the scene
    WPARAM wParam;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredCommandTest : public ::testing::TestWithParam<IgnoredCase> {};

// WM_COMMAND is matched on its whole wParam: a known id with a notification
// code, IDOK and unknown ids change nothing, open no box and close nothing.
TEST_P(IgnoredCommandTest, ChangesNothing)
{
    Surface before, after;
    BoxSeen sent, posted;
    std::vector<Step> steps;
    for (int id : GetParam().before) steps.push_back([id](HWND dialog) { Click(dialog, id); });
    steps.push_back([&](HWND dialog) {
        before = ReadSurface(dialog);
        WatchForBox({"quicksort", "qisort"}, &sent);
        SendMessageA(dialog, WM_COMMAND, GetParam().wParam, 0);
        StopWatching();
        WatchForBox({"quicksort", "qisort"}, &posted);
        PostMessageA(dialog, WM_COMMAND, GetParam().wParam, 0);
    });
    steps.push_back([&](HWND dialog) {
        StopWatching();
        after = ReadSurface(dialog);
    });
    EXPECT_EQ(RunScenario(steps), LEFT_OPEN) << "the dialog must stay open";
    EXPECT_FALSE(sent.found) << sent.caption;
    EXPECT_FALSE(posted.found) << posted.caption;
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, IgnoredCommandTest,
    ::testing::Values(IgnoredCase{"IdOk", {}, IDOK},
                      IgnoredCase{"TestQuicksortWithCode1", {}, MAKEWPARAM(101, 1)},
                      IgnoredCase{"TimeQuicksortWithCode1", {}, MAKEWPARAM(102, 1)},
                      IgnoredCase{"TimeQisortWithCode1", {}, MAKEWPARAM(103, 1)},
                      IgnoredCase{"Test4WithDoubleClick", {}, MAKEWPARAM(104, 5)},
                      IgnoredCase{"Test5WithCode1", {}, MAKEWPARAM(105, 1)},
                      IgnoredCase{"ResetWithCode1AfterTest4", {104}, MAKEWPARAM(106, 1)},
                      IgnoredCase{"CancelWithCode1", {}, MAKEWPARAM(IDCANCEL, 1)},
                      IgnoredCase{"StatusBarId", {}, STATUS_ID},
                      IgnoredCase{"PaneId", {}, PANE_ID},
                      IgnoredCase{"UnknownId", {}, 107}),
    CaseName());

// ---- keyboard ---------------------------------------------------------

struct KeyCase {
    const char* name;
    std::vector<WPARAM> keys;
    int focusAfter;
    Surface after;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The focus the dialog opens with leaves "Test quicksort" non-default, so
// Enter sends IDOK, which the dialog ignores.
const Surface ENTER_AT_START_UP = START;

class KeyboardTest : public ::testing::TestWithParam<KeyCase> {};

// Keys go to whatever has the focus, through the dialog's own loop.
TEST_P(KeyboardTest, KeysLeaveThisSurface)
{
    std::vector<Step> steps;
    for (WPARAM vk : GetParam().keys) steps.push_back(Key(vk));
    Surface seen;
    int focus = 0;
    steps.push_back([&](HWND dialog) {
        seen = ReadSurface(dialog);
        focus = GetDlgCtrlID(GetFocus());
    });
    EXPECT_EQ(RunScenario(steps), LEFT_OPEN) << "no key here closes the dialog";
    EXPECT_EQ(focus, GetParam().focusAfter);
    EXPECT_EQ(seen, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTest,
    ::testing::Values(
        KeyCase{"SpacePushesTheFocusedButton", {VK_SPACE}, 101, {TITLE, SortedListText(), {}}},
        KeyCase{"EnterAtStartUp", {VK_RETURN}, 101, ENTER_AT_START_UP},
        KeyCase{"TabThenEnterPushesTest4", {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, 104,
                {"ID 104", "The 4th button was pressed", {"", "", "", "Test 4", ""}}}),
    CaseName());

// ---- closing ----------------------------------------------------------

struct CloseCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

// Every way of closing ends the dialog with 0 and destroys its window.
TEST_P(CloseTest, EndsWithZero)
{
    HWND dialogHandle = nullptr;
    std::vector<Step> steps = {[&](HWND dialog) { dialogHandle = dialog; }};
    steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
    EXPECT_EQ(RunScenario(steps), 0);
    ASSERT_NE(dialogHandle, nullptr);
    EXPECT_FALSE(IsWindow(dialogHandle));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseTest,
    ::testing::Values(CloseCase{"Escape", {Key(VK_ESCAPE)}},
                      CloseCase{"EscapeInThePane",
                                {[](HWND dialog) { SetFocus(GetDlgItem(dialog, PANE_ID)); }, Key(VK_ESCAPE)}},
                      CloseCase{"CloseButton", {[](HWND dialog) { Click(dialog, IDCANCEL); }}},
                      CloseCase{"WmClose", {[](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }}},
                      CloseCase{"SystemMenuClose",
                                {[](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }}},
                      CloseCase{"IdCancel", {[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }}}),
    CaseName());

}  // namespace
