// The thread's message queue: posted messages, timers, the modal loop that
// drains them, and the routing of Qt's keys and focus changes into it.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

bool ShiftState = false;

// ---- posted messages ----------------------------------------------------------

std::deque<MSG>& Queue()
{
    static auto* queue = new std::deque<MSG>;
    return *queue;
}

// Receives the events that wake a modal loop for a posted message.
class Waker : public QObject {
protected:
    bool event(QEvent* event) override { return event->type() == QEvent::User || QObject::event(event); }
};

Waker* TheWaker = nullptr;

// ---- timers ---------------------------------------------------------------------

// Thread timer ids are handed out downwards from here, as the platform does.
constexpr UINT_PTR FIRST_THREAD_TIMER = 0x7FFF;
constexpr UINT_PTR LAST_THREAD_TIMER = 0x0100;

// A timer that has elapsed is due; the loop hands out WM_TIMER for due
// timers, oldest first, only when no posted message waits, and one per
// timer however often it elapsed meanwhile, as the platform does.
struct Timer {
    HWND window;
    UINT_PTR id;
    TIMERPROC proc;
    int qtId;
    unsigned long long dueSince = 0;  // 0: not due
};

unsigned long long DueCount = 0;

std::vector<Timer>& Timers()
{
    static auto* timers = new std::vector<Timer>;
    return *timers;
}

class TimerHost : public QObject {
protected:
    void timerEvent(QTimerEvent* event) override
    {
        auto& timers = Timers();
        auto found = std::find_if(timers.begin(), timers.end(),
                                  [event](const Timer& t) { return t.qtId == event->timerId(); });
        if (found == timers.end()) {
            return;
        }
        if (found->dueSince == 0) {
            found->dueSince = ++DueCount;
        }
    }
};

TimerHost* Host()
{
    static TimerHost* host = new TimerHost;
    return host;
}

std::vector<Timer>::iterator FindTimer(HWND window, UINT_PTR id)
{
    auto& timers = Timers();
    return std::find_if(timers.begin(), timers.end(),
                        [window, id](const Timer& t) { return t.window == window && t.id == id; });
}

UINT_PTR FreeThreadTimerId()
{
    static UINT_PTR next = FIRST_THREAD_TIMER;
    for (UINT_PTR tries = 0; tries <= FIRST_THREAD_TIMER - LAST_THREAD_TIMER; ++tries) {
        const UINT_PTR id = next;
        next = next == LAST_THREAD_TIMER ? FIRST_THREAD_TIMER : next - 1;
        if (FindTimer(nullptr, id) == Timers().end()) {
            return id;
        }
    }
    return 0;
}

// Also takes back a WM_TIMER that is due.
void StopTimer(std::vector<Timer>::iterator timer)
{
    Host()->killTimer(timer->qtId);
    Timers().erase(timer);
}

// WM_TIMER for the timer due longest: to its callback, else to its window.
bool DispatchDueTimer()
{
    auto& timers = Timers();
    auto due = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->dueSince != 0 && (due == timers.end() || it->dueSince < due->dueSince)) {
            due = it;
        }
    }
    if (due == timers.end()) {
        return false;
    }
    due->dueSince = 0;
    const Timer timer = *due;  // the callback may kill or replace it
    if (timer.proc != nullptr) {
        timer.proc(timer.window, WM_TIMER, timer.id, GetTickCount());
    } else if (WindowRecord* target = LiveWindow(timer.window)) {
        DispatchToWindow(target, WM_TIMER, timer.id, 0);
    }
    return true;
}

// ---- modal loops ------------------------------------------------------------------

std::vector<WindowRecord*>& ModalStack()
{
    static auto* stack = new std::vector<WindowRecord*>;
    return *stack;
}

