/*
 * Answers the commands' memory, process and clock calls from one shared Kernel state and adds an
 * event to the log for each. The platform entry points only forward to the Recorded functions,
 * which change the state first and record afterwards, so an event shows what held once its call
 * had taken effect. On Windows the entries are import pointers that pass calls to the real
 * kernel32 until the first reset; elsewhere they are plain definitions. A test resets first and
 * then sets ticks, grant or failure, because a reset replaces the whole state.
 */
#include "recording_kernel.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/winapi.h"
#include "recorded_events.h"
#include "routine_trace.h"
#include "support/support.h"

namespace {

struct Kernel {
    uint32_t priorityClass = NORMAL_PRIORITY_CLASS;
    RealtimeGrant grant = RealtimeGrant::Granted;
    bool allocationsFail = false;
    // Never empty, and nextTick stays a valid index into it; RecordedGetTickCount relies on both.
    std::vector<uint32_t> ticks{0};
    size_t nextTick = 0;
    // Each live block with the size that was asked for.
    std::map<void*, size_t> blocks;
};

// Created on first use, so it does not depend on the order in which files initialize their
// globals.
Kernel& State()
{
    static Kernel kernel;
    return kernel;
}

// The value Windows uses for the current process; here it is only compared, as nothing lies behind
// it.
HANDLE const PSEUDO_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

void Record(Event e)
{
    ObserveProcess(&e);
    RecordedEvents().push_back(std::move(e));
}

Event Call(Op op)
{
    Event e;
    e.op = op;
    return e;
}

// On failure it returns null, and the call is still recorded, with result 0.
HGLOBAL RecordedGlobalAlloc(UINT flags, SIZE_T bytes)
{
    Kernel& k = State();
    void* block = nullptr;
    if (!k.allocationsFail) {
        // A request for 0 bytes still gets a block of its own, because calloc(1, 0) may return
        // null and would look like a failure.
        block = std::calloc(1, bytes == 0 ? 1 : bytes);
        if (block != nullptr && (flags & GMEM_ZEROINIT) == 0) {
            std::memset(block, 0xA5, bytes);  // not asked to zero: show it
        }
        if (block != nullptr) k.blocks[block] = bytes;
    }
    Event e = Call(Op::GlobalAlloc);
    e.flags = flags;
    e.bytes = bytes;
    e.result = reinterpret_cast<uintptr_t>(block);
    Record(std::move(e));
    return block;
}

// Follows the API: null means released, and the handle itself means failure. An address not in
// blocks, such as one already released, is not passed to free.
HGLOBAL RecordedGlobalFree(HGLOBAL memory)
{
    Kernel& k = State();
    HGLOBAL result = memory;
    auto found = k.blocks.find(memory);
    if (found != k.blocks.end()) {
        k.blocks.erase(found);
        std::free(memory);
        result = nullptr;
    }
    Event e = Call(Op::GlobalFree);
    e.handle = memory;
    e.result = reinterpret_cast<uintptr_t>(result);
    Record(std::move(e));
    return result;
}

HANDLE RecordedGetCurrentProcess()
{
    Event e = Call(Op::GetCurrentProcess);
    e.result = reinterpret_cast<uintptr_t>(PSEUDO_PROCESS);
    Record(std::move(e));
    return PSEUDO_PROCESS;
}

// The event keeps both the request and the outcome. Asking for real time under HighInstead records
// REALTIME in flags, HIGH in priorityClass and TRUE as result; a refusal returns FALSE and leaves
// the class alone.
BOOL RecordedSetPriorityClass(HANDLE process, DWORD priorityClass)
{
    Kernel& k = State();
    BOOL done = FALSE;
    if (process == PSEUDO_PROCESS) {
        if (priorityClass != REALTIME_PRIORITY_CLASS) {
            k.priorityClass = priorityClass;
            done = TRUE;
        } else if (k.grant == RealtimeGrant::Granted) {
            k.priorityClass = REALTIME_PRIORITY_CLASS;
            done = TRUE;
        } else if (k.grant == RealtimeGrant::HighInstead) {
            k.priorityClass = HIGH_PRIORITY_CLASS;
            done = TRUE;
        }
    }
    Event e = Call(Op::SetPriorityClass);
    e.handle = process;
    e.flags = priorityClass;
    e.result = static_cast<uint64_t>(done);
    Record(std::move(e));
    return done;
}

// 0 is how the API reports failure, here for a handle other than the pseudo handle.
DWORD RecordedGetPriorityClass(HANDLE process)
{
    const DWORD result = process == PSEUDO_PROCESS ? State().priorityClass : 0;
    Event e = Call(Op::GetPriorityClass);
    e.handle = process;
    e.result = result;
    Record(std::move(e));
    return result;
}

DWORD RecordedGetTickCount()
{
    Kernel& k = State();
    const uint32_t now = k.ticks[k.nextTick];
    // Stops at the last entry: ticks 5, 9 are answered as 5, 9, 9.
    if (k.nextTick + 1 < k.ticks.size()) ++k.nextTick;
    Event e = Call(Op::GetTickCount);
    e.result = now;
    // Copies the contents only when exactly one block is live, so there is no doubt which one is
    // meant. A block of 10,000,000 bytes gives 2,500,000 values.
    if (k.blocks.size() == 1) {
        const auto& only = *k.blocks.begin();
        const int32_t* values = static_cast<const int32_t*>(only.first);
        e.block.assign(values, values + only.second / sizeof(int32_t));
    }
    Record(std::move(e));
    return now;
}

}  // namespace

