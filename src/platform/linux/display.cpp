// Starting Qt: finding a usable display or platform plugin first, so that
// a missing one, or too little memory for Qt to start, costs one line on
// stderr and a failed call instead of Qt's abort or a hang.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLibraryInfo>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

void Quietly(const char*, va_list) {}

// A compositor must answer on the socket that WAYLAND_DISPLAY (or its
// default) names: Qt's wayland plugin aborts on a stale name. Asked through
// libwayland-client, which that plugin loads anyway, with its error lines
// kept off stderr.
bool CompositorAnswers()
{
    void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (wayland == nullptr) {
        return false;
    }
    using SetLog = void (*)(void (*)(const char*, va_list));
    using Connect = void* (*)(const char*);
    using Roundtrip = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto setLog = reinterpret_cast<SetLog>(dlsym(wayland, "wl_log_set_handler_client"));
    auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
    auto roundtrip = reinterpret_cast<Roundtrip>(dlsym(wayland, "wl_display_roundtrip"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(wayland, "wl_display_disconnect"));
    bool answers = false;
    if (setLog != nullptr && connect != nullptr && roundtrip != nullptr && disconnect != nullptr) {
        setLog(Quietly);
        if (void* display = connect(nullptr)) {
            answers = roundtrip(display) >= 0;
            disconnect(display);
        }
    }
    // Left loaded: Qt's plugin sets its own log handler when it starts.
    return answers;
}

bool WaylandPluginInstalled()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !plugins.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Named explicitly, Wayland needs only a compositor that answers; unasked,
// a WAYLAND_DISPLAY too.
bool WaylandUsable(bool named)
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const bool set = (socket != nullptr && *socket != '\0') || std::getenv("WAYLAND_SOCKET") != nullptr;
    return (named || set) && WaylandPluginInstalled() && CompositorAnswers();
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
        return WaylandUsable(true);
    }
    return !name.isEmpty() && PluginStarts(entry);
}

// The one line that replaces Qt's report when no display can be used.
void SayNoDisplay(const QString& chosen)
{
    const char* display = std::getenv("DISPLAY");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (!chosen.isEmpty()) {
        std::fprintf(stderr, "%s: cannot start the display platform \"%s\" (QT_QPA_PLATFORM)\n",
                     program_invocation_short_name, chosen.toLocal8Bit().constData());
    } else if (display != nullptr && *display != '\0') {
        std::fprintf(stderr, "%s: cannot open the display \"%s\" (set DISPLAY, or run under xvfb-run)\n",
                     program_invocation_short_name, display);
    } else if (socket != nullptr && *socket != '\0') {
        std::fprintf(stderr, "%s: cannot open the Wayland display \"%s\" (WAYLAND_DISPLAY)\n",
                     program_invocation_short_name, socket);
    } else {
        std::fprintf(stderr, "%s: cannot open a display (set DISPLAY, or run under xvfb-run)\n",
                     program_invocation_short_name);
    }
    std::fflush(stderr);
}

// Picks the platform Qt is to use and leaves it in QT_QPA_PLATFORM, so that
// Qt starts the one found usable and looks for no other; false if there is
// none. A Wayland session is met natively, an X one through xcb.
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
    const bool waylandSession = qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession && WaylandUsable(false)) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    if (XServerAnswers(std::getenv("DISPLAY"))) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (!waylandSession && WaylandUsable(false)) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    SayNoDisplay(chosen);
    return false;
}

// Qt's threads (its event reader, the session bus, the painting pool) take
// the C library's default stack, the stack limit (8 MiB as a rule): under a
// low address-space limit their creation fails and Qt waits on them for
// ever. They need a small part of that.
constexpr size_t QT_THREAD_STACK = 1024 * 1024;
// What Qt's start-up maps beyond what is loaded before it: its platform
// plugin and theirs, fonts, and four threads of the size above. Measured at
// 15 to 20 MiB on xcb, its peak included.
constexpr size_t QT_START_ROOM = 20 * 1024 * 1024;
constexpr int QT_START_THREADS = 4;
constexpr size_t QT_START_MAPPED = QT_START_ROOM - QT_START_THREADS * QT_THREAD_STACK;
// Qt's Wayland plugin also loads EGL, and with it the graphics driver and
// LLVM, to learn whether it may draw window decorations: measured at 182 MiB
// more. Without that room EGL fails noisily and, tighter still, the
// connection to the compositor breaks.
constexpr size_t WAYLAND_EGL_ROOM = 192 * 1024 * 1024;

