// qisort-bench: paired rounds of QuickSort and QiSort against std::sort,
// pdqsort and qsort on the commands' timing data, on six input shapes over
// a range of sizes, around the cut-off, and over the cut-off itself; with
// counters, memory probes, the bars, a Markdown summary and JSON.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "commands/commands.h"
#include "json.h"
#include "peak_memory.h"
#include "plot_data.h"
#include "routines.h"
#include "suite.h"

void SpanStart()
{
    StartAllocCount();
}

uint64_t SpanStop()
{
    return StopAllocCount().bytes;
}

namespace {

struct Options {
    bool quick = false;
    bool check = false;
    std::string summaryPath;
    std::string jsonPath;
    std::string winePath;   // the Windows program's JSON, merged in
    std::string plotFrom;   // only write plot tables from this JSON
    std::string plotDir;
};

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool Value(const char* arg, const char* prefix, std::string* into)
{
    if (!StartsWith(arg, prefix)) {
        return false;
    }
    *into = arg + std::strlen(prefix);
    return true;
}

// Takes our own flags out of argv before the library sees it.
void TakeOptions(int* argc, char** argv, Options* options)
{
    int kept = 1;
    for (int k = 1; k < *argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "--quick") == 0) {
            options->quick = true;
        } else if (std::strcmp(arg, "--check") == 0) {
            options->check = true;
        } else if (!Value(arg, "--summary-out=", &options->summaryPath) &&
                   !Value(arg, "--json-out=", &options->jsonPath) &&
                   !Value(arg, "--wine-json=", &options->winePath) &&
                   !Value(arg, "--plot-data=", &options->plotFrom) &&
                   !Value(arg, "--plot-dir=", &options->plotDir)) {
            argv[kept++] = argv[k];
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
}

void PrintHelp()
{
    std::printf(
        "qisort-bench [--quick] [--check] [--summary-out=FILE] [--json-out=FILE] [--wine-json=FILE]\n"
        "             [benchmark flags]\n"
        "qisort-bench --plot-data=RUN.json --plot-dir=DIR\n"
        "  --quick             small sizes, two rounds: proves every output right, times nothing worth quoting\n"
        "  --check             exit 2 unless every bar reads PASS\n"
        "  --summary-out=FILE  also write the Markdown summary to FILE\n"
        "  --json-out=FILE     write every time, ratio, counter and bar as JSON\n"
        "  --wine-json=FILE    the Windows timing program's JSON, shown beside the native figures\n"
        "  --plot-data         write the plots' tables from a run's JSON into DIR, nothing else\n"
        "  --benchmark_filter picks cases; rounds are fixed per case.\n\n");
    benchmark::PrintDefaultHelp();
}

bool ReadJson(const std::string& path, Json* doc)
{
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseJson(text.str(), doc);
}

std::string Load()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return file ? one + " " + five + " " + fifteen : std::string();
}