void ShowDialog(WindowRecord* dialog)
{
    DialogRecord& d = DialogOf(dialog);
    DispatchToWindow(dialog, WM_SHOWWINDOW, TRUE, 0);
    if (d.ended) {
        return;
    }
    dialog->style |= WS_VISIBLE;
    d.shown = true;
    dialog->widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        dialog->widget->raise();  // offscreen has no stacking and says so
    }
    dialog->widget->activateWindow();
    // Activation gives the focus back to the control that had it, else to
    // the first tab stop, even when WM_INITDIALOG chose none.
    WindowRecord* focus = LiveWindow(d.focus);
    if (focus == nullptr) {
        focus = FirstTabStop(dialog);
        if (focus != nullptr) {
            ChangeFocus(dialog, focus, FocusBy::Initial);
        }
    }
    if (focus != nullptr) {
        focus->widget->setFocus(Qt::OtherFocusReason);
    } else {
        dialog->widget->setFocus(Qt::OtherFocusReason);  // else Qt would pick a control itself
    }
}

// ---- input ------------------------------------------------------------------------

bool IsKeyboardMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

// TranslateMessage's character for a key, with no keyboard layout but US.
WPARAM CharacterOf(WPARAM vk, bool shift)
{
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_BACK: return '\b';
    default: break;
    }
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    return 0;
}

// A key message as the modal loop treats it: IsDialogMessage first, then
// DispatchMessage and TranslateMessage's character, posted or sent.
void RouteKeyMessage(const MSG& msg, bool shift, bool posted)
{
    ShiftState = shift;
    WindowRecord* target = LiveWindow(msg.hwnd);
    if (target == nullptr) {
        return;
    }
    WindowRecord* top = TopModal();
    if (top != nullptr && IsSelfOrDescendant(target, top) && IsDialogKey(top, msg, shift)) {
        return;
    }
    DispatchToWindow(target, msg.message, msg.wParam, msg.lParam);
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || LiveWindow(msg.hwnd) == nullptr) {
        return;
    }
    const WPARAM character = CharacterOf(msg.wParam, shift);
    if (character == 0) {
        return;
    }
    // With Alt held the character is a system one.
    const UINT charMessage = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    if (posted) {
        QueueMessage(MSG{msg.hwnd, charMessage, character, msg.lParam, GetTickCount(), {0, 0}});
    } else {
        DispatchToWindow(target, charMessage, character, msg.lParam);
    }
}

// One queued message, as DialogBox's loop hands it on: keys through the
// dialog manager, the rest to the window's procedure.
bool DispatchOneQueued()
{
    auto& queue = Queue();
    if (queue.empty()) {
        return false;
    }
    const MSG msg = queue.front();
    queue.pop_front();
    WindowRecord* target = LiveWindow(msg.hwnd);
    if (target == nullptr) {
        return true;  // thread messages have no taker here; dead windows none
    }
    if (IsKeyboardMessage(msg.message)) {
        const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
        RouteKeyMessage(msg, shift, true);
    } else {
        DispatchToWindow(target, msg.message, msg.wParam, msg.lParam);
    }
    return true;
}

// Modality is the layer's, not Qt's: Qt drops the keys of a window that a
// modal one blocks, where the platform keeps them queued for whichever
// window has the focus when they are read. So a key typed into a window that
// the innermost modal window blocks (say, while a command ran, before its
// message box came up) goes to that window's focus; mouse input to it is
// dropped, as the platform's disabled windows take none.
class InputRouter : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return RouteKey(object, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return Blocked(WindowForObject(object));
        default:
            return false;
        }
    }

private:
    static bool RouteSystemKey(WindowRecord* target, QKeyEvent* key);

    static bool Blocked(WindowRecord* target)
    {
        WindowRecord* active = ActiveModal();
        return target != nullptr && active != nullptr && TopLevelOf(target) != active;
    }

    // Tab, Esc, Enter and the arrow keys go through the dialog manager as the
    // platform's IsDialogMessage would take them; every other key stays Qt's.
    static bool RouteKey(QObject* object, QKeyEvent* key)
    {
        if (QApplication::activePopupWidget() != nullptr) {
            return false;  // an open menu takes every key
        }
        WindowRecord* target = WindowForObject(object);
        if (Blocked(target)) {
            WindowRecord* active = ActiveModal();
            WindowRecord* focus = LiveWindow(DialogOf(active).focus);
            QKeyEvent typedAhead(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                 key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                 key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(focus != nullptr ? focus->widget : active->widget, &typedAhead);
            return true;
        }
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (held == Qt::AltModifier && (key->key() == Qt::Key_Space || key->key() == Qt::Key_F4)) {
            return RouteSystemKey(target, key);
        }
        UINT vk = 0;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: vk = VK_TAB; break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = VK_RETURN; break;
        case Qt::Key_Left: vk = VK_LEFT; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Right: vk = VK_RIGHT; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        default: return false;
        }
        const bool arrow = vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
        if (arrow && target != nullptr && target->windowClass == &EDIT_CLASS) {
            return false;  // the edit's own caret keys
        }
        if (held != 0) {
            return false;
        }
        WindowRecord* top = TopModal();
        if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
            return false;
        }
        if (key->type() == QEvent::KeyPress) {
            const MSG msg{target->handle, WM_KEYDOWN, vk, 0, 0, {0, 0}};
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
            RouteKeyMessage(msg, shift, false);
        }
        return true;
    }
};

