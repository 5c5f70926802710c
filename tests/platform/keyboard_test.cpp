// Keys as the keyboard types them (keybd_event), read by the dialog's loop
// in turn with everything else: Shift+F10 in an edit opens its context menu.
#include <gtest/gtest.h>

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

// Shift+F10 asks the focused edit for its context menu, whose loop then
// takes the keys: Up picks its last item, Select All, and Enter chooses
// it. The next steps run inside that menu's loop, as timers go on there.
TEST(TypedKeyTest, ShiftF10OpensTheEditsContextMenu)
{
    LRESULT before = -1, after = -1;
    const INT_PTR result = RunDialogSteps(StandardTemplate(OneEdit()),
                                          {[&](HWND dialog) {
                                               HWND edit = GetDlgItem(dialog, ID_EDIT);
                                               SetFocus(edit);
                                               SendMessageA(edit, EM_SETSEL, 0, 0);
                                               before = SendMessageA(edit, EM_GETSEL, 0, 0);
                                           },
                                           [](HWND) { Type(VK_F10, true); },
                                           [](HWND) { Type(VK_UP); },
                                           [](HWND) { Type(VK_RETURN); },
                                           [&](HWND dialog) {
                                               after = SendMessageA(GetDlgItem(dialog, ID_EDIT), EM_GETSEL, 0, 0);
                                           }});
    EXPECT_EQ(result, STEPS_DONE);
    EXPECT_EQ(before, MAKELONG(0, 0));
    EXPECT_EQ(after, MAKELONG(0, 9)) << "Up and Enter did not choose Select All: no menu took them";
}

}  // namespace
