// qisort-bench: the commands' timing data and a sweep over input shapes,
// for QuickSort and QiSort against std::sort, pdqsort and qsort.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "commands/commands.h"
#include "peak_memory.h"
#include "routines.h"
#include "shapes.h"
#include "summary.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t SHAPE_SEED = 1u;

struct Options {
    bool quick = false;
    bool check = false;
    std::string summaryPath;
    bool userRepetitions = false;  // the library's own flags win over ours
    bool userMinTime = false;
    bool userInterleaving = false;
};

struct Plan {
    int repetitions;
    double timingMinTime;
    double sweepMinTime;
    std::vector<int32_t> sizes;
    int32_t orderedQuadraticMax;  // keeps n^2 time and depth-n recursion small
};

Plan MakePlan(bool quick)
{
    if (quick) {
        return {3, 0.01, 0.01, {1 << 10, 1 << 16}, 1 << 10};
    }
    std::vector<int32_t> sizes;
    for (int p = 10; p <= 22; p += 2) {
        sizes.push_back(1 << p);
    }
    return {11, 0.3, 0.05, sizes, 1 << 14};
}

struct Input {
    std::vector<int32_t> values;
    uint64_t fingerprint = 0;
};

// Inputs a benchmark takes in turn, one per timed sort.
using InputSet = std::vector<Input>;

// What the timed commands sort, built the way they build it.
void FillTimingValues(int32_t* values)
{
    SeedRandom(TIMING_SEED);
    for (int32_t k = 0; k < TIMING_COUNT; ++k) {
        values[k] = static_cast<int32_t>(Random(TIMING_RANGE));
    }
}

const InputSet& TimingInput()
{
    static const InputSet inputs = [] {
        Input in;
        in.values.resize(TIMING_COUNT);
        FillTimingValues(in.values.data());
        in.fingerprint = Fingerprint(in.values.data(), TIMING_COUNT);
        return InputSet{in};
    }();
    return inputs;
}

// Sorting one small array over and over lets the branch predictor learn
// it: std::sort ran four times faster per element at 4096 than at 16384
// that way. Random shapes therefore rotate through distinct inputs of about
// POOL_ELEMENTS values in all; the fixed shapes have only one input per n.
constexpr int64_t POOL_ELEMENTS = 1 << 20;

bool IsRandomShape(Shape shape)
{
    return shape == Shape::Shuffled || shape == Shape::FewDistinct;
}

const InputSet& ShapeInputs(Shape shape, int32_t n)
{
    static std::map<std::pair<Shape, int32_t>, InputSet> cache;
    auto [it, fresh] = cache.try_emplace({shape, n});
    if (fresh) {
        const int64_t count = IsRandomShape(shape) ? std::max<int64_t>(1, POOL_ELEMENTS / n) : 1;
        for (int64_t k = 0; k < count; ++k) {
            Input in;
            in.values = MakeShape(shape, n, SHAPE_SEED + static_cast<uint32_t>(k));
            in.fingerprint = Fingerprint(in.values.data(), n);
            it->second.push_back(std::move(in));
        }
    }
    return it->second;
}

// Side records kept by the benchmark bodies themselves, so that nothing
// depends on which runs the reporter is shown.
std::map<std::string, uint64_t> maxHeapBytes;
std::vector<std::string> failures;

void Fail(benchmark::State& state, const std::string& name, const std::string& why)
{
    if (std::find(failures.begin(), failures.end(), name + ": " + why) == failures.end()) {
        failures.push_back(name + ": " + why);
    }
    state.SkipWithError(why.c_str());
}

