// What the bench runs and how its results are judged and shown; shared by
// the native bench and the Windows timing program.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "json.h"
#include "rounds.h"

// Bounds every timed span, outside its clock reads; returns the heap bytes
// asked for in between where the platform can count them (0 otherwise).
void SpanStart();
uint64_t SpanStop();

struct SuitePlan {
    bool quick = false;    // smoke run: few rounds, small sizes
    bool windows = false;  // the Windows program: timing data and equal keys only
};

// Above this the quadratic routines skip ordered input.
constexpr int32_t ORDERED_MAX = 1 << 12;

std::vector<Case> BuildCases(const SuitePlan& plan);

// Times, ratios to std::sort, and the counters of an instrumented run of
// the same input (native only: counters = true).
// heap: the platform counts heap use in the timed spans.
Json CaseJson(const Case& c, bool counters, bool heap);
// Processor, dispatched scan, scans the processor has, compiler and flags.
Json MachineJson(const std::string& platform, const std::string& flags, const std::string& sortFlags);

// The bars over a whole run (native document, Wine's merged in as "wine").
Json Bars(const Json& doc);
// Exit status for --check: every bar PASS.
bool AllPass(const Json& bars);
// The Markdown summary of a document with its bars.
void PrintSummary(const Json& doc, std::ostream& out);
