// Input as the keyboard and mouse give it (keybd_event, mouse_event), read
// by the loop in turn with everything else: Shift+F10 in an edit opens its
// context menu; a click on a dialog that a message box disables does nothing.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

#include "dialog_driver.h"

namespace {

constexpr int ID_EDIT = 12;

Dialog OneEdit()
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 130, 12, ID_EDIT, EDIT_ATOM, u"",
                u"some text"}};
    return d;
}

void Type(BYTE vk, bool withShift = false)
{
    if (withShift) keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (withShift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}

struct MenuKeyCase {
    const char* name;
    BYTE key;
    bool withShift;
};

void PrintTo(const MenuKeyCase& c, std::ostream* out) { *out << c.name; }

class MenuKeyTest : public ::testing::TestWithParam<MenuKeyCase> {};

// Shift+F10, like the Menu key, asks the focused edit for its context menu,
// whose loop then takes the keys: Up picks its last item, Select All, and
// Enter chooses it. The next steps run inside that menu's loop, as timers
// go on there.
TEST_P(MenuKeyTest, OpensTheEditsContextMenu)
{
    LRESULT before = -1, after = -1;
    const INT_PTR result = RunDialogSteps(StandardTemplate(OneEdit()),
                                          {[&](HWND dialog) {
                                               HWND edit = GetDlgItem(dialog, ID_EDIT);
                                               SetFocus(edit);
                                               SendMessageA(edit, EM_SETSEL, 0, 0);
                                               before = SendMessageA(edit, EM_GETSEL, 0, 0);
                                           },
                                           [](HWND) { Type(GetParam().key, GetParam().withShift); },
                                           [](HWND) { Type(VK_UP); },
                                           [](HWND) { Type(VK_RETURN); },
                                           [&](HWND dialog) {
                                               after = SendMessageA(GetDlgItem(dialog, ID_EDIT), EM_GETSEL, 0, 0);
                                           }});
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_EQ(before, MAKELONG(0, 0));
    EXPECT_EQ(after, MAKELONG(0, 9)) << "Up and Enter did not choose Select All: no menu took them";
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Values(MenuKeyCase{"ShiftF10", VK_F10, true}, MenuKeyCase{"MenuKey", VK_APPS, false}),
                         CaseName());

// ---- a click behind a message box --------------------------------------------------

constexpr int ID_FIRST = 21;
constexpr int ID_SECOND = 22;
constexpr int TICKS_AFTER_THE_CLICK = 5;

Dialog TwoButtons()
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_FIRST, BUTTON_ATOM, u"", u"First"},
               {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 70, 50, 14, ID_SECOND, BUTTON_ATOM, u"", u"Second"}};
    return d;
}

// mouse_event's absolute position of a pixel's middle.
DWORD Absolute(LONG pixel, int screenPixels)
{
    return static_cast<DWORD>(((2 * pixel + 1) * 65536LL) / (2 * screenPixels));
}

void ClickAt(POINT at)
{
    const DWORD x = Absolute(at.x, GetSystemMetrics(SM_CXSCREEN));
    const DWORD y = Absolute(at.y, GetSystemMetrics(SM_CYSCREEN));
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, x, y, 0, 0);
}

// What the timer saw from inside the box's loop.
struct Behind {
    HWND dialog = nullptr;
    HWND box = nullptr;
    HWND boxOk = nullptr;
    int ticksAfterClick = -1;  // -1: not clicked yet
    HWND activeAfterClick = nullptr;
    HWND focusAfterClick = nullptr;
};
Behind behind;

void CALLBACK ClickBehindTheBox(HWND, UINT, UINT_PTR id, DWORD)
{
    if (behind.ticksAfterClick < 0) {
        HWND box = GetActiveWindow();
        if (box == nullptr || box == behind.dialog) return;
        behind.box = box;
        behind.boxOk = GetDlgItem(box, IDOK);
        RECT r{};
        GetWindowRect(GetDlgItem(behind.dialog, ID_SECOND), &r);
        ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        behind.ticksAfterClick = 0;
    } else if (++behind.ticksAfterClick == TICKS_AFTER_THE_CLICK) {
        KillTimer(nullptr, id);
        behind.activeAfterClick = GetActiveWindow();
        behind.focusAfterClick = GetFocus();
        PostMessageA(behind.box, WM_COMMAND, IDOK, 0);
    }
}

// With a message box open over the dialog, a click on one of the dialog's
// buttons is lost: the box stays active with its focus, the button is not
// pressed, and once the box is gone the dialog's focus is where it was.
TEST(ClickBehindTest, BoxStaysActiveAndTheDialogKeepsItsFocus)
{
    std::vector<Seen> log;
    HWND first = nullptr, focusAfter = nullptr;
    const INT_PTR result = RunDialogSteps(
        StandardTemplate(TwoButtons()),
        {[&](HWND dialog) {
             first = GetDlgItem(dialog, ID_FIRST);
             SetFocus(first);
             behind = Behind{dialog};
             const UINT_PTR timer = SetTimer(nullptr, 0, 50, ClickBehindTheBox);
             EXPECT_EQ(MessageBoxA(dialog, "click behind me", "box", MB_OK), IDOK);
             KillTimer(nullptr, timer);
             focusAfter = GetFocus();
         },
         [](HWND) {}},
        &log);
    EXPECT_EQ(result, STEPS_DONE);
    ASSERT_NE(behind.box, nullptr);
    EXPECT_EQ(behind.ticksAfterClick, TICKS_AFTER_THE_CLICK);
    EXPECT_EQ(behind.activeAfterClick, behind.box);
    EXPECT_EQ(behind.focusAfterClick, behind.boxOk);
    EXPECT_EQ(focusAfter, first);
    for (const Seen& seen : Only(log, WM_COMMAND)) {
        EXPECT_NE(LOWORD(seen.wParam), ID_SECOND) << "the click pressed the button behind the box";
    }
}

}  // namespace
