// The registry of live records, the application object, text conversion and
// the thread's message queue with the modal loop that drains it.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>

#include <dlfcn.h>

#include "platform/linux/user_internal.h"

namespace {

// ---- registry ---------------------------------------------------------------

std::unordered_map<const void*, RecordType>& Records()
{
    // The map is allocated on first use and never freed, so lookups still work while static
    // objects are destroyed at exit.
    static auto* records = new std::unordered_map<const void*, RecordType>;
    return *records;
}

// ---- display check ----------------------------------------------------------

// Qt aborts with a long report when its platform plugin cannot start, so the
// X server is tried first through libxcb, which Qt's xcb plugin loads anyway.
bool XServerAnswers(const char* display)
{
    if (display == nullptr || *display == '\0') {
        return false;
    }
    // A missing library counts as no answer, so the caller goes on to its next choice instead of
    // failing here. RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    // No xcb header is included, so the three hand-written signatures above must match libxcb's
    // own. All three symbols have to resolve before any of them is called.
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(display, nullptr);
        // libxcb reports a refused connection through an error state on the returned object, so a
        // pointer that is not null proves nothing by itself.
        answers = connection != nullptr && hasError(connection) == 0;
        disconnect(connection);  // also frees a connection in error
    }
    dlclose(xcb);
    return answers;
}

// Needs both a socket name in the environment and an installed Qt plugin file for Wayland. Unlike
// the X check it opens no connection, so a true result does not prove that a compositor answers.
bool WaylandUsable()
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0') {
        return false;
    }
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !plugins.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Matches by prefix, so an entry with a suffix takes the same check: "wayland-egl" goes to
// WaylandUsable.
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

// A platform list set by the user decides alone, and one usable entry is enough: with
// "wayland;xcb", no Wayland and an answering X server, the second entry gives true. The X and
// Wayland probes further down run only when the variable is unset or empty.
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
        // Has to be set before the QApplication is constructed, because Qt chooses its platform
        // plugin there.
        qputenv("QT_QPA_PLATFORM", "wayland");  // Qt's default here is xcb
        return true;
    }
    return false;
}

// ---- keys and focus from Qt ---------------------------------------------------

// Tab, Esc and Enter go through the dialog manager as the platform's
// IsDialogMessage would take them; every other key stays Qt's.
class LayerFilter : public QObject {
protected:
    // Installed on the application object, so it sees key events before the widgets do. Returning
    // false lets Qt deliver the event as usual, while true swallows it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        UINT vk = 0;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: vk = VK_TAB; break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = VK_RETURN; break;
        default: return false;
        }
        // Shift is left out of this mask on purpose: Shift+Tab must still get through, while
        // Ctrl+Tab, for example, stays with Qt.
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
            return false;
        }
        HWND target = WindowForObject(object);
        HWND top = TopModal();
        // Only keys aimed at the top modal dialog or something inside it are taken over; with no
        // modal dialog every key stays with Qt.
        if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const MSG msg{target, WM_KEYDOWN, vk, 0, 0, {0, 0}};
            // Qt reports Shift+Tab as Key_Backtab. Both Tab keys became VK_TAB above, so the
            // direction survives only in this flag.
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
            HandleKeyMessage(msg, shift, false);
        }
        // Releases are swallowed as well, though nothing handles them, so a widget never gets the
        // release of a key whose press it did not see.
        return true;
    }
};

// Receives the events that wake a modal loop for a posted message.
class Waker : public QObject {
protected:
    // The event carries no data. Its arrival alone ends a waiting processEvents call, after which
    // the loop looks at the queue again.
    bool event(QEvent* event) override { return event->type() == QEvent::User || QObject::event(event); }
};

Waker* TheWaker = nullptr;
// A depth and not a flag, so that nested teardowns stay in force until the outermost one ends.
int TearDownDepth = 0;

// ---- queue --------------------------------------------------------------------

std::deque<MSG>& Queue()
{
    static auto* queue = new std::deque<MSG>;
    return *queue;
}

bool IsKeyboardMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}

// One queued message, as DialogBox's loop hands it on: keys through the
// dialog manager, the rest to the window's procedure.
bool DispatchOneQueued()
{
    auto& queue = Queue();
    if (queue.empty()) {
        return false;
    }
    // Copied and removed before dispatch, because the handler may post or drop messages and so
    // change the deque.
    const MSG msg = queue.front();
    queue.pop_front();
    if (msg.hwnd == nullptr || LiveWindow(msg.hwnd) == nullptr) {
        // True means that a message was consumed, not that it was delivered, so the loop carries
        // on with the next one.
        return true;  // thread messages have no taker here; dead windows none
    }
    if (IsKeyboardMessage(msg.message)) {
        // The message holds no modifier state, so Shift is read as it stands at dispatch, not as
        // it was at posting.
        const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
        HandleKeyMessage(msg, shift, true);
    } else {
        DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    return true;
}

}  // namespace

// ---- registry -------------------------------------------------------------------

void RegisterRecord(const void* record, RecordType type)
{
    // Assignment overwrites an old entry, so an address that is registered again takes the new
    // type.
    Records()[record] = type;
}

void UnregisterRecord(const void* record)
{
    Records().erase(record);
}

