// One log of what the commands did, in call order: the output operations
// (recording_output.cpp) and, in the binary that links the recording kernel,
// every kernel call as well.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

enum class Op {
    OutputText, StatusPart, Caption, Result,
    GlobalAlloc, GlobalFree, GetCurrentProcess, SetPriorityClass, GetPriorityClass, GetTickCount,
};

const char* OpName(Op op);

struct Event {
    Op op;
    // The output operations' arguments.
    int32_t part = -1;       // StatusPart only
    bool none = false;       // nullptr text
    std::string text;
    std::string caption;     // Result only
    // The kernel calls' arguments and result.
    uint64_t flags = 0;      // GlobalAlloc's flags, SetPriorityClass's class
    uint64_t bytes = 0;      // GlobalAlloc's size
    const void* handle = nullptr;  // GlobalFree's block, the priority calls' process
    uint64_t result = 0;     // what the call returned (a block or handle as a number)
    // What held when it happened, as the binary's ObserveProcess sees it.
    uint32_t priorityClass = 0;
    uint64_t addressSpace = 0;
    uint32_t randomState = 0;
    size_t routineCalls = 0;      // sort routine calls from outside the routines so far
    std::vector<int32_t> block;   // GetTickCount only: the live timing block, copied
};

std::vector<Event>& RecordedEvents();

// Fills in the "what held" part of an event. Each test binary links its own:
// the real process's state, or the recording kernel's.
void ObserveProcess(Event* event);

// The events of the given kinds only, in order.
std::vector<Event> EventsOf(std::initializer_list<Op> ops);
