// Start-up without a usable display, or without the memory Qt needs: the
// dialog call fails with -1 after one line on stderr, as the platform's
// fails without a desktop, and the process goes on to exit with that result
// itself.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "dialog_driver.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// A private runtime folder holds what a compositor that died leaves: its
// socket, which nobody listens on any more.
constexpr char STALE_SOCKET[] = "stale-socket";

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

// The display variables given, and a runtime folder of this process's own
// with only the stale socket in it.
char Runtime[] = "/tmp/qisort-startup.XXXXXX";
sockaddr_un Stale = {};

void UseDisplay(const char* platform, const char* display, const char* wayland)
{
    ASSERT_NE(mkdtemp(Runtime), nullptr);
    sockaddr_un& address = Stale;
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", Runtime, STALE_SOCKET);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(listener);
    setenv("XDG_RUNTIME_DIR", Runtime, 1);
    unsetenv("XDG_SESSION_TYPE");
    SetOrUnset("WAYLAND_DISPLAY", wayland);
    SetOrUnset("QT_QPA_PLATFORM", platform);
    SetOrUnset("DISPLAY", display);
}

// Exits with `ok ? 0 : 1`, leaving no runtime folder behind.
[[noreturn]] void ExitLeaving(bool ok)
{
    unlink(Stale.sun_path);
    rmdir(Runtime);
    std::exit(ok ? 0 : 1);
}
#endif

struct DisplayCase {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM, or nullptr
    const char* display;   // DISPLAY, or nullptr
    const char* wayland;   // WAYLAND_DISPLAY, or nullptr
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
            UseDisplay(GetParam().platform, GetParam().display, GetParam().wayland);
            Block block(bytes, bytes.size());
            const INT_PTR result =
                DialogBoxIndirectParamA(GetModuleHandleA(nullptr), block.Template(), nullptr, NothingProc, 0);
            const int box = MessageBoxA(nullptr, "text", "caption", MB_OK);
            ExitLeaving(result == -1 && box == 0);
        },
        ::testing::ExitedWithCode(0), std::string("^[^\n]*: ") + GetParam().line + "\n$");
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(
        DisplayCase{"NothingSet", nullptr, nullptr, nullptr,
                    "cannot open a display \\(set DISPLAY, or run under xvfb-run\\)"},
        DisplayCase{"NoSuchServer", nullptr, ":987", nullptr,
                    "cannot open the display \":987\" \\(set DISPLAY, or run under xvfb-run\\)"},
        DisplayCase{"XcbWithoutDisplay", "xcb", nullptr, nullptr,
                    "cannot start the display platform \"xcb\" \\(QT_QPA_PLATFORM\\)"},
        DisplayCase{"NoSuchPlugin", "no-such-platform", nullptr, nullptr,
                    "cannot start the display platform \"no-such-platform\" \\(QT_QPA_PLATFORM\\)"},
        // A plugin that loads but finds no screen: Qt would abort at the
        // first window.
        DisplayCase{"PluginWithoutScreen", "linuxfb:fb=/nonexistent/fb0", nullptr, nullptr,
                    "cannot start the display platform \"linuxfb:fb=/nonexistent/fb0\" \\(QT_QPA_PLATFORM\\)"},
        DisplayCase{"NoneOfAList", "no-such-platform;xcb", nullptr, nullptr,
                    "cannot start the display platform \"no-such-platform;xcb\" \\(QT_QPA_PLATFORM\\)"},
        // Qt's wayland plugin aborts where no compositor answers.
        DisplayCase{"StaleWaylandSocket", nullptr, nullptr, STALE_SOCKET,
                    "cannot open the Wayland display \"stale-socket\" \\(WAYLAND_DISPLAY\\)"},
        DisplayCase{"NoSuchWaylandSocket", nullptr, nullptr, "no-such-socket",
                    "cannot open the Wayland display \"no-such-socket\" \\(WAYLAND_DISPLAY\\)"},
        DisplayCase{"WaylandWithoutCompositor", "wayland", nullptr, nullptr,
                    "cannot start the display platform \"wayland\" \\(QT_QPA_PLATFORM\\)"},
        DisplayCase{"WaylandOnStaleSocket", "wayland", nullptr, STALE_SOCKET,
                    "cannot start the display platform \"wayland\" \\(QT_QPA_PLATFORM\\)"}),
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
            UseDisplay("no-such-platform;offscreen", nullptr, STALE_SOCKET);
            RunOptions options;
            options.endInInit = true;
            ::testing::internal::CaptureStderr();
            const INT_PTR result = RunDialogSteps(bytes, {}, nullptr, options);
            const std::string said = ::testing::internal::GetCapturedStderr();
            ExitLeaving(result == ENDED_IN_INIT && said.find("cannot") == std::string::npos);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The address space this process has mapped, in bytes.
size_t Mapped()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    size_t kb = 0;
    char line[128];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "VmSize: %zu kB", &kb);
    }
    if (status != nullptr) {
        std::fclose(status);
    }
    return kb * 1024;
}
#endif

struct LimitCase {
    const char* name;
    size_t spare;       // address space allowed beyond what is mapped, in MiB
    bool starts;        // whether the dialog comes up
    const char* said;   // what stderr holds
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class AddressSpaceTest : public ::testing::TestWithParam<LimitCase> {};

// Under an address-space limit (ulimit -v) the dialog either comes up or
// fails with -1 after one line, and never waits for ever: an alarm ends a
// hung child, failing the case. (Qt's threads, which used to hang it, are
// the real platforms' and are held to it by tests/e2e/low_memory.sh.)
TEST_P(AddressSpaceTest, StartsOrSaysSo)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the limit and its reporting are the native layer's";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<BYTE> bytes = StandardTemplate(OneButton());
    const LimitCase c = GetParam();
    EXPECT_EXIT(
        {
            alarm(60);
            const size_t limit = Mapped() + c.spare * 1024 * 1024;
            rlimit cap;
            cap.rlim_cur = cap.rlim_max = limit;
            setrlimit(RLIMIT_AS, &cap);
            RunOptions options;
            options.endInInit = true;
            const INT_PTR result = RunDialogSteps(bytes, {}, nullptr, options);
            std::exit(result == (c.starts ? ENDED_IN_INIT : -1) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), c.said);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AddressSpaceTest,
    ::testing::Values(LimitCase{"FarTooLow", 4, false, "^[^\n]*: not enough memory to start the display "
                                                         "\\(address space limit, ulimit -v\\)\n$"},
                      LimitCase{"Ample", 512, true, "^$"}),
    CaseName());

}  // namespace