void* ParkThread(void* release)
{
    pthread_mutex_lock(static_cast<pthread_mutex_t*>(release));
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(release));
    return nullptr;
}

// Whether Qt can start within the address space left: its room and a few of
// its threads, held all at once for a moment.
bool RoomToStart(bool wayland)
{
    // Each thread that allocates would get a heap of its own, reserving
    // 64 MiB of address space: under a limit, Qt's few idle threads took the
    // room that EGL needed. They share the process's heap instead.
    mallopt(M_ARENA_MAX, 1);
    const size_t mapped = QT_START_MAPPED + (wayland ? WAYLAND_EGL_ROOM : 0);
    pthread_attr_t defaults;
    size_t stack = 0;
    if (pthread_getattr_default_np(&defaults) == 0) {
        if (pthread_attr_getstacksize(&defaults, &stack) == 0 && stack > QT_THREAD_STACK) {
            pthread_attr_setstacksize(&defaults, QT_THREAD_STACK);
            pthread_setattr_default_np(&defaults);
        }
        pthread_attr_destroy(&defaults);
    }
    void* room = mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    pthread_mutex_t release = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&release);
    pthread_t threads[QT_START_THREADS];
    int started = 0;
    while (started < QT_START_THREADS && pthread_create(&threads[started], nullptr, ParkThread, &release) == 0) {
        ++started;
    }
    pthread_mutex_unlock(&release);
    for (int k = 0; k < started; ++k) {
        pthread_join(threads[k], nullptr);
    }
    munmap(room, mapped);
    return started == QT_START_THREADS;
}

void SayNoRoom()
{
    std::fprintf(stderr, "%s: not enough memory to start the display (address space limit, ulimit -v)\n",
                 program_invocation_short_name);
    std::fflush(stderr);
}

// Without XDG_RUNTIME_DIR (as under su or in a bare container) Qt warns on
// every start and falls back to a folder of its own; the same folder, named
// here, spares the warning. Qt still checks and repairs its permissions.
void SetRuntimeDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return;
    }
    const passwd* user = getpwuid(getuid());
    const QString name = user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(getuid());
    const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    if (mkdir(fallback.toLocal8Bit().constData(), 0700) == 0 || errno == EEXIST) {
        qputenv("XDG_RUNTIME_DIR", fallback.toLocal8Bit());
    }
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
    if (!RoomToStart(qgetenv("QT_QPA_PLATFORM").startsWith("wayland"))) {
        SayNoRoom();
        NoDisplay = true;
        return nullptr;
    }
    SetRuntimeDirectory();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    // The launcher's id, so that docks tie the window to its desktop entry:
    // Wayland's app id, and the class half of X's WM_CLASS.
    QGuiApplication::setDesktopFileName(QStringLiteral(QISORT_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(QISORT_APP_ID));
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

// Qt 6.4's Wayland plugin can take a window's pending frame callback down
// twice when the compositor's answer comes in on its event thread while the
// window's surface is torn down on this one (hidden or deleted): libwayland
// then aborts on the proxy's refcount. Asked for one more update, a window
// gets it only after its last frame's answer has been handled, through the
// plugin's queued calls; those are all that runs here meanwhile (the layer
// queues none), so neither input nor the layer's messages move, and with
// painting off no new frame goes out. A compositor that never answers costs
// the bound, no more.
namespace {

constexpr int SETTLE_BOUND_MS = 500;
constexpr unsigned long SETTLE_POLL_US = 500;

class UpdateSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            seen = true;
        }
        return false;
    }
};

}  // namespace

void SettleSurface(QWidget* widget)
{
    QWindow* window = widget != nullptr ? widget->windowHandle() : nullptr;
    if (window == nullptr || !window->isVisible() || window->handle() == nullptr ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    const bool painting = widget->updatesEnabled();
    widget->setUpdatesEnabled(false);
    UpdateSeen watch;
    window->installEventFilter(&watch);
    window->requestUpdate();
    const QDeadlineTimer bound(SETTLE_BOUND_MS);
    while (!watch.seen && !bound.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (!watch.seen) {
            QThread::usleep(SETTLE_POLL_US);
        }
    }
    window->removeEventFilter(&watch);
    widget->setUpdatesEnabled(painting);
}
