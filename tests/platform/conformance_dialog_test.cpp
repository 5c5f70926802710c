// The dialog manager's declared calls and messages held to the platform:
// who gets the focus and when, the default answers of the default dialog
// procedure, and the dialog's own font and units.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"

namespace {

constexpr int ID_A = 11;
constexpr int ID_B = 12;
constexpr int ID_C = 13;
constexpr int ID_STATIC = 14;
constexpr int ID_STATUS = 15;

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;

// Three push buttons, the middle one disabled unless asked; each a tab stop
// unless asked.
Dialog ThreeButtons(DWORD tabStop = WS_TABSTOP, DWORD middle = WS_DISABLED)
{
    Dialog d;
    d.items = {
        {CHILD | tabStop, 5, 5, 50, 14, ID_A, BUTTON_ATOM, u"", u"A"},
        {CHILD | tabStop | middle, 5, 25, 50, 14, ID_B, BUTTON_ATOM, u"", u"B"},
        {CHILD | tabStop, 5, 45, 50, 14, ID_C, BUTTON_ATOM, u"", u"C"},
    };
    return d;
}

INT_PTR RunSteps(const Dialog& d, const std::vector<Step>& steps, std::vector<Seen>* log = nullptr,
            const RunOptions& options = RunOptions())
{
    return RunDialogSteps(StandardTemplate(d), steps, log, options);
}

// ---- focus -----------------------------------------------------------------------

// SetFocus on a disabled control is refused: NULL, and the focus stays.
TEST(FocusTest, SetFocusOnADisabledControlIsRefused)
{
    RunSteps(ThreeButtons(), {[](HWND dialog) {
        HWND a = GetDlgItem(dialog, ID_A);
        ASSERT_EQ(GetFocus(), a);
        EXPECT_EQ(SetFocus(GetDlgItem(dialog, ID_B)), nullptr);
        EXPECT_EQ(GetFocus(), a);
        EXPECT_EQ(SetFocus(GetDlgItem(dialog, ID_C)), a) << "an enabled one takes it, answering the old focus";
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_C));
    }});
}

// WM_NEXTDLGCTL to a disabled control does not move the focus there.
TEST(FocusTest, NextDlgCtlToADisabledControlDoesNothing)
{
    RunSteps(ThreeButtons(), {[](HWND dialog) {
        HWND a = GetDlgItem(dialog, ID_A);
        ASSERT_EQ(GetFocus(), a);
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, ID_B)), TRUE);
        EXPECT_EQ(GetFocus(), a);
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, ID_C)), TRUE);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_C));
        SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);  // Tab: past the disabled B, wrapping to A
        EXPECT_EQ(GetFocus(), a);
    }});
}

// With no tab stop at all the first control takes the focus, and
// WM_INITDIALOG is told so.
TEST(FocusTest, WithoutTabStopsTheFirstControlHasIt)
{
    std::vector<Seen> log;
    RunSteps(ThreeButtons(0, 0), {[](HWND dialog) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_A));
    }}, &log);
    const std::vector<Seen> init = Only(log, WM_INITDIALOG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_NE(init[0].wParam, 0u) << "WM_INITDIALOG names a control to focus";
}

// SetFocus on the dialog itself passes the focus on to the control the
// dialog manager saved when it set the dialog up, not to the one that had
// it a moment before; it answers the old focus.
TEST(FocusTest, SetFocusOnTheDialogRestoresTheSavedControl)
{
    RunSteps(ThreeButtons(WS_TABSTOP, 0), {[](HWND dialog) {
        HWND a = GetDlgItem(dialog, ID_A);
        HWND c = GetDlgItem(dialog, ID_C);
        ASSERT_EQ(GetFocus(), a);
        SetFocus(c);
        ASSERT_EQ(GetFocus(), c);
        EXPECT_EQ(SetFocus(dialog), c);
        EXPECT_EQ(GetFocus(), a) << "the control saved at set-up";
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), TRUE);
        ASSERT_EQ(GetFocus(), c);
        SetFocus(dialog);
        EXPECT_EQ(GetFocus(), a) << "after WM_NEXTDLGCTL too";
    }});
}

// When WM_INITDIALOG puts the focus on a control itself, the dialog manager
// saves none: SetFocus on the dialog goes to the first tab stop, not to that
// control nor to the one focused a moment before, before a message box and
// after it.
TEST(FocusTest, WithoutASavedControlTheFirstTabStop)
{
    RunOptions options;
    options.initResult = false;
    options.hook = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) SetFocus(GetDlgItem(dialog, ID_C));
        return 0;
    };
    RunSteps(ThreeButtons(WS_TABSTOP, 0), {[](HWND dialog) {
        HWND b = GetDlgItem(dialog, ID_B);
        HWND c = GetDlgItem(dialog, ID_C);
        ASSERT_EQ(GetFocus(), c);
        SetFocus(b);
        SetFocus(dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_A) << "before a box";
        SetFocus(b);
        StepPlan plan;
        const std::vector<Step> steps = {[](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }};
        plan.steps = &steps;
        plan.find = [] { return FindWindowA("#32770", "Deactivated"); };
        plan.stepsDone = IDOK;
        BeginSteps(plan);
        MessageBoxA(dialog, "text", "Deactivated", MB_OK);
        EndSteps();
        EXPECT_EQ(GetFocus(), b) << "activation gives it back";
        SetFocus(GetDlgItem(dialog, ID_A));
        SetFocus(dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_A) << "after a box";
    }}, nullptr, options);
}

