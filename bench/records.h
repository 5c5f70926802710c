// A run's results as typed records, and their JSON (docs/bench-json.md):
// the bench writes them, reads the Windows program's back, and the plots
// and the summary are drawn from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rounds.h"
#include "stats.h"

// Per element, from the counting transcription's untimed run; the library
// sorts count comparisons only (steps = false).
struct Counters {
    bool steps = false;
    double comparisons = 0;
    double exchanges = 0;
    double shifts = 0;
    double calls = 0;
    double partitions = 0;
    double insertionSorts = 0;
    int64_t depth = 0;   // deepest nesting of quicksort calls, the first counting 1
    bool wrong = false;  // the counted sort's output differed from the timed ones'
};

struct RoutineResult {
    RoutineId id;
    std::vector<double> seconds;  // per round, the whole timed span
    double nsPerElement = 0;      // of the median span
    double medianMsPerSpan = 0;
    RatioEstimate ratio;  // to the case's base routine, paired by round
    std::optional<uint64_t> heapBytesWorstSpan;
    std::optional<Counters> counters;
};

struct SkippedRoutine {
    RoutineId id;
    std::string reason;
};

struct CaseResult {
    Group group = Group::Timing;
    bool timingData = false;
    Shape shape = Shape::Shuffled;
    int32_t n = 0;
    int32_t copies = 1;
    int rounds = 0;
    RoutineId ratiosTo;
    std::vector<RoutineResult> routines;
    std::vector<SkippedRoutine> skipped;
    std::vector<std::string> failures;

    std::string ShapeLabel() const;
    const RoutineResult* Find(const RoutineId& id) const;
    // Paired ratio of two routines of this case; unknown if either is missing.
    RatioEstimate Ratio(const RoutineId& a, const RoutineId& b) const;
};

struct Machine {
    std::string platform;
    std::string processor;
    std::string level;                // the Partition level the dispatch chose
    std::vector<std::string> levels;  // the levels the processor and system have
    std::string compiler;
    std::string flags;
    std::string sortLibraryFlags;
    std::string load;  // the host's load averages (1, 5, 15 min)
};

struct MemoryResult {
    RoutineId id;
    bool ran = false;
    bool sorted = false;
    bool peakKnown = false;
    uint64_t heapCalls = 0;
    uint64_t heapBytes = 0;
    int64_t peakGrowthKiB = 0;
};

// One program's run: the native bench's, or the Windows program's.
struct Run {
    Machine machine;
    bool quick = false;
    std::string method;
    std::vector<CaseResult> cases;
    std::vector<MemoryResult> memory;  // native only
    std::vector<std::string> failures;

    // The first case of the group (and, unless timing, shape and size).
    const CaseResult* Find(Group group, std::optional<Shape> shape = std::nullopt, int32_t n = -1) const;
};

// What a bar is about, where a plot draws it.
enum class BarSubject { Other, QiSortStdSortNative, QiSortStdSortWine };

struct Bar {
    std::string figure;
    std::string measured;
    std::string bar;
    Verdict verdict = Verdict::NotMeasured;
    BarSubject subject = BarSubject::Other;
    double limit = 0;  // an upper bar on a ratio; 0 for the others
};

// bench.json: the native run, the Windows run merged in, and the bars.
struct Report {
    Run native;
    std::optional<Run> wine;
    std::vector<Bar> bars;
};

// Raised whenever a reader of the old layout would misread the new one.
constexpr int REPORT_SCHEMA = 2;

// A finished case's figures; counters from a counting run when asked.
CaseResult Summarize(const Case& c, bool counters, bool heap);
// The machine as this program sees it.
Machine ThisMachine(const std::string& platform, const std::string& flags, const std::string& sortFlags);

// Text form, two-space indented, UTF-8; doubles written to round-trip.
std::string ToJson(const Run& run);
std::string ToJson(const Report& report);
// false, with a one-line reason, on malformed or foreign JSON.
bool FromJson(const std::string& text, Run* run, std::string* error);
bool FromJson(const std::string& text, Report* report, std::string* error);

bool ReadFile(const std::string& path, std::string* text);
