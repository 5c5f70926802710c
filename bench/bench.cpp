// qisort-bench: paired rounds of QuickSort and QiSort, at every Partition
// level, against the landed block-scan form, std::sort, pdqsort and qsort:
// on the commands' timing data, on seven input shapes over a range of
// sizes, around the cut-off and over the cut-off itself; with counters,
// memory probes, the bars, a Markdown summary and JSON.
//
// Not a Google Benchmark program: a paired round runs every routine of a
// case once, in a shuffled order, so that a slow spell of the machine hits
// them all, and that library times one function per benchmark; its rows
// would be whole rounds, not any routine's time. The Windows program
// (wintime.cpp) runs the same rounds the same way.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bars.h"
#include "commands/commands.h"
#include "peak_memory.h"
#include "plan.h"
#include "plot_data.h"
#include "records.h"
#include "report.h"
#include "span.h"

// Opens the allocation window for one timed span; SpanStop closes it and returns the bytes
// requested in between. The process has a single set of totals, so spans must not nest: an inner
// start would zero what the outer one had gathered.
void SpanStart()
{
    StartAllocCount();
}

uint64_t SpanStop()
{
    return StopAllocCount().bytes;
}

namespace {

// An empty path means the option was not given. So --json-out= with nothing after the equals sign
// behaves as if it were absent.
struct Options {
    bool quick = false;
    bool check = false;
    bool help = false;
    std::string summaryPath;
    std::string jsonPath;  // "-": the JSON on stdout, everything else on stderr
    std::string winePath;  // the Windows program's JSON, merged in
    std::string plotFrom;  // only write plot tables from this JSON
    std::string summaryFrom;  // only print the summary of this JSON
    std::string plotDir;
};

const char USAGE[] =
    "qisort-bench [--quick] [--check] [--summary-out=FILE] [--json-out=FILE|-] [--wine-json=FILE]\n"
    "qisort-bench --plot-data=RUN.json [--plot-dir=DIR]\n"
    "qisort-bench --summary-from=RUN.json [--summary-out=FILE]\n"
    "  --quick             small sizes, two rounds: proves every output right; no figures, no verdicts\n"
    "  --check             exit 2 unless every bar reads PASS\n"
    "  --summary-out=FILE  also write the Markdown summary to FILE\n"
    "  --json-out=FILE     write every time, ratio, counter and bar as JSON (docs/bench-json.md);\n"
    "                      - writes it to stdout and the rows and summary to stderr\n"
    "  --wine-json=FILE    the Windows timing program's JSON, shown beside the native figures\n"
    "  --plot-data=FILE    write the plots' tables from a run's JSON into DIR (default .), nothing else\n"
    "  --summary-from=FILE print the summary of a run's JSON again, as this build writes it\n"
    "Not a Google Benchmark program (paired rounds need every routine in one round): its\n"
    "--benchmark_* flags are not taken; --json-out is the machine-readable output.\n";

// Matches an argument by its prefix, equals sign included, and stores the rest: --plot-dir=out
// gives "out". On a mismatch into is left alone, which lets TakeOptions chain the calls with &&
// until one of them takes the argument.
bool Value(const char* arg, const char* prefix, std::string* into)
{
    if (std::strncmp(arg, prefix, std::strlen(prefix)) != 0) {
        return false;
    }
    *into = arg + std::strlen(prefix);
    return true;
}

// false, with the reason on stderr, for anything not ours.
bool TakeOptions(int argc, char** argv, Options* options)
{
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "--quick") == 0) {
            options->quick = true;
        } else if (std::strcmp(arg, "--check") == 0) {
            options->check = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options->help = true;
        } else if (!Value(arg, "--summary-out=", &options->summaryPath) &&
                   !Value(arg, "--json-out=", &options->jsonPath) &&
                   !Value(arg, "--wine-json=", &options->winePath) &&
                   !Value(arg, "--plot-data=", &options->plotFrom) &&
                   !Value(arg, "--summary-from=", &options->summaryFrom) &&
                   !Value(arg, "--plot-dir=", &options->plotDir)) {
            // 12 is the length of "--benchmark_", so any flag with that prefix gets the pointer to
            // --json-out instead of the plain message.
            if (std::strncmp(arg, "--benchmark_", 12) == 0) {
                std::fprintf(stderr, "qisort-bench: %s is Google Benchmark's; this bench times paired rounds of "
                                     "its own. For JSON: --json-out=FILE or --json-out=-\n",
                             arg);
            } else {
                std::fprintf(stderr, "qisort-bench: unknown argument %s\n", arg);
            }
            return false;
        }
    }
    return true;
}

