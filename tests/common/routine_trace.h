// What the four sort routines did, call by call, in a build of them made with
// -finstrument-functions: the one traced build and the one tracer, for the
// tests and the bench's own. Only entries of InsertionSort, Partition,
// QuickSort and QiSort are kept, found by their addresses (and of any
// function TraceAs names); anything else the build instruments (helpers,
// inlined library code) is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Routine { InsertionSort, Partition, QuickSort, QiSort };

const char* RoutineName(Routine routine);

struct RoutineCall {
    Routine routine;
    int32_t depth;   // routines already running when it was entered: 0 for a call from outside
    int32_t parent;  // index of the kept call that made it, -1 for a call from outside
    std::vector<int32_t> before;  // the watched values at its entry
    std::vector<int32_t> after;   // and at its return
    uint64_t arrangement = 0;     // a digest of the watched values at its entry
};

// Keeps every call nested at most deepest levels (0: only calls from
// outside the routines); deeper ones are counted only. With watched, each
// kept call also keeps a digest of watched[0, count) at entry, and unless
// digestsOnly copies of them at entry and return.
void StartRoutineTrace(int32_t deepest = INT32_MAX, const int32_t* watched = nullptr, size_t count = 0,
                       bool digestsOnly = false);

// Entries of fn count as routine's from now on: a variant of a routine (the
// bench's cut-off sweep, say) is followed as the routine itself.
void TraceAs(const void* fn, Routine routine);

// Entry and return of a routine that is not instrumented (a transcription
// of the steps), recorded as an instrumented one's would be.
void EnterRoutine(Routine routine);
void LeaveRoutine(Routine routine);

// Stops recording and hands over the kept calls in the order they were entered.
std::vector<RoutineCall> StopRoutineTrace();

// Calls kept so far by the running trace.
size_t RoutineCallsKept();

// The kept calls as nested names, children in brackets:
// "QiSort[Partition QiSort[InsertionSort] QiSort]".
std::string CallTree(const std::vector<RoutineCall>& calls);

// Indexes of the kept calls made directly by calls[parent].
std::vector<size_t> ChildrenOf(const std::vector<RoutineCall>& calls, int32_t parent);
