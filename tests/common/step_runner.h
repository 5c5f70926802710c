// Runs a test's steps from thread timers, one per tick, inside whichever
// modal loop is running: each step runs after the loop has handled what the
// step before posted. A watchdog ends a run that hangs.
#pragma once

#include <functional>
#include <vector>

#include "platform/winapi.h"

using Step = std::function<void(HWND window)>;

// EndDialog's result when the watchdog ends a run: clear of every id and
// result the dialogs under test give.
constexpr INT_PTR TIMED_OUT = 4343;

struct StepPlan {
    const std::vector<Step>* steps = nullptr;
    // The window the steps act on, asked at each tick until it answers;
    // the first step waits until it is visible.
    std::function<HWND()> find;
    INT_PTR stepsDone = 0;  // EndDialog's result when the steps run out
    INT_PTR timedOut = TIMED_OUT;  // and when the watchdog ends the run
    UINT watchdogMs = 20000;
    std::function<void()> beforeTimeout;  // closes whatever else is open
};

// Arms the run's timers. Runs nest: a step may start a run of its own,
// which EndSteps ends before the outer one goes on.
void BeginSteps(const StepPlan& plan);
// Kills the innermost run's timers; thread timers outlive the loop.
void EndSteps();
