// SetTimer/KillTimer over Qt timers, so they fire inside whichever modal
// loop is running.
#include <QApplication>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;
// Thread timer ids are handed out downwards from here, as the platform does.
constexpr UINT_PTR FIRST_THREAD_TIMER = 0x7FFF;
constexpr UINT_PTR LAST_THREAD_TIMER = 0x0100;

// One running timer. The pair of window and id is its key for the program, and a null window marks
// a thread timer; qtId is how Qt's event finds it again.
struct Timer {
    HWND window;
    UINT_PTR id;
    TIMERPROC proc;
    int qtId;
};

std::vector<Timer>& Timers()
{
    // Allocated once and never deleted, so no destructor at exit can take the list away from code
    // still using it.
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
        const Timer timer = *found;  // the callback may kill or replace it
        if (timer.proc != nullptr) {
            timer.proc(timer.window, WM_TIMER, timer.id, GetTickCount());
        } else if (timer.window != nullptr && !HasQueuedTimer(timer.window, timer.id)) {
            // Reached only when no WM_TIMER for this timer is waiting, so a slow loop finds one
            // message, not a backlog. A timer with neither callback nor window does nothing.
            QueueMessage(MSG{timer.window, WM_TIMER, timer.id, 0, GetTickCount(), {0, 0}});
        }
    }
};

TimerHost* Host()
{
    static TimerHost* host = new TimerHost;
    return host;
}

std::vector<Timer>::iterator Find(HWND window, UINT_PTR id)
{
    auto& timers = Timers();
    return std::find_if(timers.begin(), timers.end(),
                        [window, id](const Timer& t) { return t.window == window && t.id == id; });
}

UINT_PTR FreeThreadTimerId()
{
    static UINT_PTR next = FIRST_THREAD_TIMER;
    // Tries each id from 0x7FFF down to 0x0100 once, 0x7F00 in all, then gives 0. As next lives on
    // between calls, a freed id is not handed out again until the count has gone round.
    for (UINT_PTR tries = 0; tries <= FIRST_THREAD_TIMER - LAST_THREAD_TIMER; ++tries) {
        const UINT_PTR id = next;
        next = next == LAST_THREAD_TIMER ? FIRST_THREAD_TIMER : next - 1;
        if (Find(nullptr, id) == Timers().end()) {
            return id;
        }
    }
    return 0;
}

// Also takes back a WM_TIMER still waiting in the queue.
void Stop(std::vector<Timer>::iterator timer)
{
    Host()->killTimer(timer->qtId);
    if (timer->window != nullptr) {
        DropTimerMessages(timer->window, timer->id);
    }
    // Erasing comes last because it invalidates the iterator whose fields the steps above read.
    Timers().erase(timer);
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return 0;
    }
    if (EnsureApp() == nullptr) {
        return 0;
    }
    // 0 becomes 10 ms, and the upper bound is the largest int, so the cast for startTimer below
    // cannot turn negative.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A thread timer's id only names one to replace; otherwise a new id.
    if (window == nullptr && (id == 0 || Find(nullptr, id) == Timers().end())) {
        id = FreeThreadTimerId();
        if (id == 0) {
            return 0;
        }
    }
    // A timer with the same key is replaced, not doubled; stopping it also drops its queued
    // WM_TIMER.
    auto existing = Find(window, id);
    if (existing != Timers().end()) {
        Stop(existing);
    }
    const int qtId = Host()->startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
    if (qtId == 0) {
        return 0;
    }
    Timers().push_back(Timer{window, id, timerProc, qtId});
    if (window == nullptr) {
        return id;
    }
    // A window timer may have id 0 and is stored under it, but 0 as the answer means failure, so 1
    // is returned instead.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    if (window != nullptr && LiveWindow(window) == nullptr) {
        return FALSE;
    }
    auto timer = Find(window, id);
    if (timer == Timers().end()) {
        return FALSE;
    }
    Stop(timer);
    return TRUE;
}

// Takes no LiveWindow check, and unlike Stop leaves queued messages alone. erase returns the next
// element, so the iterator advances only when nothing was removed.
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
