// Window handles outlive their windows without ever naming another: once
// enough windows have come and gone for their slots to be used again, every
// handle of a destroyed window still names nothing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"

namespace {

constexpr int ID_BUTTON = 11;
constexpr int ID_EDIT = 12;
constexpr int ID_STATIC = 13;
// Dialogs of four windows each, one after the other: 400 windows freed,
// far more than a handle table keeps back before it reuses a slot.
constexpr int DIALOGS = 100;
// Shown dialogs ended one after another, enough for a window going while
// its last frame is still on its way to be likely.
constexpr int SHOWN_DIALOGS = 150;

Dialog ThreeControls()
{
    Dialog d;
    d.items = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, ID_BUTTON, BUTTON_ATOM, u"", u"Button"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 60, 5, 130, 12, ID_EDIT, EDIT_ATOM, u"", u"edit"},
        {WS_CHILD | WS_VISIBLE, 5, 25, 50, 10, ID_STATIC, STATIC_ATOM, u"", u"static"},
    };
    return d;
}

// The handle's slot: the platform's and the layer's handles both keep it in
// their low word, with a generation above it.
WORD SlotOf(HWND window)
{
    return LOWORD(reinterpret_cast<uintptr_t>(window));
}

// Each dialog ends from WM_INITDIALOG and never shows; its handles and its
// controls' are kept. Every one of them, checked once all are gone, names
// no window: no call finds, reads, changes or reaches it.
TEST(HandleReuseTest, OldHandlesStayDeadWhenTheirSlotsAreReused)
{
    std::vector<HWND> dead;
    int reused = 0;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG) return 0;
        const HWND made[] = {dialog, GetDlgItem(dialog, ID_BUTTON), GetDlgItem(dialog, ID_EDIT),
                             GetDlgItem(dialog, ID_STATIC)};
        for (HWND window : made) {
            EXPECT_NE(window, nullptr);
            const bool slotSeen = std::any_of(dead.begin(), dead.end(), [window](HWND old) {
                return SlotOf(old) == SlotOf(window);
            });
            EXPECT_EQ(std::count(dead.begin(), dead.end(), window), 0) << "a live window has an old handle";
            reused += slotSeen ? 1 : 0;
            dead.push_back(window);
        }
        EndDialog(dialog, ENDED_IN_INIT);
        return TRUE;
    };
    for (int k = 0; k < DIALOGS; ++k) {
        ASSERT_EQ(RunDialogSteps(StandardTemplate(ThreeControls()), {}, nullptr, options), ENDED_IN_INIT);
    }
    EXPECT_GT(reused, 0) << "no slot was used again";
    for (HWND window : dead) {
        char text[16] = "unchanged";
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
        EXPECT_EQ(std::string(text), "");
        EXPECT_EQ(GetWindowTextLengthA(window), 0);
        EXPECT_FALSE(SetWindowTextA(window, "x"));
        EXPECT_EQ(GetDlgItem(window, ID_BUTTON), nullptr);
        EXPECT_EQ(GetParent(window), nullptr);
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
        EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    }
}

// A shown dialog repainted and ended in the same step, over and over: each
// returns its own result and leaves no window behind. (On Wayland the
// surface goes while the compositor is still answering that last frame,
// which once aborted the process in the toolkit's event thread.)
TEST(DialogEndTest, ShownDialogsEndRightAfterRepainting)
{
    for (int k = 0; k < SHOWN_DIALOGS; ++k) {
        HWND shown = nullptr;
        const std::vector<Step> steps = {[&shown, k](HWND dialog) {
            shown = dialog;
            EXPECT_TRUE(IsWindowVisible(dialog));
            InvalidateRect(dialog, nullptr, TRUE);
            UpdateWindow(dialog);
            EndDialog(dialog, k + 1);
        }};
        ASSERT_EQ(RunDialogSteps(StandardTemplate(ThreeControls()), steps), k + 1);
        EXPECT_FALSE(IsWindow(shown));
    }
}

}  // namespace
