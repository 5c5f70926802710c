// Start-up without a usable display: the dialog call fails with -1 after one
// line on stderr, as the platform's fails without a desktop, and the
// process goes on to exit with that result itself.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

namespace {

#if !defined(_WIN32)
Dialog OneButton()
{
    Dialog d;
    d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 14, 11, BUTTON_ATOM, u"", u"Button"}};
    return d;
}

INT_PTR CALLBACK NothingProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

// Only this process's environment decides where Qt may show windows.
void SetOrUnset(const char* name, const char* value)
{
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

void UseDisplay(const char* platform, const char* display)
{
    unsetenv("WAYLAND_DISPLAY");
    SetOrUnset("QT_QPA_PLATFORM", platform);
    SetOrUnset("DISPLAY", display);
}
#endif

struct DisplayCase {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM, or nullptr
    const char* display;   // DISPLAY, or nullptr
    const char* line;      // what stderr holds, after the program's name
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// DialogBoxIndirectParamA returns -1 after one line on stderr, instead of
// Qt's abort or an exit from inside; a message box afterwards fails with 0
// and says nothing more. Each case runs in a fresh process that has never
// had a display.
TEST_P(NoDisplayTest, DialogFailsWithOneLine)
{
#if defined(_WIN32)
    GTEST_SKIP() << "under Wine the display is the X server's, opened before any test runs";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<BYTE> bytes = StandardTemplate(OneButton());
    EXPECT_EXIT(
        {
            UseDisplay(GetParam().platform, GetParam().display);
            Block block(bytes, bytes.size());
            const INT_PTR result =
                DialogBoxIndirectParamA(GetModuleHandleA(nullptr), block.Template(), nullptr, NothingProc, 0);
            const int box = MessageBoxA(nullptr, "text", "caption", MB_OK);
            std::exit(result == -1 && box == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), std::string("^[^\n]*: ") + GetParam().line + "\n$");
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(
        DisplayCase{"NothingSet", nullptr, nullptr, "cannot open a display \\(set DISPLAY, or run under xvfb-run\\)"},
        DisplayCase{"NoSuchServer", nullptr, ":987",
                    "cannot open the display \":987\" \\(set DISPLAY, or run under xvfb-run\\)"},
        DisplayCase{"XcbWithoutDisplay", "xcb", nullptr,
                    "cannot start the display platform \"xcb\" \\(QT_QPA_PLATFORM\\)"},
        DisplayCase{"NoSuchPlugin", "no-such-platform", nullptr,
                    "cannot start the display platform \"no-such-platform\" \\(QT_QPA_PLATFORM\\)"},
        // A plugin that loads but finds no screen: Qt would abort at the
        // first window.
        DisplayCase{"PluginWithoutScreen", "linuxfb:fb=/nonexistent/fb0", nullptr,
                    "cannot start the display platform \"linuxfb:fb=/nonexistent/fb0\" \\(QT_QPA_PLATFORM\\)"},
        DisplayCase{"NoneOfAList", "no-such-platform;xcb", nullptr,
                    "cannot start the display platform \"no-such-platform;xcb\" \\(QT_QPA_PLATFORM\\)"}),
    CaseName());

// A list of platforms is tried in order: the first that starts is used, and
// nothing is said about those before it.
TEST(StartupTest, FirstUsablePlatformOfAList)
{
#if defined(_WIN32)
    GTEST_SKIP() << "QT_QPA_PLATFORM means nothing to Windows";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<BYTE> bytes = StandardTemplate(OneButton());
    EXPECT_EXIT(
        {
            UseDisplay("no-such-platform;offscreen", nullptr);
            RunOptions options;
            options.endInInit = true;
            ::testing::internal::CaptureStderr();
            const INT_PTR result = RunDialogSteps(bytes, {}, nullptr, options);
            const std::string said = ::testing::internal::GetCapturedStderr();
            std::exit(result == ENDED_IN_INIT && said.find("cannot") == std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
