// What the dialog manager asks a control, and what it tells it: each
// control's WM_GETDLGCODE answer, with no message and for the dialog's own
// keys; Enter kept by a multi-line edit; WM_SETFOCUS and WM_KILLFOCUS.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

constexpr int ID_CONTROL = 21;
constexpr int ID_OTHER = 22;

struct DlgCode {
    const char* name;
    WORD atom;  // 0: the status bar, by name
    DWORD style;
    WPARAM key;  // 0: no message; else a WM_KEYDOWN of this key
    LRESULT answer;
};

std::ostream& operator<<(std::ostream& out, const DlgCode& c)
{
    return out << c.name;
}

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr LRESULT EDIT_CODE = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;

const DlgCode DLG_CODES[] = {
    {"PushButton", BUTTON_ATOM, CHILD | BS_PUSHBUTTON, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {"PushButtonReturn", BUTTON_ATOM, CHILD | BS_PUSHBUTTON, VK_RETURN, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {"DefPushButton", BUTTON_ATOM, CHILD | BS_DEFPUSHBUTTON, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    {"Edit", EDIT_ATOM, CHILD | WS_BORDER, 0, EDIT_CODE},
    {"EditReturn", EDIT_ATOM, CHILD | WS_BORDER, VK_RETURN, EDIT_CODE},
    {"EditTab", EDIT_ATOM, CHILD | WS_BORDER, VK_TAB, EDIT_CODE},
    {"MultiLineEdit", EDIT_ATOM, CHILD | ES_MULTILINE, 0, EDIT_CODE | DLGC_WANTALLKEYS},
    {"MultiLineEditReturn", EDIT_ATOM, CHILD | ES_MULTILINE, VK_RETURN, EDIT_CODE | DLGC_WANTALLKEYS},
    {"MultiLineEditTab", EDIT_ATOM, CHILD | ES_MULTILINE, VK_TAB, EDIT_CODE | DLGC_WANTALLKEYS},
    {"MultiLineEditEscape", EDIT_ATOM, CHILD | ES_MULTILINE, VK_ESCAPE, EDIT_CODE | DLGC_WANTALLKEYS},
    {"WantReturnEditReturn", EDIT_ATOM, CHILD | ES_MULTILINE | ES_WANTRETURN, VK_RETURN,
     EDIT_CODE | DLGC_WANTALLKEYS},
    {"ReadOnlyMultiLineEdit", EDIT_ATOM, CHILD | ES_MULTILINE | ES_READONLY, 0, EDIT_CODE | DLGC_WANTALLKEYS},
    {"Static", STATIC_ATOM, WS_CHILD | WS_VISIBLE, 0, DLGC_STATIC},
    {"StaticIcon", STATIC_ATOM, WS_CHILD | WS_VISIBLE | SS_ICON, 0, DLGC_STATIC},
    {"StatusBar", 0, WS_CHILD | WS_VISIBLE, 0, 0},
};

class DlgCodeTest : public ::testing::TestWithParam<DlgCode> {};

// Each control's answer, asked as IsDialogMessage asks: with the key
// message in lParam, or with none.
TEST_P(DlgCodeTest, ControlsAnswer)
{
    const DlgCode& c = GetParam();
    if (c.atom == 0) {
        InitCommonControls();
    }
    Dialog d;
    d.items = {{c.style, 5, 5, 80, 30, ID_CONTROL, c.atom, c.atom == 0 ? u"msctls_statusbar32" : u"", u"x"}};
    LRESULT answer = -1;
    RunDialogSteps(StandardTemplate(d), {[&c, &answer](HWND dialog) {
        HWND control = GetDlgItem(dialog, ID_CONTROL);
        ASSERT_NE(control, nullptr);
        MSG key{control, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
        answer = SendMessageA(control, WM_GETDLGCODE, c.key, c.key == 0 ? 0 : reinterpret_cast<LPARAM>(&key));
    }});
    EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Controls, DlgCodeTest, ::testing::ValuesIn(DLG_CODES), CaseName());

// A button's answer follows its type: BM_SETSTYLE, and the dialog manager
// moving the default look to a focused push button, change it.
TEST(DlgCodeFollowTest, PushButtonAnswerFollowsItsType)
{
    Dialog d;
    d.items = {
        {CHILD | BS_DEFPUSHBUTTON, 5, 5, 50, 14, IDOK, BUTTON_ATOM, u"", u"OK"},
        {CHILD | BS_PUSHBUTTON, 60, 5, 50, 14, ID_OTHER, BUTTON_ATOM, u"", u"Other"},
    };
    RunDialogSteps(StandardTemplate(d), {[](HWND dialog) {
        HWND ok = GetDlgItem(dialog, IDOK);
        HWND other = GetDlgItem(dialog, ID_OTHER);
        EXPECT_EQ(SendMessageA(other, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(other), TRUE);
        EXPECT_EQ(SendMessageA(other, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
        EXPECT_EQ(SendMessageA(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
        SendMessageA(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        EXPECT_EQ(SendMessageA(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    }});
}

// A multi-line edit keeps Enter from the dialog manager and presses the
// default button itself: the one the dialog names when asked (DM_GETDEFID),
// with the button's handle, the text untouched.
TEST(DlgCodeKeyTest, EnterInMultiLineEditPressesTheNamedDefault)
{
    Dialog d;
    d.items = {
        {CHILD | ES_MULTILINE, 5, 5, 80, 30, ID_CONTROL, EDIT_ATOM, u"", u"ab"},
        {CHILD | BS_PUSHBUTTON, 90, 5, 50, 14, ID_OTHER, BUTTON_ATOM, u"", u"Other"},
    };
    int asked = 0;
    RunOptions options;
    options.hook = [&asked](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == DM_GETDEFID) ++asked;
        return 0;
    };
    std::vector<Seen> log;
    std::string text;
    HWND other = nullptr;
    RunDialogSteps(StandardTemplate(d), {[&other](HWND dialog) {
        other = GetDlgItem(dialog, ID_OTHER);
        SendMessageA(dialog, DM_SETDEFID, ID_OTHER, 0);
        HWND edit = GetDlgItem(dialog, ID_CONTROL);
        SetFocus(edit);
        PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    }, [&text](HWND dialog) {
        text = WindowText(GetDlgItem(dialog, ID_CONTROL));
    }}, &log, options);
    std::vector<Seen> clicks;
    for (const Seen& command : Only(log, WM_COMMAND)) {
        if (HIWORD(command.wParam) == BN_CLICKED) clicks.push_back(command);
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].wParam, MAKEWPARAM(ID_OTHER, BN_CLICKED));
    EXPECT_EQ(clicks[0].lParam, reinterpret_cast<LPARAM>(other));
    EXPECT_GE(asked, 1);
    EXPECT_EQ(text, "ab");
}

// WM_SETFOCUS and WM_KILLFOCUS are what an edit reports to its parent as
// EN_SETFOCUS and EN_KILLFOCUS, wherever they come from; a push button
// reports neither.
TEST(FocusMessageTest, AnEditNotifiesItsParent)
{
    Dialog d;
    d.items = {
        {CHILD | BS_PUSHBUTTON, 5, 5, 50, 14, ID_OTHER, BUTTON_ATOM, u"", u"Other"},
        {CHILD | WS_BORDER, 60, 5, 80, 12, ID_CONTROL, EDIT_ATOM, u"", u"ab"},
    };
    std::vector<Seen> log;
    HWND edit = nullptr;
    bool recording = false;
    RunOptions options;
    options.hook = [&log, &recording](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (recording && message == WM_COMMAND) log.push_back({message, wParam, lParam});
        return 0;
    };
    RunDialogSteps(StandardTemplate(d), {[&](HWND dialog) {
        HWND button = GetDlgItem(dialog, ID_OTHER);
        edit = GetDlgItem(dialog, ID_CONTROL);
        SetFocus(button);
        recording = true;
        SendMessageA(edit, WM_SETFOCUS, reinterpret_cast<WPARAM>(button), 0);
        SendMessageA(edit, WM_KILLFOCUS, reinterpret_cast<WPARAM>(button), 0);
        SendMessageA(button, WM_KILLFOCUS, reinterpret_cast<WPARAM>(edit), 0);
        SendMessageA(button, WM_SETFOCUS, reinterpret_cast<WPARAM>(edit), 0);
        recording = false;
    }}, nullptr, options);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].wParam, MAKEWPARAM(ID_CONTROL, EN_SETFOCUS));
    EXPECT_EQ(log[0].lParam, reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(log[1].wParam, MAKEWPARAM(ID_CONTROL, EN_KILLFOCUS));
}

}  // namespace