// Timed by hand: a fresh copy per sort, and only the sort between the two
// clock reads. Pausing the library's timer would also read the thread CPU
// clock twice per sort, which is noise at n = 1024; a steady clock read
// costs tens of ns against tens of microseconds of sorting.
void SortBench(benchmark::State& state, const std::string& name, const InputSet& inputs, SortFn sort)
{
    const int32_t n = static_cast<int32_t>(inputs.front().values.size());
    std::vector<int32_t> work(static_cast<size_t>(n));
    double seconds = 0;
    uint64_t heapTotal = 0;
    uint64_t& heapWorst = maxHeapBytes[name];
    size_t next = 0;
    const Input* last = nullptr;
    for (auto _ : state) {
        last = &inputs[next];
        next = next + 1 == inputs.size() ? 0 : next + 1;
        std::copy(last->values.begin(), last->values.end(), work.begin());
        benchmark::ClobberMemory();
        StartAllocCount();
        const auto t0 = Clock::now();
        sort(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const AllocCount heap = StopAllocCount();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        heapTotal += heap.bytes;
        heapWorst = std::max(heapWorst, heap.bytes);
    }
    if (last == nullptr) {
        return;
    }
    if (!std::is_sorted(work.begin(), work.end())) {
        Fail(state, name, "output not sorted");
        return;
    }
    if (Fingerprint(work.data(), n) != last->fingerprint) {
        Fail(state, name, "output lost or changed values");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns_per_elem"] = seconds * 1e9 / (iterations * n);
    state.counters["heap_B"] = static_cast<double>(heapTotal) / iterations;
}

void FillBench(benchmark::State& state, const std::string& name)
{
    std::vector<int32_t> values(TIMING_COUNT);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FillTimingValues(values.data());
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        seconds += s;
    }
    // A refill must reproduce the data the sorts were timed on.
    if (values != TimingInput().front().values) {
        Fail(state, name, "fill differs from the timing data");
        return;
    }
    state.counters["ns_per_elem"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * TIMING_COUNT);
}

struct Registered {
    std::string name;
    CaseResult result;
};
std::vector<Registered> registered;

template <class Body>
void Register(const std::string& name, const std::string& group, int32_t n, const std::string& routine,
              const Options& options, int repetitions, double minTime, benchmark::TimeUnit unit, Body body)
{
    CaseResult c;
    c.group = group;
    c.n = n;
    c.routine = routine;
    registered.push_back({name, c});
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [name, body](benchmark::State& state) {
        body(state, name);
    });
    b->UseManualTime()->Unit(unit)->ReportAggregatesOnly(true);
    if (!options.userRepetitions) {
        b->Repetitions(repetitions);
    }
    if (!options.userMinTime) {
        b->MinTime(minTime);
    }
}

void RegisterAll(const Options& options, const Plan& plan)
{
    Register("timing/fill", "timing", TIMING_COUNT, "fill", options, plan.repetitions, plan.timingMinTime,
             benchmark::kMillisecond, [](benchmark::State& state, const std::string& name) {
                 FillBench(state, name);
             });
    for (const Routine& r : Routines()) {
        const SortFn sort = r.sort;
        Register(std::string("timing/") + r.name, "timing", TIMING_COUNT, r.name, options, plan.repetitions,
                 plan.timingMinTime, benchmark::kMillisecond,
                 [sort](benchmark::State& state, const std::string& name) {
                     SortBench(state, name, TimingInput(), sort);
                 });
    }
    const Shape shapes[] = {Shape::Shuffled,  Shape::FewDistinct, Shape::AllEqual,
                            Shape::Ascending, Shape::Descending,  Shape::PipeOrgan};
    // Fewer repetitions for the sweep keep the whole run to a few minutes.
    const int sweepRepetitions = std::max(3, plan.repetitions / 2);
    for (Shape shape : shapes) {
        for (int32_t n : plan.sizes) {
            for (const Routine& r : Routines()) {
                if (r.quadraticOnOrdered && !IsBenignForQuickSort(shape) && n > plan.orderedQuadraticMax) {
                    continue;
                }
                const SortFn sort = r.sort;
                const std::string name = std::string(ShapeName(shape)) + "/" + std::to_string(n) + "/" + r.name;
                Register(name, ShapeName(shape), n, r.name, options, sweepRepetitions, plan.sweepMinTime,
                         benchmark::kMicrosecond,
                         [sort, shape, n](benchmark::State& state, const std::string& name) {
                             SortBench(state, name, ShapeInputs(shape, n), sort);
                         });
            }
        }
    }
}

// Keeps the medians the library computes; falls back to our own median
// when it reports single runs (one repetition).
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            Seen& seen = seen_[run.run_name.function_name];
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    seen.median = ns;
                    seen.repetitions = static_cast<int>(run.repetitions);
                }
            } else {
                seen.singles.push_back(ns);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool Median(const std::string& name, double* ns, int* repetitions) const
    {
        const auto it = seen_.find(name);
        if (it == seen_.end()) {
            return false;
        }
        const Seen& seen = it->second;
        if (seen.median >= 0) {
            *ns = seen.median;
            *repetitions = seen.repetitions;
            return true;
        }
        if (seen.singles.empty()) {
            return false;
        }
        std::vector<double> v = seen.singles;
        std::sort(v.begin(), v.end());
        const size_t m = v.size() / 2;
        *ns = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
        *repetitions = static_cast<int>(v.size());
        return true;
    }

private:
    struct Seen {
        double median = -1;
        int repetitions = 0;
        std::vector<double> singles;
    };
    std::map<std::string, Seen> seen_;
};

