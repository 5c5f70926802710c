/*
 * Drives a modal dialog from two thread timers, a step tick and a watchdog, whose callbacks run
 * when the thread's message loop dispatches them. Each tick runs at most one step and arms the
 * next; the tick after the last step ends the dialog. Runs form a stack, so each BeginSteps needs
 * its EndSteps, and the caller's step vector must live until then, since the plan holds only a
 * pointer to it.
 */
#include "step_runner.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr UINT STEP_MS = 10;

struct Run {
    StepPlan plan;
    size_t next = 0;
    HWND window = nullptr;
    UINT_PTR stepTimer = 0;
    UINT_PTR watchdog = 0;
};

std::vector<Run>& Runs()
{
    static std::vector<Run> runs;
    return runs;
}

void CALLBACK OnStep(HWND, UINT, UINT_PTR id, DWORD);

void ArmStep(Run& run)
{
    // Without a window SetTimer picks the id itself, and RunOf finds the run by it.
    run.stepTimer = SetTimer(nullptr, 0, STEP_MS, OnStep);
}

Run* RunOf(UINT_PTR id, bool watchdog)
{
    for (Run& run : Runs()) {
        if ((watchdog ? run.watchdog : run.stepTimer) == id) return &run;
    }
    return nullptr;
}

void CALLBACK OnStep(HWND, UINT, UINT_PTR id, DWORD)
{
    // Windows timers repeat, so this one is stopped before a step can open a loop that would
    // dispatch it again.
    KillTimer(nullptr, id);
    Run* run = RunOf(id, false);
    if (run == nullptr) return;
    run->stepTimer = 0;
    if (run->window == nullptr) run->window = run->plan.find();
    // The modal loop shows its window only once its queue runs dry, which
    // can be after the first tick.
    if (run->window == nullptr || (run->next == 0 && !IsWindowVisible(run->window))) {
        ArmStep(*run);
        return;
    }
    const std::vector<Step>& steps = *run->plan.steps;
    if (run->next < steps.size()) {
        // A nested BeginSteps may reallocate the vector and leave run dangling, so the run is
        // found again by position: depth 2 means index 1.
        const size_t depth = Runs().size();
        const HWND window = run->window;
        steps[run->next++](window);
        // The step may have run a nested dialog: the vector moved on and back.
        Run& again = Runs()[depth - 1];
        // A step that destroyed its window gets no further tick.
        if (IsWindow(again.window)) ArmStep(again);
    } else {
        EndDialog(run->window, run->plan.stepsDone);
    }
}

void CALLBACK OnWatchdog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    Run* run = RunOf(id, true);
    if (run == nullptr) return;
    run->watchdog = 0;
    ADD_FAILURE() << "the run did not end within " << run->plan.watchdogMs << " ms";
    if (run->plan.beforeTimeout) run->plan.beforeTimeout();
    EndDialog(GetActiveWindow(), run->plan.timedOut);
    if (run->window != nullptr) EndDialog(run->window, run->plan.timedOut);
}

}  // namespace

void BeginSteps(const StepPlan& plan)
{
    Runs().push_back(Run{});
    Run& run = Runs().back();
    run.plan = plan;
    ArmStep(run);
    run.watchdog = SetTimer(nullptr, 0, plan.watchdogMs, OnWatchdog);
}

void EndSteps()
{
    if (Runs().empty()) return;
    Run& run = Runs().back();
    if (run.stepTimer != 0) KillTimer(nullptr, run.stepTimer);
    if (run.watchdog != 0) KillTimer(nullptr, run.watchdog);
    Runs().pop_back();
}