// A message box takes the activation and gives it back with the focus where
// it was; the control saved for SetFocus on the dialog stays the one of the
// set-up.
TEST(FocusTest, AMessageBoxLeavesTheSavedFocus)
{
    RunSteps(ThreeButtons(WS_TABSTOP, 0), {[](HWND dialog) {
        HWND b = GetDlgItem(dialog, ID_B);
        SetFocus(b);
        ASSERT_EQ(GetFocus(), b);
        StepPlan plan;
        const std::vector<Step> steps = {[](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }};
        plan.steps = &steps;
        plan.find = [] { return FindWindowA("#32770", "Deactivated"); };
        plan.stepsDone = IDOK;
        BeginSteps(plan);
        MessageBoxA(dialog, "text", "Deactivated", MB_OK);
        EndSteps();
        EXPECT_EQ(GetFocus(), b) << "activation gives it back";
        SetFocus(GetDlgItem(dialog, ID_C));
        SetFocus(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_A));
    }});
}

// ---- default answers -----------------------------------------------------------------

// Asked for the colour of a static control (or a message box) the default
// dialog procedure answers with a brush, the same one each time.
TEST(DefaultAnswerTest, ControlColourIsABrush)
{
    Dialog d = ThreeButtons();
    d.items.push_back({CHILD, 60, 5, 50, 10, ID_STATIC, STATIC_ATOM, u"", u"Static"});
    RunSteps(d, {[](HWND dialog) {
        HDC dc = GetDC(dialog);
        const LPARAM label = reinterpret_cast<LPARAM>(GetDlgItem(dialog, ID_STATIC));
        const LRESULT brush = SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), label);
        EXPECT_NE(brush, 0);
        EXPECT_EQ(SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), label), brush);
        EXPECT_NE(SendMessageA(dialog, WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc), 0), 0);
        ReleaseDC(dialog, dc);
    }});
}

// Messages the default dialog procedure answers with 0: owner-drawn list
// questions; the drag icon is the application's; WM_ERASEBKGND is handled.
TEST(DefaultAnswerTest, ListQuestionsAndErase)
{
    RunSteps(ThreeButtons(), {[](HWND dialog) {
        EXPECT_EQ(SendMessageA(dialog, WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), 0), 0);
        EXPECT_EQ(SendMessageA(dialog, WM_CHARTOITEM, MAKEWPARAM('a', 0), 0), 0);
        EXPECT_EQ(SendMessageA(dialog, WM_COMPAREITEM, 0, 0), 0);
        EXPECT_EQ(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0),
                  reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_APPLICATION)));
        HDC dc = GetDC(dialog);
        EXPECT_NE(SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
        ReleaseDC(dialog, dc);
    }});
}

// DM_GETDEFID answers IDOK with DC_HASDEFID until DM_SETDEFID names another.
TEST(DefaultAnswerTest, DefaultId)
{
    RunSteps(ThreeButtons(), {[](HWND dialog) {
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
        EXPECT_EQ(SendMessageA(dialog, DM_SETDEFID, ID_C, 0), TRUE);
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(ID_C, DC_HASDEFID));
    }});
}

// WM_CLOSE with Cancel there but disabled posts nothing, as documented.
TEST(DefaultAnswerTest, CloseWithCancelDisabledPostsNothing)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Wine posts IDCANCEL all the same; the layer follows the documentation";
#endif
    Dialog d = ThreeButtons();
    d.items[2].id = IDCANCEL;
    d.items[2].style |= WS_DISABLED;
    std::vector<Seen> log;
    RunSteps(d, {[](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, [](HWND) {}}, &log);
    EXPECT_TRUE(Only(log, WM_COMMAND).empty());
    EXPECT_EQ(Only(log, WM_CLOSE).size(), 1u);
}

// ---- the dialog's font ----------------------------------------------------------------

// Without DS_SETFONT the dialog uses the system font: its base units are the
// platform's for that font, and a status bar in it still has a font of its own.
TEST(DialogFontTest, WithoutSetFont)
{
    Dialog d = ThreeButtons();
    d.style &= ~static_cast<DWORD>(DS_SETFONT);
    d.items.push_back({CHILD, 0, 0, 0, 0, ID_STATUS, 0, u"msctls_statusbar32", u""});
    RunSteps(d, {[](HWND dialog) {
        RECT units = {0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        EXPECT_EQ(units.right, 9) << "horizontal base unit";
        EXPECT_EQ(units.bottom, 16) << "vertical base unit";
        EXPECT_EQ(SendMessageA(dialog, WM_GETFONT, 0, 0), 0) << "the dialog has no font of its own";
        EXPECT_NE(SendMessageA(GetDlgItem(dialog, ID_STATUS), WM_GETFONT, 0, 0), 0);
    }});
}

}  // namespace