void PrintHelp()
{
    std::printf(
        "qisort-bench [--quick] [--check] [--summary-out=FILE] [benchmark flags]\n"
        "  --quick             few sizes, 3 repetitions, tiny minimum time (smoke run)\n"
        "  --check             exit 2 when a bar is not met or not measured\n"
        "  --summary-out=FILE  also write the Markdown summary to FILE\n"
        "  --benchmark_repetitions / --benchmark_min_time replace the built-in choices;\n"
        "  repetitions are interleaved at random unless\n"
        "  --benchmark_enable_random_interleaving is given.\n"
        "  The memory probe (one sort per routine in a child) always runs.\n\n");
    benchmark::PrintDefaultHelp();
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Takes our own flags out of argv before the library sees it.
bool TakeOptions(int* argc, char** argv, Options* options)
{
    int kept = 1;
    for (int k = 1; k < *argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "--quick") == 0) {
            options->quick = true;
        } else if (std::strcmp(arg, "--check") == 0) {
            options->check = true;
        } else if (StartsWith(arg, "--summary-out=")) {
            options->summaryPath = arg + std::strlen("--summary-out=");
            if (options->summaryPath.empty()) {
                std::fprintf(stderr, "qisort-bench: --summary-out needs a file name\n");
                return false;
            }
        } else {
            options->userRepetitions = options->userRepetitions || StartsWith(arg, "--benchmark_repetitions");
            options->userMinTime = options->userMinTime || StartsWith(arg, "--benchmark_min_time");
            options->userInterleaving =
                options->userInterleaving || StartsWith(arg, "--benchmark_enable_random_interleaving");
            argv[kept++] = argv[k];
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!TakeOptions(&argc, argv, &options)) {
        return 1;
    }
    // Interleaved repetitions spread a slow spell of a shared machine over
    // all routines instead of charging it to whichever ran at the time.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!options.userInterleaving) {
        args.push_back(interleave);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data(), PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    const Plan plan = MakePlan(options.quick);
    RegisterAll(options, plan);

    // Probed before the run, while the process holds nothing else.
    SummaryInput summary;
    summary.timingBytes = static_cast<int64_t>(TIMING_COUNT) * static_cast<int64_t>(sizeof(int32_t));
    const Input& timing = TimingInput().front();
    for (const Routine& r : Routines()) {
        const MemoryProbe probe = ProbeSortMemory(timing.values, r.sort);
        if (probe.ran && !probe.sorted) {
            failures.push_back(std::string("memory probe/") + r.name + ": output wrong");
        }
        summary.probes[r.name] = probe;
    }

    CapturingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool anyRan = false;
    for (Registered& r : registered) {
        CaseResult c = r.result;
        c.ran = reporter.Median(r.name, &c.medianNs, &c.repetitions);
        const auto heap = maxHeapBytes.find(r.name);
        c.maxHeapBytes = heap == maxHeapBytes.end() ? 0 : heap->second;
        anyRan = anyRan || c.ran;
        summary.cases.push_back(c);
    }
    if (!anyRan && failures.empty()) {
        // Listing, or a filter that matched nothing: no figures to show.
        return options.check ? 2 : 0;
    }
    summary.failures = failures;
    summary.buildNote = std::string("Build: g++ ") + __VERSION__ + ", " + QISORT_BUILD_TYPE + " (" +
                        QISORT_BUILD_FLAGS + ")" + (options.quick ? "; quick mode" : "") + ".";
    summary.methodNote = "Medians over repetitions of the time between two steady-clock reads around the "
                         "sort call only; each sort gets a fresh copy of the input. Timing data: "
                         "SeedRandom(" + std::to_string(TIMING_SEED) + "), then " + std::to_string(TIMING_COUNT) +
                         " x Random(" + std::to_string(TIMING_RANGE) + "). Shuffled and FewDistinct rotate through "
                         "distinct inputs (seeds from " + std::to_string(SHAPE_SEED) + ", about " +
                         std::to_string(POOL_ELEMENTS) + " values in all per size).";

    const bool met = PrintSummary(summary, std::cout);
    std::cout.flush();
    if (!options.summaryPath.empty()) {
        std::ofstream file(options.summaryPath);
        PrintSummary(summary, file);
        if (!file) {
            std::fprintf(stderr, "qisort-bench: cannot write %s\n", options.summaryPath.c_str());
            return 1;
        }
    }
    if (!failures.empty()) {
        return 1;
    }
    return options.check && !met ? 2 : 0;
}
