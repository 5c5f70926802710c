// The commands' output operations, recorded in call order for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Op { OutputText, StatusPart, Caption, Result };

struct OutputEvent {
    Op op;
    int32_t part;            // StatusPart only
    bool none;               // nullptr text
    std::string text;
    std::string caption;     // Result only
    uint32_t priorityClass;  // process priority class when the event happened
    uint64_t addressSpace;   // bytes of address space in use then
};

std::vector<OutputEvent>& RecordedEvents();
