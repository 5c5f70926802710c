// Starting Qt: finding a usable display or platform plugin first, so that a
// missing one costs one line on stderr instead of Qt's abort.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "platform/linux/user_internal.h"

namespace {

int TearDownDepth = 0;

// Qt aborts with a long report when its platform plugin cannot start, so the
// X server is tried first through libxcb, which Qt's xcb plugin loads anyway.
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
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(display, nullptr);
        answers = connection != nullptr && hasError(connection) == 0;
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

bool PlatformUsable(const QString& name)
{
    if (name.startsWith(QLatin1String("xcb"))) {
        return XServerAnswers(std::getenv("DISPLAY"));
    }
    if (name.startsWith(QLatin1String("wayland"))) {
        return WaylandUsable();
    }
    return !name.isEmpty();  // offscreen, minimal, vnc...: Qt needs no display
}

bool DisplayUsable()
{
    const QString chosen = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    if (!chosen.isEmpty()) {
        for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (PlatformUsable(entry)) {
                return true;
            }
        }
        return false;
    }
    if (XServerAnswers(std::getenv("DISPLAY"))) {
        return true;
    }
    if (WaylandUsable()) {
        qputenv("QT_QPA_PLATFORM", "wayland");  // Qt's default here is xcb
        return true;
    }
    return false;
}

}  // namespace

QApplication* EnsureApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;  // someone else made a non-GUI application object
    }
    if (!DisplayUsable()) {
        std::fprintf(stderr, "%s: cannot open a display (set DISPLAY, or run under xvfb-run)\n",
                     program_invocation_short_name);
        std::fflush(stderr);
        std::exit(1);
    }
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    app->setQuitOnLastWindowClosed(false);
    InstallInputRouting(app);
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