// Compares the address and never dereferences it, so a handle to a freed record can be passed in.
// The type must match too: a font's address is not a live window.
bool IsLiveRecord(const void* record, RecordType type)
{
    if (record == nullptr) {
        return false;
    }
    auto found = Records().find(record);
    return found != Records().end() && found->second == type;
}

HWND LiveWindow(HWND window)
{
    return IsLiveRecord(window, RecordType::Window) ? window : nullptr;
}

HFONT LiveFont(const void* font)
{
    return IsLiveRecord(font, RecordType::Font) ? static_cast<HFONT>(const_cast<void*>(font)) : nullptr;
}

HICON LiveIcon(const void* icon)
{
    return IsLiveRecord(icon, RecordType::Icon) ? static_cast<HICON>(const_cast<void*>(icon)) : nullptr;
}

HDC LiveDc(HDC dc)
{
    return IsLiveRecord(dc, RecordType::Dc) ? dc : nullptr;
}

// ---- application ----------------------------------------------------------------

QApplication* EnsureApp()
{
    // The cast fails for a plain QCoreApplication, which the next test then turns into a null
    // result.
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
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    app->setQuitOnLastWindowClosed(false);
    app->installEventFilter(new LayerFilter);
    TheWaker = new Waker;
    QObject::connect(app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        // Focus changes during a teardown are ignored, and so is a null widget, which leaves the
        // dialog's recorded focus as it was.
        if (TearingDown() || now == nullptr) {
            return;
        }
        HWND window = WindowForObject(now);
        if (window == nullptr || window->parent == nullptr) {
            return;  // only controls hold the focus in a dialog
        }
        ChangeFocus(TopLevelOf(window), window, FocusBy::Qt);
    });
    return app;
}

bool TearingDown()
{
    return TearDownDepth > 0;
}

void SetTearingDown(bool on)
{
    // Calls must come in pairs: after true, true, false the depth is 1 and TearingDown still
    // holds.
    TearDownDepth += on ? 1 : -1;
}

// ---- text -------------------------------------------------------------------------

QString FromAnsi(const char* text)
{
    if (text == nullptr) {
        return QString();
    }
    // The first call only measures, and a length of -1 makes it count the terminator: "abc" gives
    // 4. So 0 is a failure and 1 an empty text, and both return an empty string below.
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1) {
        return QString();
    }
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(&wide[0]), units);
    return QString::fromUtf16(wide.data(), units - 1);
}

std::string ToAnsi(const QString& text)
{
    if (text.isEmpty()) {
        return std::string();
    }
    // One byte is reserved for each UTF-16 unit, which relies on a single-byte ANSI code page. The
    // length is passed explicitly, so no terminator is written.
    std::string bytes(static_cast<size_t>(text.size()), '\0');
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.utf16()), static_cast<int>(text.size()),
                        &bytes[0], static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// One byte a character in the ANSI code page: the text is cut anywhere.
int CopyAnsi(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size < 1) {
        return 0;
    }
    // One byte is kept for the terminator: "hello" with size 4 copies "hel" and returns 3.
    const size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
    text.copy(buffer, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

int MulDivRound(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // Widened before multiplying, so the product of two ints cannot overflow.
    const long long product = static_cast<long long>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = product < 0 ? -product : product;
    const long long divisor = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    // Rounding works on magnitudes and the sign is put back afterwards: -7 * 1 / 2 gives (7 + 1) /
    // 2 = 4, hence -4.
    const long long quotient = (magnitude + divisor / 2) / divisor;  // halves away from zero
    return static_cast<int>(negative ? -quotient : quotient);
}

// ---- queue and loop -----------------------------------------------------------------

void QueueMessage(const MSG& msg)
{
    // The message goes in before the wake-up, so the woken loop finds it.
    Queue().push_back(msg);
    WakeLoop();
}

void DropMessagesFor(HWND window)
{
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        // Erasing from a deque invalidates its iterators, so the walk continues from the one erase
        // returns and reads end() afresh each time.
        it = it->hwnd == window ? queue.erase(it) : it + 1;
    }
}

void DropTimerMessages(HWND window, UINT_PTR id)
{
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        const bool timer = it->hwnd == window && it->message == WM_TIMER && it->wParam == id;
        it = timer ? queue.erase(it) : it + 1;
    }
}

bool HasQueuedTimer(HWND window, UINT_PTR id)
{
    for (const MSG& msg : Queue()) {
        if (msg.hwnd == window && msg.message == WM_TIMER && msg.wParam == id) {
            return true;
        }
    }
    return false;
}

void WakeLoop()
{
    if (TheWaker != nullptr) {
        // Qt takes ownership of the posted event and deletes it after delivery.
        QCoreApplication::postEvent(TheWaker, new QEvent(QEvent::User));
    }
}

void RunModalLoop(HWND dialog)
{
    // The flag is read from the record on each round, so the dialog must not be freed before this
    // loop returns.
    while (!dialog->ended) {
        if (DispatchOneQueued()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);  // Qt's events too, between ours
            continue;
        }
        // Reached only with an empty queue, so it may block. A message posted meanwhile ends the
        // wait through WakeLoop.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
