// Controls far larger than the screen: what they cost is bounded by what
// shows of them, not by their own area.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

#if defined(_WIN32)
#include <psapi.h>
#endif

namespace {

// The process's peak resident memory so far, in bytes.
size_t PeakBytes()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
#else
    size_t kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1) break;
        }
        std::fclose(status);
    }
    return kb * 1024;
#endif
}

struct ControlCase {
    const char* name;
    WORD atom;  // 0: by name
    const char16_t* className;
    DWORD style;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

constexpr int ID_CONTROL = 11;
constexpr DWORD VISIBLE_CHILD = WS_CHILD | WS_VISIBLE;

Dialog WithControl(const ControlCase& c, short size)
{
    Dialog d;
    d.items = {{VISIBLE_CHILD | c.style, 0, 0, size, size, ID_CONTROL, c.atom, c.className, u"Large"}};
    return d;
}

// Shows the dialog and has it and the control painted; true if the control
// is as large as its dialog units say.
bool ShowAndPaint(const ControlCase& c, short size)
{
    bool sized = false;
    EXPECT_EQ(RunDialogSteps(StandardTemplate(WithControl(c, size)), {[&](HWND dialog) {
                  HWND control = GetDlgItem(dialog, ID_CONTROL);
                  for (HWND window : {dialog, control}) {
                      InvalidateRect(window, nullptr, TRUE);
                      UpdateWindow(window);
                  }
                  RECT r = {};
                  GetWindowRect(control, &r);
                  const RECT units = DialogUnits(dialog, 0, 0, size, size);
                  sized = r.right - r.left == units.right && r.bottom - r.top == units.bottom;
              }}),
              STEPS_DONE);
    return sized;
}

class LargeControlTest : public ::testing::TestWithParam<ControlCase> {};

// A control of 12,800 x 12,800 dialog units (some 20,000 pixels a side)
// keeps its size, yet showing and painting it raises the peak memory by
// far less than an image of it would take (1.6 GB): 64 MB is more than any
// screen's worth.
TEST_P(LargeControlTest, CostsNoMoreThanTheScreen)
{
    EXPECT_TRUE(ShowAndPaint(GetParam(), 50));  // the display and the class set up once
    const size_t before = PeakBytes();
    EXPECT_TRUE(ShowAndPaint(GetParam(), 12800)) << "the control keeps its size";
    const size_t after = PeakBytes();
    ASSERT_GT(before, 0u) << "no peak memory figure";
    EXPECT_LT(after - before, size_t(64) << 20) << "peak grew from " << (before >> 20) << " MB to " << (after >> 20)
                                                << " MB";
}

INSTANTIATE_TEST_SUITE_P(
    Classes, LargeControlTest,
    ::testing::Values(ControlCase{"Button", BUTTON_ATOM, u"", WS_TABSTOP},
                      ControlCase{"DefaultButton", BUTTON_ATOM, u"", WS_TABSTOP | BS_DEFPUSHBUTTON},
                      ControlCase{"Edit", EDIT_ATOM, u"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
                      ControlCase{"LineEdit", EDIT_ATOM, u"", WS_TABSTOP | WS_BORDER},
                      ControlCase{"Static", STATIC_ATOM, u"", 0}),
    CaseName());

}  // namespace
