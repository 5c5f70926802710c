/*
 * Turns a finished run into a list of bars, each a figure set beside its limit with a verdict.
 * Bars takes ratios from the native run's timing, large and shape cases, adds one ratio from the
 * optional Wine run, and ends with the memory bars. Ratio bars leave the verdict to Judge, which
 * weighs the whole interval, while memory bars compare one exact value. Without a timing case its
 * ratio bars stay in the list as not measured, which is enough to make AllPass false.
 */
#include "bars.h"

#include <algorithm>

#include "format.h"
#include "plan.h"
#include "sort/sort.h"

namespace {

Bar RatioBar(const std::string& figure, const RatioEstimate& e, double bar,
             BarSubject subject = BarSubject::Other)
{
    return {figure, Interval(e), "<= " + Fixed(bar, 2), Judge(e, bar), subject, bar};
}

// The value and met count only when measured is true, so callers may pass placeholders otherwise.
// The limit exists only as text here, hence the closing 0.
Bar ExactBar(const std::string& figure, bool measured, const std::string& value, const std::string& bar, bool met)
{
    return {figure, measured ? value : "not measured", bar,
            measured ? (met ? Verdict::Pass : Verdict::Fail) : Verdict::NotMeasured, BarSubject::Other, 0};
}

// One bar over several ratios: FAIL if any is wholly above, PASS if all
// are under, shown by the highest median.
Bar WorstBar(const std::string& figure, const std::vector<RatioEstimate>& ratios, double bar)
{
    RatioEstimate worst;
    int pass = 0, fail = 0, unmeasured = 0;
    for (const RatioEstimate& e : ratios) {
        const Verdict v = Judge(e, bar);
        pass += v == Verdict::Pass;
        fail += v == Verdict::Fail;
        unmeasured += v == Verdict::NotMeasured;
        // The first known estimate is taken whatever its median, since worst starts out unknown;
        // after that only a higher median replaces it.
        if (e.known && (!worst.known || e.median > worst.median)) {
            worst = e;
        }
    }
    const int all = static_cast<int>(ratios.size());
    // The order of the tests decides. One failure settles it even beside unmeasured ratios, and
    // all > 0 stops an empty list from passing as 0 == 0. Four passes and one unmeasured out of
    // five match none of the first three tests, so they read Inconclusive.
    const Verdict verdict = fail > 0                        ? Verdict::Fail
                            : all > 0 && pass == all        ? Verdict::Pass
                            : all == 0 || unmeasured == all ? Verdict::NotMeasured
                                                            : Verdict::Inconclusive;
    return {figure, Interval(worst), "<= " + Fixed(bar, 2), verdict, BarSubject::Other, bar};
}

// What QiSort / std::sort may reach on the timing data at the chosen level.
double StdSortBar(const std::string& level, bool exact)
{
    // Lower is stricter. Levels without an exact limit of their own fall through to the lines
    // below, so exact with sse2 still gets 0.90.
    if (exact && level == "avx512") return 0.20;
    if (exact && level == "avx2") return 0.35;
    if (level == "avx2") return 0.82;
    if (level == "sse2") return 0.90;
    return 1.00;
}

void MemoryBars(const Run& native, const CaseResult* timing, std::vector<Bar>* bars)
{
    // Four bytes per value; the double factor keeps a large n from overflowing an integer. The 0
    // for a missing timing case marks the size as unknown further down.
    const double dataBytes = timing == nullptr ? 0 : timing->n * 4.0;
    for (Family family : {Family::QuickSort, Family::QiSort}) {
        const RoutineId id = RoutineAt(family);
        const MemoryResult* probe = nullptr;
        // There is no break, so the last matching probe is the one used.
        for (const MemoryResult& p : native.memory) {
            if (p.id == id && p.ran) {
                probe = &p;
            }
        }
        // Worst of every timed span of the timing data and the probe.
        bool known = probe != nullptr;
        uint64_t heap = probe != nullptr ? probe->heapBytes : 0;
        // r is null both when there is no timing case and when that case lacks the routine; the
        // probe's figure then stands alone.
        if (const RoutineResult* r = timing == nullptr ? nullptr : timing->Find(id)) {
            if (r->heapBytesWorstSpan) {
                known = true;
                heap = std::max(heap, *r->heapBytesWorstSpan);
            }
        }
        bars->push_back(ExactBar(std::string("heap bytes allocated during ") + FamilyName(family), known,
                                 Grouped(static_cast<double>(heap)), "0", heap == 0));
    }
    for (Family family : {Family::QuickSort, Family::QiSort}) {
        // No second buffer: anything near the data size would show here.
        const MemoryResult* probe = nullptr;
        for (const MemoryResult& p : native.memory) {
            if (p.id == RoutineAt(family) && p.ran && p.peakKnown) {
                probe = &p;
            }
        }
        // The size check also guards the division below.
        const bool known = probe != nullptr && dataBytes > 0;
        const double kib = known ? static_cast<double>(probe->peakGrowthKiB) : 0;
        // For 1,000,000 values, 40 KiB of growth is 40960 / 4000000, about 1.02%, which misses the
        // bar. A negative growth meets it.
        const double share = known ? kib * 1024 / dataBytes : 0;
        bars->push_back(ExactBar(std::string("peak RSS growth of ") + FamilyName(family) + " / data size", known,
                                 Fixed(share * 100, 2) + "% (" + Grouped(kib) + " KiB)", "< 1%", share < 0.01));
    }
}

}  // namespace