// Alt+Space and Alt+F4 are the system's keys, never a control's: without a
// window manager to take them first, they come here as WM_SYSKEYDOWN and
// WM_SYSKEYUP for the focused control, whose default procedure asks its
// window for the system menu or to close.
bool InputRouter::RouteSystemKey(WindowRecord* target, QKeyEvent* key)
{
    WindowRecord* top = TopModal();
    if (target == nullptr || top == nullptr || !IsSelfOrDescendant(target, top)) {
        return false;
    }
    const WPARAM vk = key->key() == Qt::Key_Space ? VK_SPACE : VK_F4;
    if (key->type() == QEvent::KeyPress) {
        const LPARAM flags = LPARAM(KF_ALTDOWN | (key->isAutoRepeat() ? KF_REPEAT : 0)) << 16;
        RouteKeyMessage(MSG{target->handle, WM_SYSKEYDOWN, vk, 1 | flags, 0, {0, 0}}, false, false);
    } else {
        RouteKeyMessage(MSG{target->handle, WM_SYSKEYUP, vk, 1 | (LPARAM(KF_ALTDOWN | KF_REPEAT | KF_UP) << 16), 0,
                            {0, 0}},
                        false, false);
    }
    return true;
}

// Keys in an open menu as the platform's menu loop takes them: Enter with
// nothing chosen closes the menu, Tab does nothing; the rest is Qt's.
class MenuKeys : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* menu = qobject_cast<QMenu*>(object);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (menu == nullptr) {
            return false;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && menu->activeAction() == nullptr) {
            menu->close();
            return true;
        }
        return false;
    }
};

int QtKeyOf(WPARAM vk)
{
    switch (vk) {
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    default: break;
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        return static_cast<int>(vk);  // Qt numbers these keys as their letters
    }
    return 0;
}

// A posted key message, delivered to the open menu as Qt's key event.
void KeyToMenu(QMenu* menu, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
        return;  // characters choose nothing here
    }
    const int key = QtKeyOf(msg.wParam);
    if (key == 0) {
        return;
    }
    // A letter or digit carries its text, which the menu matches mnemonics by.
    const QString text = key < 0x80 && QChar(key).isLetterOrNumber() ? QString(QChar(key).toLower()) : QString();
    QKeyEvent event(msg.message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(menu, &event);
}

}  // namespace

// ---- popup menus ------------------------------------------------------------------------