#if defined(_WIN32)
// The commands call kernel32 through its import table; these entries stand
// in for the ones the import library would bring. The C runtime calls some
// of the same functions (GetTickCount, GetCurrentProcess) while it starts,
// before anything here may run: until a test resets the kernel they go to
// the real ones.
namespace {
// Set by the first reset and not cleared again.
bool Armed;  // constant-initialized: safe before any constructor

// Looks the function up by name at run time, because a call through the import pointers below
// would lead straight back to these entries.
template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}
}  // namespace

extern "C" {
HGLOBAL WINAPI StdcallGlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (!Armed) return Real<HGLOBAL(WINAPI*)(UINT, SIZE_T)>("GlobalAlloc")(flags, bytes);
    return RecordedGlobalAlloc(flags, bytes);
}
HGLOBAL WINAPI StdcallGlobalFree(HGLOBAL memory)
{
    if (!Armed) return Real<HGLOBAL(WINAPI*)(HGLOBAL)>("GlobalFree")(memory);
    return RecordedGlobalFree(memory);
}
HANDLE WINAPI StdcallGetCurrentProcess(void)
{
    if (!Armed) return Real<HANDLE(WINAPI*)(void)>("GetCurrentProcess")();
    return RecordedGetCurrentProcess();
}
BOOL WINAPI StdcallSetPriorityClass(HANDLE process, DWORD c)
{
    if (!Armed) return Real<BOOL(WINAPI*)(HANDLE, DWORD)>("SetPriorityClass")(process, c);
    return RecordedSetPriorityClass(process, c);
}
DWORD WINAPI StdcallGetPriorityClass(HANDLE process)
{
    if (!Armed) return Real<DWORD(WINAPI*)(HANDLE)>("GetPriorityClass")(process);
    return RecordedGetPriorityClass(process);
}
DWORD WINAPI StdcallGetTickCount(void)
{
    if (!Armed) return Real<DWORD(WINAPI*)(void)>("GetTickCount")();
    return RecordedGetTickCount();
}

// The label gives the variable the exact symbol that a 32-bit stdcall import goes through. The
// number after @ is the size of the arguments in bytes: two of 4 bytes make @8.
void* ImportGlobalAlloc __asm__("__imp__GlobalAlloc@8") = reinterpret_cast<void*>(&StdcallGlobalAlloc);
void* ImportGlobalFree __asm__("__imp__GlobalFree@4") = reinterpret_cast<void*>(&StdcallGlobalFree);
void* ImportGetCurrentProcess __asm__("__imp__GetCurrentProcess@0") =
    reinterpret_cast<void*>(&StdcallGetCurrentProcess);
void* ImportSetPriorityClass __asm__("__imp__SetPriorityClass@8") =
    reinterpret_cast<void*>(&StdcallSetPriorityClass);
void* ImportGetPriorityClass __asm__("__imp__GetPriorityClass@4") =
    reinterpret_cast<void*>(&StdcallGetPriorityClass);
void* ImportGetTickCount __asm__("__imp__GetTickCount@0") = reinterpret_cast<void*>(&StdcallGetTickCount);
}

namespace {
void Arm() { Armed = true; }
}  // namespace
#else
// These record from the start; there is no unarmed state on this side.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return RecordedGlobalAlloc(flags, bytes); }
HGLOBAL GlobalFree(HGLOBAL memory) { return RecordedGlobalFree(memory); }
HANDLE GetCurrentProcess(void) { return RecordedGetCurrentProcess(); }
BOOL SetPriorityClass(HANDLE process, DWORD c) { return RecordedSetPriorityClass(process, c); }
DWORD GetPriorityClass(HANDLE process) { return RecordedGetPriorityClass(process); }
DWORD GetTickCount(void) { return RecordedGetTickCount(); }

namespace {
void Arm() {}
}  // namespace
#endif

// Reads the state directly: going through GetPriorityClass would record an event, which would
// observe again without end. addressSpace keeps its default of 0.
void ObserveProcess(Event* event)
{
    event->priorityClass = State().priorityClass;
    event->randomState = RandomState;
    event->routineCalls = RoutineCallsKept();
}

void ResetRecordingKernel()
{
    Kernel& k = State();
    // Blocks a command left behind are freed before the map that lists them is replaced.
    for (auto& live : k.blocks) std::free(live.first);
    k = Kernel();
    RecordedEvents().clear();
    Arm();
}

void SetTicks(std::vector<uint32_t> ticks)
{
    Kernel& k = State();
    // An empty list becomes a single 0, since the clock reads an entry without checking for one.
    k.ticks = ticks.empty() ? std::vector<uint32_t>{0} : std::move(ticks);
    k.nextTick = 0;
}

void SetAllocationsFail(bool fail) { State().allocationsFail = fail; }
void SetRealtimeGrant(RealtimeGrant grant) { State().grant = grant; }
uint32_t KernelPriorityClass() { return State().priorityClass; }
void SetKernelPriorityClass(uint32_t priorityClass) { State().priorityClass = priorityClass; }
size_t LiveBlocks() { return State().blocks.size(); }
const void* CurrentProcessHandle() { return PSEUDO_PROCESS; }
