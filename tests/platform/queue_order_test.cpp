// The order in which a dialog's loop hands out what waits for it: posted
// messages first, then WM_PAINT, then WM_TIMER.
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"

namespace {

constexpr UINT WM_PROBE = WM_USER + 100;
constexpr UINT_PTR PROBE_TIMER = 9;
constexpr DWORD WELL_PAST_DUE_MS = 100;  // the 1 ms timer has long elapsed by then

Dialog OneButton()
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, 11, BUTTON_ATOM, u"", u"Button"}};
    return d;
}

// With a window timer due, the dialog invalid and a message posted, all
// from inside one step, the dialog procedure gets the posted message, then
// WM_PAINT, then WM_TIMER.
TEST(QueueOrderTest, PaintAfterPostedMessagesBeforeTimers)
{
    std::vector<UINT> order;
    bool recording = false;
    RunOptions options;
    options.hook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (!recording) return 0;
        if (message == WM_PROBE || message == WM_PAINT) order.push_back(message);
        if (message == WM_TIMER && wParam == PROBE_TIMER) {
            order.push_back(message);
            KillTimer(dialog, PROBE_TIMER);
            recording = false;
        }
        return 0;
    };
    RunDialogSteps(StandardTemplate(OneButton()),
                   {[&](HWND dialog) {
                        recording = true;
                        SetTimer(dialog, PROBE_TIMER, 1, nullptr);
                        Sleep(WELL_PAST_DUE_MS);
                        InvalidateRect(dialog, nullptr, TRUE);
                        PostMessageA(dialog, WM_PROBE, 0, 0);
                    },
                    [](HWND) {}, [](HWND) {}},
                   nullptr, options);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order, (std::vector<UINT>{WM_PROBE, WM_PAINT, WM_TIMER}));
}

}  // namespace
