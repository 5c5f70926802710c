// The Markdown summary printed after the run: medians, ns per element,
// ratios to std::sort, memory, and the bars with PASS/FAIL.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "peak_memory.h"

struct CaseResult {
    std::string group;    // "timing" or a shape name
    int32_t n = 0;
    std::string routine;  // a sort, or "fill"
    bool ran = false;
    double medianNs = 0;  // per sort
    int repetitions = 0;
    uint64_t maxHeapBytes = 0;  // worst single timed sort
};

struct SummaryInput {
    std::vector<CaseResult> cases;  // in registration order
    std::map<std::string, MemoryProbe> probes;  // by routine, timing data
    int64_t timingBytes = 0;
    std::vector<std::string> failures;
    std::string buildNote;
    std::string methodNote;
};

// Prints the summary; returns whether every bar was measured and met.
bool PrintSummary(const SummaryInput& in, std::ostream& out);
