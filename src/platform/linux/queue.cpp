// The thread's message queue: posted messages, timers and the modal loop
// that drains them.
#include <QApplication>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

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

}  // namespace

// ---- posted messages -----------------------------------------------------------------

bool TakeQueuedMessage(MSG* msg)
{
    auto& queue = Queue();
    if (queue.empty()) {
        return false;
    }
    *msg = queue.front();
    queue.pop_front();
    return true;
}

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
    if (TheWaker == nullptr && QCoreApplication::instance() != nullptr) {
        TheWaker = new Waker;  // no loop runs before Qt starts
    }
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

// ---- timers, as the loops hand them out -----------------------------------------------------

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

// ---- modal loops -------------------------------------------------------------------------

WindowRecord* TopModal()
{
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

WindowRecord* RunningModal()
{
    const auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!DialogOf(*it).ended) {
            return *it;
        }
    }
    return nullptr;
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
        // As GetMessage hands them out: posted messages, then input and
        // painting (Qt's events), then timers. The dialog shows once none of
        // them waits, so what WM_INITDIALOG posted finds it hidden.
        bool showing = false;
        while (!d.ended) {
            if (DispatchOneQueued()) {
                continue;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (d.ended || !Queue().empty() || DispatchDueTimer()) {
                continue;
            }
            if (!showing) {
                showing = true;
                ShowDialog(dialog);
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
    // The focus leaves the dialog with it: an edit hears of it at once.
    ChangeFocus(w, nullptr, FocusBy::Program);
    if (d.shown) {
        d.shown = false;
        w->style &= ~WS_VISIBLE;
        SettleSurface(w->widget);
        w->widget->hide();
    }
    WakeLoop();
    return TRUE;
}