Json ProbeJson(const MemoryProbe& p)
{
    Json j = Json::Obj();
    j.Add("ran", Json::Flag(p.ran));
    j.Add("sorted", Json::Flag(p.sorted));
    j.Add("peak_known", Json::Flag(p.peakKnown));
    j.Add("heap_calls", Json::Num(static_cast<double>(p.heapCalls)));
    j.Add("heap_bytes", Json::Num(static_cast<double>(p.heapBytes)));
    j.Add("peak_growth_kib", Json::Num(static_cast<double>(p.peakGrowthKiB)));
    return j;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    TakeOptions(&argc, argv, &options);
    if (!options.plotFrom.empty()) {
        Json doc;
        if (!ReadJson(options.plotFrom, &doc)) {
            std::fprintf(stderr, "qisort-bench: cannot read %s\n", options.plotFrom.c_str());
            return 1;
        }
        return WritePlotData(doc, options.plotDir.empty() ? "." : options.plotDir) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv, PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Json wine;
    const bool haveWine = !options.winePath.empty() && ReadJson(options.winePath, &wine);
    if (!options.winePath.empty() && !haveWine) {
        std::fprintf(stderr, "qisort-bench: no Windows results in %s; its bar reads NOT MEASURED\n",
                     options.winePath.c_str());
    }
    DefaultScan();  // before anything forces one
    const std::string loadBefore = Load();

    // Probed first, while the process holds little else.
    Json memory = Json::Obj();
    std::vector<std::string> failures;
    {
        const std::vector<int32_t> timing = TimingValues();
        for (const Routine& r : SortRoutines()) {
            if (r.scan != SCAN_DEFAULT) {
                continue;
            }
            const MemoryProbe probe = ProbeSortMemory(timing, r);
            if (probe.ran && !probe.sorted) {
                failures.push_back("memory probe/" + r.name + ": output wrong");
            }
            memory.Add(r.name, ProbeJson(probe));
        }
    }

    SuitePlan plan;
    plan.quick = options.quick;
    std::vector<Case> cases = BuildCases(plan);
    for (Case& c : cases) {
        const std::string name = c.group + "/" + c.shape + "/" + std::to_string(c.n);
        Case* target = &c;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [target](benchmark::State& state) {
            int round = target->seconds.empty() ? 0 : static_cast<int>(target->seconds.front().size());
            for (auto _ : state) {
                state.SetIterationTime(RunRound(*target, round++));
            }
        });
        b->UseManualTime()->Iterations(c.rounds)->Repetitions(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Json doc = Json::Obj();
    Json machine = MachineJson("Linux x86-64, native", QISORT_BUILD_TYPE " (" QISORT_BUILD_FLAGS ")",
                               QISORT_SORT_FLAGS);
    machine.Add("load", Json::Str(loadBefore + " before, " + Load() + " after"));
    doc.Add("machine", machine);
    doc.Add("method",
            Json::Str("Paired rounds: each round runs every routine of a case once, in a shuffled order, "
                      "each on a fresh copy of the round's input made outside the timed span; every "
                      "output is compared with the expected one. A ratio is the median of the per-round "
                      "ratios, with a 95% percentile-bootstrap interval (2000 resamples). Timing data: "
                      "SeedRandom(" + std::to_string(TIMING_SEED) + "), then " + std::to_string(TIMING_COUNT) +
                      " x Random(" + std::to_string(TIMING_RANGE) + "). Random shapes rotate through " +
                      "three distinct inputs; small sizes sort many copies per timed span." +
                      (options.quick ? " Quick mode: figures not meaningful." : "")));
    Json& casesJson = doc.Add("cases", Json::Arr());
    bool anyRan = false;
    for (const Case& c : cases) {
        anyRan = anyRan || !c.seconds.empty();
        casesJson.Push(CaseJson(c, !c.seconds.empty(), true));
        failures.insert(failures.end(), c.failures.begin(), c.failures.end());
        for (const Json& r : casesJson.items.back().Get("routines")->items) {
            const Json* k = r.Get("counters");
            if (k != nullptr && k->Get("wrong") != nullptr) {
                failures.push_back("counting run of " + r.TextAt("name") + " on " + c.shape + "/" +
                                   std::to_string(c.n) + ": output wrong");
            }
        }
    }
    if (!anyRan) {
        return options.check ? 2 : 0;  // a listing, or a filter that matched nothing
    }
    doc.Add("memory", memory);
    if (haveWine) {
        if (const Json* f = wine.Get("failures")) {
            for (const Json& item : f->items) {
                failures.push_back("Wine: " + item.text);
            }
        }
        doc.Add("wine", wine);
    }
    Json& failuresJson = doc.Add("failures", Json::Arr());
    for (const std::string& f : failures) {
        failuresJson.Push(Json::Str(f));
    }
    doc.Add("bars", Bars(doc));

    PrintSummary(doc, std::cout);
    std::cout.flush();
    if (!options.summaryPath.empty()) {
        std::ofstream file(options.summaryPath);
        PrintSummary(doc, file);
        if (!file) {
            std::fprintf(stderr, "qisort-bench: cannot write %s\n", options.summaryPath.c_str());
            return 1;
        }
    }
    if (!options.jsonPath.empty()) {
        std::ofstream file(options.jsonPath);
        WriteJson(doc, file);
        file << '\n';
        if (!file) {
            std::fprintf(stderr, "qisort-bench: cannot write %s\n", options.jsonPath.c_str());
            return 1;
        }
    }
    if (!failures.empty()) {
        return 1;
    }
    return options.check && !AllPass(*doc.Get("bars")) ? 2 : 0;
}
