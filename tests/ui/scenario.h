// Drives the real modal dialog from thread timers: each step runs inside the
// dialog's own message loop, after the loop has handled what the step
// before posted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winapi.h"
#include "step_runner.h"
#include "window_text.h"

// Results RunScenario can return besides the dialog's own (and TIMED_OUT).
constexpr INT_PTR LEFT_OPEN = 77;     // the steps ran out with the dialog open

// Runs RunDialog() with the steps; the dialog is found by its title before
// the first step. Returns RunDialog's result.
INT_PTR RunScenario(const std::vector<Step>& steps);

// What a message box showed before its OK button was pressed.
struct BoxSeen {
    bool found = false;
    std::string caption;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    std::string text;      // its static text
    bool okButton = false;
    DWORD priorityClass = 0;
    DWORD ticks = 0;       // from WatchForBox to the box showing
};

// Starts a timer that waits for a top-level window titled with one of the
// captions, records it into *seen and presses its OK button. Stays armed
// until a box shows or StopWatching is called.
void WatchForBox(std::vector<std::string> captions, BoxSeen* seen);
void StopWatching();

