// Starting Qt: finding a usable display or platform plugin first, so that a
// missing one costs one line on stderr and a failed call instead of Qt's
// abort.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/user_internal.h"

namespace {

int TearDownDepth = 0;

// Qt aborts with a long report when its platform plugin cannot start, so the
// X server is tried first through libxcb, which Qt's xcb plugin loads anyway:
// it must answer and have the screen that the display name asks for.
bool XServerAnswers(const char* display)
{
    if (display == nullptr || *display == '\0') {
        return false;
    }
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    using GetSetup = const void* (*)(void*);
    using RootsLength = int (*)(const void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    auto getSetup = reinterpret_cast<GetSetup>(dlsym(xcb, "xcb_get_setup"));
    auto rootsLength = reinterpret_cast<RootsLength>(dlsym(xcb, "xcb_setup_roots_length"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr && getSetup != nullptr &&
        rootsLength != nullptr) {
        int screen = 0;
        void* connection = connect(display, &screen);
        answers = connection != nullptr && hasError(connection) == 0 && screen >= 0 &&
                  screen < rootsLength(getSetup(connection));
        disconnect(connection);  // also frees a connection in error
    }
    dlclose(xcb);
    return answers;
}

bool WaylandUsable()
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0') {
        return false;
    }
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !plugins.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Any other plugin is tried for real, in a child process that Qt may abort
// in peace: it must start and give at least one screen. Before our own
// QApplication the process has only this thread, so the child may run Qt.
bool PluginStarts(const QString& platform)
{
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
        int argc = 1;
        char* argv[] = {program_invocation_short_name, nullptr};
        QGuiApplication probe(argc, argv);
        _exit(QGuiApplication::primaryScreen() != nullptr ? 0 : 1);
    }
    // A plugin that hangs counts as one that cannot start.
    for (int waited = 0; waited < 20000; waited += 10) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 && errno != EINTR) {
            return false;
        }
        usleep(10 * 1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}

bool PlatformUsable(const QString& entry)
{
    const QString name = entry.section(QLatin1Char(':'), 0, 0);  // options follow a colon
    if (name == QLatin1String("xcb")) {
        return XServerAnswers(std::getenv("DISPLAY"));
    }
    if (name == QLatin1String("wayland") || name.startsWith(QLatin1String("wayland-"))) {
        return WaylandUsable();
    }
    return !name.isEmpty() && PluginStarts(entry);
}

// The one line that replaces Qt's report when no display can be used.
void SayNoDisplay(const QString& chosen)
{
    const char* display = std::getenv("DISPLAY");
    if (!chosen.isEmpty()) {
        std::fprintf(stderr, "%s: cannot start the display platform \"%s\" (QT_QPA_PLATFORM)\n",
                     program_invocation_short_name, chosen.toLocal8Bit().constData());
    } else if (display != nullptr && *display != '\0') {
        std::fprintf(stderr, "%s: cannot open the display \"%s\" (set DISPLAY, or run under xvfb-run)\n",
                     program_invocation_short_name, display);
    } else {
        std::fprintf(stderr, "%s: cannot open a display (set DISPLAY, or run under xvfb-run)\n",
                     program_invocation_short_name);
    }
    std::fflush(stderr);
}

// Picks the platform Qt is to use and leaves it in QT_QPA_PLATFORM, so that
// Qt starts the one found usable; false if there is none.
bool ChooseDisplay()
{
    const QString chosen = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    if (!chosen.isEmpty()) {
        // Like Qt, a list is tried in order.
        for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (PlatformUsable(entry)) {
                qputenv("QT_QPA_PLATFORM", entry.toLocal8Bit());
                return true;
            }
        }
        SayNoDisplay(chosen);
        return false;
    }
    if (XServerAnswers(std::getenv("DISPLAY"))) {
        return true;
    }
    if (WaylandUsable()) {
        qputenv("QT_QPA_PLATFORM", "wayland");  // Qt's default here is xcb
        return true;
    }
    SayNoDisplay(chosen);
    return false;
}

bool NoDisplay = false;

}  // namespace

QApplication* EnsureApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;  // someone else made a non-GUI application object
    }
    // Said once; every later call that needs a window just fails.
    if (NoDisplay) {
        return nullptr;
    }
    if (!ChooseDisplay()) {
        NoDisplay = true;
        return nullptr;
    }
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    app->setQuitOnLastWindowClosed(false);
    InstallInputRouting(app);
    InstallAccessibility();
    return app;
}

bool TearingDown()
{
    return TearDownDepth > 0;
}

void SetTearingDown(bool on)
{
    TearDownDepth += on ? 1 : -1;
}