std::vector<Bar> Bars(const Run& native, const std::optional<Run>& wine)
{
    std::vector<Bar> bars;
#ifdef QISORT_EXACT_PARTITION
    const bool exact = true;
#else
    const bool exact = false;
#endif
    const CaseResult* timing = native.Find(Group::Timing);
    const std::string level = native.machine.level;
    const RoutineId qi = RoutineAt(Family::QiSort);
    const RoutineId std = RoutineAt(Family::StdSort);
    // Gives a over b, so a value below 1 means a was faster. The default estimate for a missing
    // case is judged NotMeasured.
    auto timingRatio = [&](const RoutineId& a, const RoutineId& b) {
        return timing == nullptr ? RatioEstimate{} : timing->Ratio(a, b);
    };
    bars.push_back(RatioBar("QiSort / std::sort, timing data (" + level + ")", timingRatio(qi, std),
                            StdSortBar(level, exact), BarSubject::QiSortStdSortNative));
    // An exact build running at avx512 also holds its avx2 level to the avx2 limit, since the bar
    // above covers only the chosen level.
    if (exact && level == "avx512") {
        int32_t avx2 = 0;
        if (LevelFromName("avx2", &avx2)) {
            bars.push_back(RatioBar("QiSort (avx2) / std::sort, timing data", timingRatio(RoutineAt(Family::QiSort, avx2), std),
                                    StdSortBar("avx2", exact)));
        }
    }
    bars.push_back(RatioBar("QiSort / QuickSort, timing data", timingRatio(qi, RoutineAt(Family::QuickSort)), 0.95));
    if (exact) {
        bars.push_back(RatioBar("QiSort / pdqsort, timing data", timingRatio(qi, RoutineAt(Family::Pdqsort)), 0.50));
    }
    // The faster Partition must not lose where its scans help least.
    const RoutineId against = exact ? RoutineAt(Family::LandedQiSort) : RoutineAt(Family::QiSort, PARTITION_SCAN_PLAIN);
    // Against the plain scan QiSort may be up to 3% slower; against the landed form no slowdown is
    // allowed.
    const double equalBar = exact ? 1.00 : 1.03;
    for (const CaseResult& c : native.cases) {
        if (c.group == Group::Large) {
            bars.push_back(RatioBar("QiSort / " + RoutineName(against) + ", " + c.ShapeLabel() + " " + Grouped(c.n),
                                    c.Ratio(qi, against), equalBar));
        }
    }
    if (exact) {
        for (Shape shape : {Shape::Shuffled, Shape::SortedSwapped}) {
            std::vector<RatioEstimate> ratios;
            int32_t smallest = 0, largest = 0;
            for (const CaseResult& c : native.cases) {
                // Cases without the rival are left out, because one unmeasured ratio among passing
                // ones would turn the whole bar Inconclusive.
                if (c.group == Group::Shapes && c.shape == shape && c.Find(against) != nullptr) {
                    ratios.push_back(c.Ratio(qi, against));
                    // 0 stands for no size seen yet; without that test std::min would keep it at
                    // 0.
                    smallest = smallest == 0 ? c.n : std::min(smallest, c.n);
                    largest = std::max(largest, c.n);
                }
            }
            bars.push_back(WorstBar("QiSort / " + RoutineName(against) + ", " + ShapeName(shape) + " " +
                                        Grouped(smallest) + " to " + Grouped(largest) + ", highest",
                                    ratios, 1.00));
        }
    }
    bars.push_back(RatioBar("fill / std::sort, timing data", timingRatio(RoutineAt(Family::Fill), std), 0.10));
    // With no Wine run the bar is still added, as not measured, so AllPass cannot be true without
    // Windows results.
    const CaseResult* wineTiming = wine ? wine->Find(Group::Timing) : nullptr;
    bars.push_back(RatioBar("32-bit build under Wine: QiSort / std::sort, timing data",
                            wineTiming == nullptr ? RatioEstimate{} : wineTiming->Ratio(qi, std), exact ? 0.22 : 0.90,
                            BarSubject::QiSortStdSortWine));
    MemoryBars(native, timing, &bars);
    return bars;
}

bool AllPass(const std::vector<Bar>& bars)
{
    // std::all_of is true for an empty range, hence the separate test. Inconclusive and
    // NotMeasured count against the result just as Fail does.
    return !bars.empty() &&
           std::all_of(bars.begin(), bars.end(), [](const Bar& b) { return b.verdict == Verdict::Pass; });
}
