// The real process's state for the events of the binary that runs the
// commands on the real kernel.
#include "address_space.h"
#include "platform/winapi.h"
#include "recorded_events.h"
#include "support/support.h"

void ObserveProcess(Event* event)
{
    event->priorityClass = static_cast<uint32_t>(GetPriorityClass(GetCurrentProcess()));
    event->addressSpace = AddressSpaceInUse();
    event->randomState = RandomState;
}