void RunPopupMenu(QMenu* menu, const QPoint& at)
{
    MenuKeys keys;
    menu->installEventFilter(&keys);
    QPointer<QMenu> open(menu);
    menu->popup(at);
    while (open != nullptr && open->isVisible()) {
        auto& queue = Queue();
        if (!queue.empty()) {
            const MSG msg = queue.front();
            queue.pop_front();
            if (IsKeyboardMessage(msg.message)) {
                KeyToMenu(open, msg);
            } else if (WindowRecord* target = LiveWindow(msg.hwnd)) {
                DispatchToWindow(target, msg.message, msg.wParam, msg.lParam);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        if (DispatchDueTimer()) {  // timers too, when no posted message waits
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (open != nullptr) {
        open->removeEventFilter(&keys);
    }
}

// ---- posted messages -----------------------------------------------------------------

void QueueMessage(const MSG& msg)
{
    Queue().push_back(msg);
    WakeLoop();
}

void DropMessagesFor(HWND window)
{
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        it = it->hwnd == window ? queue.erase(it) : it + 1;
    }
}

void WakeLoop()
{
    if (TheWaker != nullptr) {
        QCoreApplication::postEvent(TheWaker, new QEvent(QEvent::User));
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return FALSE;
    }
    QueueMessage(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

// ---- timers ------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return 0;
    }
    if (EnsureApp() == nullptr) {
        return 0;
    }
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A thread timer's id only names one to replace; otherwise a new id.
    if (window == nullptr && (id == 0 || FindTimer(nullptr, id) == Timers().end())) {
        id = FreeThreadTimerId();
        if (id == 0) {
            return 0;
        }
    }
    auto existing = FindTimer(window, id);
    if (existing != Timers().end()) {
        StopTimer(existing);
    }
    const int qtId = Host()->startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
    if (qtId == 0) {
        return 0;
    }
    Timers().push_back(Timer{window, id, timerProc, qtId});
    if (window == nullptr) {
        return id;
    }
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return FALSE;
    }
    auto timer = FindTimer(window, id);
    if (timer == Timers().end()) {
        return FALSE;
    }
    StopTimer(timer);
    return TRUE;
}

void KillTimersOf(HWND window)
{
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->window == window) {
            Host()->killTimer(it->qtId);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- modal loops -------------------------------------------------------------------------

WindowRecord* TopModal()
{
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

WindowRecord* ActiveModal()
{
    const auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (DialogOf(*it).shown) {
            return *it;
        }
    }
    return nullptr;
}

INT_PTR RunModalDialog(WindowRecord* dialog, LPARAM initParam)
{
    DialogRecord& d = DialogOf(dialog);
    const HWND owner = dialog->owner;
    if (WindowRecord* o = LiveWindow(owner)) {
        ++DialogOf(o).modalDisabled;
    }
    ModalStack().push_back(dialog);
    WindowRecord* first = FirstTabStop(dialog);
    const HWND firstHandle = HandleOf(first);
    const LRESULT wantsFocus =
        DispatchToWindow(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstHandle), initParam);
    if (!d.ended) {
        WindowRecord* stillFirst = LiveWindow(firstHandle);
        if (wantsFocus != 0 && stillFirst != nullptr && IsSelfOrDescendant(stillFirst, dialog)) {
            ChangeFocus(dialog, stillFirst, FocusBy::Initial);
        }
        ShowDialog(dialog);
        while (!d.ended) {
            // Posted messages first, timers only when none waits; Qt's
            // events (input, painting) between ours.
            if (DispatchOneQueued() || DispatchDueTimer()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                continue;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
    const INT_PTR result = d.result;
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    if (!d.ownerReleased) {
        d.ownerReleased = true;
        if (WindowRecord* o = LiveWindow(owner)) {
            --DialogOf(o).modalDisabled;
        }
    }
    DestroyDialogWindow(dialog);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    WindowRecord* w = LiveWindow(dialog);
    if (w == nullptr || w->windowClass != &DIALOG_CLASS) {
        return FALSE;
    }
    DialogRecord& d = DialogOf(w);
    d.result = result;
    d.ended = true;
    // The owner is enabled again at once, not when the loop unwinds.
    if (!d.ownerReleased && std::find(ModalStack().begin(), ModalStack().end(), w) != ModalStack().end()) {
        d.ownerReleased = true;
        if (WindowRecord* o = LiveWindow(w->owner)) {
            --DialogOf(o).modalDisabled;
        }
    }
    if (d.shown) {
        d.shown = false;
        w->style &= ~WS_VISIBLE;
        w->widget->hide();
    }
    WakeLoop();
    return TRUE;
}

// ---- input ---------------------------------------------------------------------------------

bool ShiftDown()
{
    return ShiftState;
}

void InstallInputRouting(QApplication* app)
{
    app->installEventFilter(new InputRouter);
    TheWaker = new Waker;
    QObject::connect(app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (TearingDown() || now == nullptr) {
            return;
        }
        WindowRecord* window = WindowForObject(now);
        if (window == nullptr || window->parent == nullptr) {
            return;  // only controls hold the focus in a dialog
        }
        ChangeFocus(TopLevelOf(window), window, FocusBy::Qt);
    });
}
