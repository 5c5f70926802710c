/*
 * Stands in for the commands' output operations by appending an event to one log instead of
 * drawing anything. The four operations at the end go through Record, which asks the linked
 * ObserveProcess for the state at that moment before it stores the event. Tests read the log whole
 * or through EventsOf.
 */
#include <algorithm>

#include "commands/output.h"
#include "recorded_events.h"

std::vector<Event>& RecordedEvents()
{
    static std::vector<Event> events;
    return events;
}

const char* OpName(Op op)
{
    switch (op) {
    case Op::OutputText: return "OutputText";
    case Op::StatusPart: return "StatusPart";
    case Op::Caption: return "Caption";
    case Op::Result: return "Result";
    case Op::GlobalAlloc: return "GlobalAlloc";
    case Op::GlobalFree: return "GlobalFree";
    case Op::GetCurrentProcess: return "GetCurrentProcess";
    case Op::SetPriorityClass: return "SetPriorityClass";
    case Op::GetPriorityClass: return "GetPriorityClass";
    case Op::GetTickCount: return "GetTickCount";
    }
    return "?";
}

// Returns copies, so the result stays valid when the log grows or is cleared.
std::vector<Event> EventsOf(std::initializer_list<Op> ops)
{
    std::vector<Event> chosen;
    for (const Event& e : RecordedEvents()) {
        if (std::find(ops.begin(), ops.end(), e.op) != ops.end()) chosen.push_back(e);
    }
    return chosen;
}

namespace {
void Record(Op op, int32_t part, const char* text, const char* caption)
{
    Event e;
    e.op = op;
    e.part = part;
    // Kept separately because a null text is stored as an empty string below.
    e.none = text == nullptr;
    e.text = text ? text : "";
    e.caption = caption ? caption : "";
    ObserveProcess(&e);
    RecordedEvents().push_back(std::move(e));
}
}  // namespace

void SetOutputText(const char* text) { Record(Op::OutputText, -1, text, nullptr); }
void SetStatusPart(int32_t part, const char* text) { Record(Op::StatusPart, part, text, nullptr); }
void SetCaption(const char* text) { Record(Op::Caption, -1, text, nullptr); }
void ShowResult(const char* text, const char* caption) { Record(Op::Result, -1, text, caption); }
