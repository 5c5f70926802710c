/*
 * Records calls of the sort routines as a flat list in entry order, each with its depth and the
 * index of its caller. Entries and returns arrive from GCC's instrumentation hooks or from
 * EnterRoutine and LeaveRoutine, and both ways end in Enter and Leave on one shared Trace. Nothing
 * is recorded outside a StartRoutineTrace and StopRoutineTrace pair.
 */
#include "routine_trace.h"

#include "sort/sort.h"

namespace {

struct Trace {
    bool on = false;
    // Greatest depth kept; 0 keeps only calls made from outside the routines.
    int32_t deepest = 0;
    const int32_t* watched = nullptr;
    size_t count = 0;
    bool digestsOnly = false;
    int32_t depth = 0;
    std::vector<RoutineCall> calls;
    std::vector<int32_t> open;  // per running routine: its kept index, or -1
};

Trace& Current()
{
    static Trace trace;
    return trace;
}

// Extra addresses that count as a routine. They survive StartRoutineTrace, which replaces only the
// trace.
std::vector<std::pair<const void*, Routine>>& Aliases()
{
    static std::vector<std::pair<const void*, Routine>> aliases;
    return aliases;
}

bool Identify(void* fn, Routine* routine)
{
    for (const auto& [address, as] : Aliases()) {
        if (fn == address) {
            *routine = as;
            return true;
        }
    }
    // Addresses of the routines themselves: GCC reports an inlined or cloned
    // copy under the address of the function it came from.
    if (fn == reinterpret_cast<void*>(&InsertionSort)) *routine = Routine::InsertionSort;
    else if (fn == reinterpret_cast<void*>(&Partition)) *routine = Routine::Partition;
    else if (fn == reinterpret_cast<void*>(&QuickSort)) *routine = Routine::QuickSort;
    else if (fn == reinterpret_cast<void*>(&QiSort)) *routine = Routine::QiSort;
    else return false;
    return true;
}

// Empty when nothing is watched or only digests are wanted, which avoids copying the array at
// every kept call.
std::vector<int32_t> Snapshot(const Trace& t)
{
    return t.watched && !t.digestsOnly ? std::vector<int32_t>(t.watched, t.watched + t.count)
                                       : std::vector<int32_t>();
}

// FNV-1a over the values: any difference in arrangement shows.
uint64_t Digest(const Trace& t)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t k = 0; t.watched != nullptr && k < t.count; ++k) {
        // The cast to unsigned keeps a negative value from spreading its sign into the upper half
        // of the hash.
        h = (h ^ static_cast<uint32_t>(t.watched[k])) * 1099511628211ull;
    }
    return h;
}

// The entry is stored before the routine does its work, so before and the digest show the values
// it was given.
void Enter(Trace& t, Routine routine)
{
    int32_t kept = -1;
    if (t.depth <= t.deepest) {
        kept = static_cast<int32_t>(t.calls.size());
        const int32_t parent = t.open.empty() ? -1 : t.open.back();
        t.calls.push_back(RoutineCall{routine, t.depth, parent, Snapshot(t), {}, Digest(t)});
    }
    // Calls too deep to keep are pushed as -1, so that every return still pops its own entry.
    t.open.push_back(kept);
    ++t.depth;
}

void Leave(Trace& t)
{
    // A trace may start while a routine is already running; its return then has nothing to close.
    if (t.open.empty()) return;
    const int32_t kept = t.open.back();
    t.open.pop_back();
    --t.depth;
    if (kept >= 0) t.calls[static_cast<size_t>(kept)].after = Snapshot(t);
}

// Writes a call with its children in brackets, for example "QuickSort[Partition QuickSort]".
void Render(const std::vector<RoutineCall>& calls, size_t index, std::string* out)
{
    *out += RoutineName(calls[index].routine);
    const std::vector<size_t> children = ChildrenOf(calls, static_cast<int32_t>(index));
    if (children.empty()) return;
    *out += '[';
    for (size_t k = 0; k < children.size(); ++k) {
        if (k > 0) *out += ' ';
        Render(calls, children[k], out);
    }
    *out += ']';
}

}  // namespace

// The hooks GCC calls at every entry and return of an instrumented function.
extern "C" {
// Without the attribute, an instrumented build of this file would have the hooks call themselves.
void __cyg_profile_func_enter(void* fn, void* callSite) __attribute__((no_instrument_function));
void __cyg_profile_func_exit(void* fn, void* callSite) __attribute__((no_instrument_function));

void __cyg_profile_func_enter(void* fn, void* /*callSite*/)
{
    Trace& t = Current();
    Routine routine;
    if (!t.on || !Identify(fn, &routine)) return;
    Enter(t, routine);
}

void __cyg_profile_func_exit(void* fn, void* /*callSite*/)
{
    Trace& t = Current();
    Routine routine;
    if (!t.on || !Identify(fn, &routine)) return;
    Leave(t);
}
}

void TraceAs(const void* fn, Routine routine)
{
    Aliases().emplace_back(fn, routine);
}

void EnterRoutine(Routine routine)
{
    Trace& t = Current();
    if (t.on) Enter(t, routine);
}

// The argument is not used: a return closes the innermost open call.
void LeaveRoutine(Routine /*routine*/)
{
    Trace& t = Current();
    if (t.on) Leave(t);
}

const char* RoutineName(Routine routine)
{
    switch (routine) {
    case Routine::InsertionSort: return "InsertionSort";
    case Routine::Partition: return "Partition";
    case Routine::QuickSort: return "QuickSort";
    case Routine::QiSort: return "QiSort";
    }
    return "?";
}

void StartRoutineTrace(int32_t deepest, const int32_t* watched, size_t count, bool digestsOnly)
{
    Trace& t = Current();
    // Drops the previous trace, its kept calls and its open stack; tracing is switched on last,
    // once the settings are in place.
    t = Trace();
    t.deepest = deepest;
    t.watched = watched;
    t.count = count;
    t.digestsOnly = digestsOnly;
    t.on = true;
}

std::vector<RoutineCall> StopRoutineTrace()
{
    Trace& t = Current();
    t.on = false;
    std::vector<RoutineCall> calls;
    // Hands the calls over and leaves the trace empty, so RoutineCallsKept is 0 afterwards.
    calls.swap(t.calls);
    return calls;
}

size_t RoutineCallsKept()
{
    return Current().calls.size();
}

// Indexes of the direct children in entry order; parent -1 selects the outermost calls.
std::vector<size_t> ChildrenOf(const std::vector<RoutineCall>& calls, int32_t parent)
{
    std::vector<size_t> children;
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].parent == parent) children.push_back(k);
    }
    return children;
}

std::string CallTree(const std::vector<RoutineCall>& calls)
{
    std::string out;
    const std::vector<size_t> roots = ChildrenOf(calls, -1);
    for (size_t k = 0; k < roots.size(); ++k) {
        if (k > 0) out += ' ';
        Render(calls, roots[k], &out);
    }
    return out;
}
