// Keys with Alt held are system keys: Alt+Space asks for the window's system
// menu and Alt+F4 closes the window, whichever control has the focus; they
// never press a button.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

constexpr int ID_BUTTON = 11;
constexpr int ID_EDIT = 12;
// A key message's lParam with Alt held: one repeat, the context bit.
constexpr LPARAM ALT_HELD = 1 | (LPARAM(KF_ALTDOWN) << 16);
constexpr LPARAM ALT_RELEASED = ALT_HELD | (LPARAM(KF_REPEAT | KF_UP) << 16);

Dialog TwoControls()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_BUTTON, BUTTON_ATOM, u"", u"Button"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 60, 5, 130, 40, ID_EDIT,
         EDIT_ATOM, u"", u""},
    };
    return d;
}

// What reached the dialog procedure, in order.
struct Answer {
    UINT message;
    WPARAM wParam;  // for WM_SYSCOMMAND without its four low bits
    LPARAM lParam;
    bool operator==(const Answer& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

void PrintTo(const Answer& a, std::ostream* os)
{
    *os << "{0x" << std::hex << a.message << ", 0x" << a.wParam << ", 0x" << a.lParam << std::dec << "}";
}

struct SystemKeyCase {
    const char* name;
    int focusId;
    WPARAM key;
    std::vector<Answer> answers;
};

void PrintTo(const SystemKeyCase& c, std::ostream* os) { *os << c.name; }

class SystemKeyTest : public ::testing::TestWithParam<SystemKeyCase> {};

// The key goes down and up with Alt held, posted to the focused control.
// The dialog answers WM_SYSCOMMAND itself, so no menu opens and nothing
// closes; what matters is what was asked of it, and that no button was
// clicked and no text typed.
TEST_P(SystemKeyTest, AskTheWindowNotTheControl)
{
    std::vector<Answer> answers;
    bool recording = false;
    std::string edit = "-";
    RunOptions options;
    options.hook = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (!recording) return 0;
        if (message == WM_SYSCOMMAND) {
            answers.push_back({message, wParam & 0xFFF0, lParam});
            return TRUE;
        }
        if (message == WM_CLOSE || message == WM_COMMAND) answers.push_back({message, wParam, 0});
        return 0;
    };
    RunDialogSteps(StandardTemplate(TwoControls()),
                   {[](HWND dialog) { SetFocus(GetDlgItem(dialog, GetParam().focusId)); },
                    [&](HWND) {
                        recording = true;
                        HWND focus = GetFocus();
                        PostMessageA(focus, WM_SYSKEYDOWN, GetParam().key, ALT_HELD);
                        PostMessageA(focus, WM_SYSKEYUP, GetParam().key, ALT_RELEASED);
                    },
                    [](HWND) {},
                    [&](HWND dialog) {
                        recording = false;
                        edit = WindowText(GetDlgItem(dialog, ID_EDIT));
                    }},
                   nullptr, options);
    EXPECT_EQ(answers, GetParam().answers);
    EXPECT_EQ(edit, "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SystemKeyTest,
    ::testing::Values(SystemKeyCase{"AltSpaceOnButton", ID_BUTTON, VK_SPACE, {{WM_SYSCOMMAND, SC_KEYMENU, ' '}}},
                      SystemKeyCase{"AltSpaceInEdit", ID_EDIT, VK_SPACE, {{WM_SYSCOMMAND, SC_KEYMENU, ' '}}},
                      SystemKeyCase{"AltF4OnButton", ID_BUTTON, VK_F4, {{WM_SYSCOMMAND, SC_CLOSE, 0}}},
                      SystemKeyCase{"AltF4InEdit", ID_EDIT, VK_F4, {{WM_SYSCOMMAND, SC_CLOSE, 0}}}),
    CaseName());

// Left to the default procedure, Alt+F4 closes the dialog as its close box
// would: WM_CLOSE, which the dialog procedure turns into its end here.
TEST(SystemMenuTest, AltF4SendsClose)
{
    std::vector<UINT> seen;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_SYSCOMMAND) seen.push_back(static_cast<UINT>(wParam & 0xFFF0));
        if (message == WM_CLOSE) {
            seen.push_back(message);
            EndDialog(dialog, 77);
            return TRUE;
        }
        return 0;
    };
    const INT_PTR result = RunDialogSteps(StandardTemplate(TwoControls()), {[](HWND dialog) {
                                              HWND button = GetDlgItem(dialog, ID_BUTTON);
                                              PostMessageA(button, WM_SYSKEYDOWN, VK_F4, ALT_HELD);
                                          },
                                          [](HWND) {}},
                                          nullptr, options);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(seen, (std::vector<UINT>{SC_CLOSE, WM_CLOSE}));
}

// Opens the system menu with open's keys on the button, then presses C:
// the menu's Close. Fills seen with the loop's messages, the menu choices and
// any button command, and returns the dialog's result.
INT_PTR ChooseCloseFromTheMenu(const Step& open, std::vector<UINT>* seen)
{
    RunOptions options;
    options.hook = [seen](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP) seen->push_back(message);
        if (message == WM_SYSCOMMAND) seen->push_back(static_cast<UINT>(wParam & 0xFFF0));
        if (message == WM_COMMAND) seen->push_back(static_cast<UINT>(WM_COMMAND | (LOWORD(wParam) << 16)));
        if (message == WM_CLOSE) {
            seen->push_back(message);
            EndDialog(dialog, 77);
            return TRUE;
        }
        return 0;
    };
    return RunDialogSteps(StandardTemplate(TwoControls()),
                          {[open](HWND dialog) { open(GetDlgItem(dialog, ID_BUTTON)); },
                           [](HWND dialog) {
                               HWND button = GetDlgItem(dialog, ID_BUTTON);
                               PostMessageA(button, WM_KEYDOWN, 'C', 1);
                               PostMessageA(button, WM_KEYUP, 'C', 1 | (LPARAM(KF_REPEAT | KF_UP) << 16));
                           },
                           [](HWND) {}},
                          nullptr, options);
}

// Left to the default procedure, Alt+Space opens the system menu in a loop
// of its own, which takes the next keys: C chooses its Close, which ends the
// menu and then asks the dialog to close. No button is clicked.
TEST(SystemMenuTest, AltSpaceOpensTheMenuItsCloseCloses)
{
    std::vector<UINT> seen;
    const INT_PTR result = ChooseCloseFromTheMenu(
        [](HWND button) {
            PostMessageA(button, WM_SYSKEYDOWN, VK_SPACE, ALT_HELD);
            PostMessageA(button, WM_SYSKEYUP, VK_SPACE, ALT_RELEASED);
        },
        &seen);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(seen, (std::vector<UINT>{SC_KEYMENU, WM_ENTERMENULOOP, WM_EXITMENULOOP, SC_CLOSE, WM_CLOSE}));
}

// The character message alone does it: WM_SYSCHAR ' ' with Alt held, left to
// the default procedure, asks for the system menu, whose Close C chooses.
TEST(SystemMenuTest, SysCharSpaceOpensTheMenu)
{
    std::vector<UINT> seen;
    const INT_PTR result =
        ChooseCloseFromTheMenu([](HWND button) { PostMessageA(button, WM_SYSCHAR, ' ', ALT_HELD); }, &seen);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(seen, (std::vector<UINT>{SC_KEYMENU, WM_ENTERMENULOOP, WM_EXITMENULOOP, SC_CLOSE, WM_CLOSE}));
}

}  // namespace
