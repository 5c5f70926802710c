/*
 * Runs the modal dialog through a list of steps and can catch a message box that opens meanwhile.
 * RunScenario blocks in RunDialog between BeginSteps and EndSteps. WatchForBox must be armed
 * before the box opens, as the box's own message loop then delivers the polling timer. One global
 * watch holds the state, so a new watch replaces the last.
 */
#include "scenario.h"

#include <utility>

#include <gtest/gtest.h>

#include "ui/dialog.h"

namespace {

const char TITLE[] = "Hybrid Quick/Insertion Sort";
constexpr UINT WATCHDOG_MS = 30000;
constexpr UINT BOX_POLL_MS = 20;

struct Watch {
    std::vector<std::string> captions;
    BoxSeen* seen = nullptr;
    UINT_PTR timer = 0;
    DWORD start = 0;
};
Watch watch;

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
    // StopWatching clears watch, so the result pointer and start tick are taken out first.
    BoxSeen& seen = *watch.seen;
    const DWORD start = watch.start;
    StopWatching();
    seen.found = true;
    seen.caption = caption;
    // Unsigned subtraction survives a wrap of the tick count: 0x10 - 0xFFFFFFF0 gives 32.
    seen.ticks = GetTickCount() - start;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = seen.owner != nullptr && IsWindowEnabled(seen.owner);
    seen.priorityClass = GetPriorityClass(GetCurrentProcess());
    // A message box's text is its static control with id 0xFFFF.
    HWND message = GetDlgItem(box, 0xFFFF);
    seen.text = message != nullptr ? WindowText(message) : "";
    HWND ok = GetDlgItem(box, IDOK);
    seen.okButton = ok != nullptr;
    // The click comes last because it closes the box read above.
    if (ok != nullptr) SendMessageA(ok, BM_CLICK, 0, 0);
}

}  // namespace

INT_PTR RunScenario(const std::vector<Step>& steps)
{
    hInstance = GetModuleHandleA(nullptr);
    StepPlan plan;
    plan.steps = &steps;
    plan.find = [] { return FindWindowA(nullptr, TITLE); };
    plan.stepsDone = LEFT_OPEN;
    plan.watchdogMs = WATCHDOG_MS;
    plan.beforeTimeout = [] {
        for (const char* caption : {"qisort", "quicksort"}) {
            if (HWND box = FindWindowA(nullptr, caption)) PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    };
    BeginSteps(plan);
    const INT_PTR result = RunDialog();
    EndSteps();
    StopWatching();
    return result;
}

void WatchForBox(std::vector<std::string> captions, BoxSeen* seen)
{
    StopWatching();
    watch.captions = std::move(captions);
    watch.seen = seen;
    watch.start = GetTickCount();
    // Without a window, SetTimer ignores the id passed and returns the one KillTimer needs.
    watch.timer = SetTimer(nullptr, 0, BOX_POLL_MS, OnBoxPoll);
}

void StopWatching()
{
    if (watch.timer != 0) KillTimer(nullptr, watch.timer);
    watch = Watch{};
}

