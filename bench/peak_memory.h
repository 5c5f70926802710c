// What one sort of the given data costs in memory, measured in a child
// process so that neither the benchmark library nor earlier runs blur it.
#pragma once

#include <cstdint>
#include <vector>

#include "routines.h"

struct MemoryProbe {
    bool ran = false;       // the child reported back
    bool sorted = false;    // and its output was sorted, values kept
    bool peakKnown = false; // the kernel let us reset and read VmHWM
    uint64_t heapCalls = 0;
    uint64_t heapBytes = 0;
    int64_t peakGrowthKiB = 0;  // VmHWM during the sort minus VmHWM before it
};

MemoryProbe ProbeSortMemory(const std::vector<int32_t>& data, const BenchRoutine& routine);
