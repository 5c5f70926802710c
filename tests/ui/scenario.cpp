#include "scenario.h"

#include <utility>

#include <gtest/gtest.h>

#include "ui/dialog.h"

namespace {

const char TITLE[] = "Hybrid Quick/Insertion Sort";
constexpr UINT STEP_MS = 10;
constexpr UINT WATCHDOG_MS = 30000;
constexpr UINT BOX_POLL_MS = 20;

struct Run {
    const std::vector<Step>* steps = nullptr;
    size_t next = 0;
    HWND dialog = nullptr;
    UINT_PTR stepTimer = 0;
    UINT_PTR watchdog = 0;
};
Run current;

struct Watch {
    std::vector<std::string> captions;
    BoxSeen* seen = nullptr;
    UINT_PTR timer = 0;
    DWORD start = 0;
};
Watch watch;

void CALLBACK OnStep(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    current.stepTimer = 0;
    if (current.dialog == nullptr) {
        current.dialog = FindWindowA(nullptr, TITLE);
        if (current.dialog == nullptr) {
            ADD_FAILURE() << "no window titled \"" << TITLE << "\"";
            EndDialog(hDialog, NOT_FOUND);  // only so the run cannot hang
            return;
        }
    }
    // The modal loop shows the dialog only once its queue runs dry, which
    // can be after the first tick.
    if (current.next == 0 && !IsWindowVisible(current.dialog)) {
        current.stepTimer = SetTimer(nullptr, 0, STEP_MS, OnStep);
        return;
    }
    if (current.next < current.steps->size()) {
        (*current.steps)[current.next++](current.dialog);
        current.stepTimer = SetTimer(nullptr, 0, STEP_MS, OnStep);
    } else {
        EndDialog(current.dialog, LEFT_OPEN);
    }
}

void CALLBACK OnWatchdog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    current.watchdog = 0;
    ADD_FAILURE() << "the scenario did not end within " << WATCHDOG_MS << " ms";
    for (const char* caption : {"qisort", "quicksort"}) {
        if (HWND box = FindWindowA(nullptr, caption)) PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    EndDialog(current.dialog != nullptr ? current.dialog : hDialog, TIMED_OUT);
}

void CALLBACK OnBoxPoll(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = nullptr;
    std::string caption;
    for (const std::string& c : watch.captions) {
        box = FindWindowA(nullptr, c.c_str());
        if (box != nullptr) {
            caption = c;
            break;
        }
    }
    if (box == nullptr) return;
    BoxSeen& seen = *watch.seen;
    const DWORD start = watch.start;
    StopWatching();
    seen.found = true;
    seen.caption = caption;
    seen.ticks = GetTickCount() - start;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = seen.owner != nullptr && IsWindowEnabled(seen.owner);
    seen.priorityClass = GetPriorityClass(GetCurrentProcess());
    // A message box's text is its static control with id 0xFFFF.
    HWND message = GetDlgItem(box, 0xFFFF);
    seen.text = message != nullptr ? WindowText(message) : "";
    HWND ok = GetDlgItem(box, IDOK);
    seen.okButton = ok != nullptr;
    if (ok != nullptr) SendMessageA(ok, BM_CLICK, 0, 0);
}

}  // namespace

INT_PTR RunScenario(const std::vector<Step>& steps)
{
    hInstance = GetModuleHandleA(nullptr);
    current = Run{};
    current.steps = &steps;
    current.stepTimer = SetTimer(nullptr, 0, STEP_MS, OnStep);
    current.watchdog = SetTimer(nullptr, 0, WATCHDOG_MS, OnWatchdog);
    const INT_PTR result = RunDialog();
    // Thread timers outlive the loop; the next run must not see these.
    if (current.stepTimer != 0) KillTimer(nullptr, current.stepTimer);
    if (current.watchdog != 0) KillTimer(nullptr, current.watchdog);
    StopWatching();
    current = Run{};
    return result;
}

void WatchForBox(std::vector<std::string> captions, BoxSeen* seen)
{
    StopWatching();
    watch.captions = std::move(captions);
    watch.seen = seen;
    watch.start = GetTickCount();
    watch.timer = SetTimer(nullptr, 0, BOX_POLL_MS, OnBoxPoll);
}

void StopWatching()
{
    if (watch.timer != 0) KillTimer(nullptr, watch.timer);
    watch = Watch{};
}

