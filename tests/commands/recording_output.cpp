#include "recording_output.h"

#include "address_space.h"
#include "commands/output.h"
#include "platform/winapi.h"

std::vector<OutputEvent>& RecordedEvents()
{
    static std::vector<OutputEvent> events;
    return events;
}

namespace {
void Record(Op op, int32_t part, const char* text, const char* caption)
{
    RecordedEvents().push_back(OutputEvent{op, part, text == nullptr, text ? text : "",
                                           caption ? caption : "",
                                           static_cast<uint32_t>(GetPriorityClass(GetCurrentProcess())),
                                           AddressSpaceInUse()});
}
}  // namespace

void SetOutputText(const char* text) { Record(Op::OutputText, -1, text, nullptr); }
void SetStatusPart(int32_t part, const char* text) { Record(Op::StatusPart, part, text, nullptr); }
void SetCaption(const char* text) { Record(Op::Caption, -1, text, nullptr); }
void ShowResult(const char* text, const char* caption) { Record(Op::Result, -1, text, caption); }