// Returns the first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, or an empty
// string when they cannot be read.
std::string Load()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return file ? one + " " + five + " " + fifteen : std::string();
}

// Runs the memory probe for one routine and copies its figures into the record that the report
// stores, adding the id the probe result does not carry.
MemoryResult Probe(const std::vector<int32_t>& timing, const RoutineId& id)
{
    const MemoryProbe p = ProbeSortMemory(timing, MakeRoutine(id));
    MemoryResult m;
    m.id = id;
    m.ran = p.ran;
    m.sorted = p.sorted;
    m.peakKnown = p.peakKnown;
    m.heapCalls = p.heapCalls;
    m.heapBytes = p.heapBytes;
    m.peakGrowthKiB = p.peakGrowthKiB;
    return m;
}

// On false, error holds the reason: either the file could not be read, or the text FromJson gives
// for refusing it. Callers add the path themselves.
template <class T>
bool Load(const std::string& path, T* into, std::string* error)
{
    std::string text;
    if (!ReadFile(path, &text)) {
        *error = "cannot read it";
        return false;
    }
    return FromJson(text, into, error);
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing before the test matters: text still in the buffer is written here, so a full disk
    // shows up in the stream state rather than going unnoticed in the destructor.
    file.close();
    if (!file) {
        std::fprintf(stderr, "qisort-bench: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The return value is the process exit code, as it is for SummaryFrom: 0 when done, 1 when the
// input cannot be loaded or the output not written.
int PlotData(const Options& options)
{
    Report report;
    std::string error;
    if (!Load(options.plotFrom, &report, &error)) {
        std::fprintf(stderr, "qisort-bench: %s: %s\n", options.plotFrom.c_str(), error.c_str());
        return 1;
    }
    return WritePlotData(report, options.plotDir.empty() ? "." : options.plotDir) ? 0 : 1;
}

int SummaryFrom(const Options& options)
{
    Report report;
    std::string error;
    if (!Load(options.summaryFrom, &report, &error)) {
        std::fprintf(stderr, "qisort-bench: %s: %s\n", options.summaryFrom.c_str(), error.c_str());
        return 1;
    }
    PrintSummary(report, std::cout);
    if (!options.summaryPath.empty()) {
        std::ofstream file(options.summaryPath);
        PrintSummary(report, file);
        if (!file) {
            std::fprintf(stderr, "qisort-bench: cannot write %s\n", options.summaryPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // Bad arguments exit with 2, the same code as a failed --check; the message on stderr tells
    // them apart. One unknown argument is enough to end here, even beside --help.
    if (!TakeOptions(argc, argv, &options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // The two modes that work from a stored run return before anything is measured. If both are
    // given, the plot tables win and no summary is printed.
    if (!options.plotFrom.empty()) {
        return PlotData(options);
    }
    if (!options.summaryFrom.empty()) {
        return SummaryFrom(options);
    }
    // With --json-out=- standard output must hold nothing but JSON, so rows and summary move to
    // stderr.
    std::ostream& console = options.jsonPath == "-" ? std::cerr : std::cout;
    ChosenLevel();  // before anything forces one
    Levels();
    Report report;
    // A reference into the report, so what is added to run below is what the summary, the bars and
    // the JSON see.
    Run& run = report.native;
    run.quick = options.quick;
    run.machine = ThisMachine("Linux x86-64, native", QISORT_BUILD_TYPE " (" QISORT_BUILD_FLAGS ")",
                              QISORT_SORT_FLAGS);
    // Taken before the probes and rounds, because the bench itself raises the load; the reading
    // after the last case is joined to it below.
    const std::string loadBefore = Load();
    if (!options.winePath.empty()) {
        Run wine;
        std::string error;
        // A file that cannot be used does not stop the run. report.wine stays empty and the native
        // figures are still taken.
        if (Load(options.winePath, &wine, &error)) {
            report.wine = std::move(wine);
        } else {
            std::fprintf(stderr, "qisort-bench: no Windows results in %s (%s); its bar reads NOT MEASURED\n",
                         options.winePath.c_str(), error.c_str());
        }
    }

    // Probed first, while the process holds little else.
    {
        // The inner block frees this array before the cases are built.
        const std::vector<int32_t> timing = TimingValues();
        for (Family family : {Family::QuickSort, Family::QiSort}) {
            // Only the family is set; the level and cut-off keep their defaults.
            RoutineId id;
            id.family = family;
            run.memory.push_back(Probe(timing, id));
            // A probe that did not run is no failure; only one that ran and left unsorted output
            // is.
            if (run.memory.back().ran && !run.memory.back().sorted) {
                run.failures.push_back("memory probe/" + RoutineName(id) + ": output wrong");
            }
        }
    }

    SuitePlan plan;
    plan.quick = options.quick;
    std::vector<Case> cases = BuildCases(plan);
    // Taken by reference, since the reset at the end of the body has to release the inputs held in
    // the vector itself, not those of a copy.
    for (Case& c : cases) {
        for (int r = 0; r < c.rounds; ++r) {
            RunRound(c, r);
        }
        run.cases.push_back(Summarize(c, true, true));
        // Rows appear as each case finishes, so a long run shows progress.
        PrintCaseRows(run.cases.back(), console);
        run.failures.insert(run.failures.end(), c.failures.begin(), c.failures.end());
        for (const RoutineResult& r : run.cases.back().routines) {
            // Counters are optional, so their presence is tested before the flag. A wrong counting
            // run is kept apart from the case's own failures added above, and either kind makes
            // the run exit with 1.
            if (r.counters && r.counters->wrong) {
                run.failures.push_back("counting run of " + RoutineName(r.id) + " on " + CaseName(c) + ": output wrong");
            }
        }
        // The inputs of a finished case are not needed again.
        c = Case{};
    }
    run.machine.load = loadBefore + " before, " + Load() + " after";
    run.method = "Paired rounds: each round runs every routine of a case once, in a shuffled order, each on a "
                 "fresh copy of the round's input in one buffer kept for the case, made outside the timed span; "
                 "every output is compared with "
                 "the expected one. A ratio is the median of the per-round ratios, with a 95% "
                 "percentile-bootstrap interval (2000 resamples). Timing data: SeedRandom(" +
                 std::to_string(TIMING_SEED) + "), then " + std::to_string(TIMING_COUNT) + " x Random(" +
                 std::to_string(TIMING_RANGE) +
                 "). Random shapes rotate through three distinct inputs; small sizes sort many copies per "
                 "timed span.";
    // Failures recorded in the Windows run join the native ones under a prefix, so they too make
    // this program exit with 1.
    if (report.wine) {
        for (const std::string& f : report.wine->failures) {
            run.failures.push_back("Wine: " + f);
        }
    }
    // Must come before the summary and the JSON, which both take the bars from the report. A quick
    // run leaves the list empty.
    if (!options.quick) {
        report.bars = Bars(run, report.wine);
    }

    PrintSummary(report, console);
    console.flush();
    if (!options.summaryPath.empty()) {
        std::ofstream file(options.summaryPath);
        PrintSummary(report, file);
        if (!file) {
            std::fprintf(stderr, "qisort-bench: cannot write %s\n", options.summaryPath.c_str());
            return 1;
        }
    }
    // "-" is handled first, as WriteText would otherwise create a file of that name.
    if (options.jsonPath == "-") {
        std::cout << ToJson(report);
        std::cout.flush();
    } else if (!options.jsonPath.empty() && !WriteText(options.jsonPath, ToJson(report))) {
        return 1;
    }
    // Checked only after the reports are out, so the figures of a failed run can still be read. A
    // wrong output takes precedence over the bars: 1 is returned even when --check would give 2.
    if (!run.failures.empty()) {
        return 1;
    }
    // AllPass is false for an empty list, so --quick with --check ends in 2 even when every output
    // was right.
    return options.check && !AllPass(report.bars) ? 2 : 0;
}
