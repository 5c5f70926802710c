// A kernel for the commands' tests, linked in place of the real one: every
// call the commands make (GlobalAlloc, GlobalFree, GetCurrentProcess,
// SetPriorityClass, GetPriorityClass, GetTickCount) is recorded in
// RecordedEvents() and answered from state the test sets. Tests read that
// state through the functions below, never through the API, which would
// record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How SetPriorityClass answers a request for the real-time class: as asked,
// with the high class instead (unprivileged Windows), or refused.
enum class RealtimeGrant { Granted, HighInstead, Refused };

// Normal class, real time granted, allocations succeed, the clock at 0, no
// live blocks, an empty log.
void ResetRecordingKernel();

// GetTickCount returns these in turn; the last one repeats.
void SetTicks(std::vector<uint32_t> ticks);

void SetAllocationsFail(bool fail);
void SetRealtimeGrant(RealtimeGrant grant);

// The process's priority class as the kernel keeps it, and setting it
// without a record.
uint32_t KernelPriorityClass();
void SetKernelPriorityClass(uint32_t priorityClass);

// Blocks obtained and not yet released.
size_t LiveBlocks();

// The pseudo handle GetCurrentProcess returns, as on the platform.
const void* CurrentProcessHandle();
