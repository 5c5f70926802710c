/*
 * Turns a finished report into the text tables and the small variable script that gnuplot reads.
 * Each writer first gathers its columns or rows from the results, then prints a header and one
 * line per size, routine or cut-off. A value that was not measured still fills its columns with
 * "-", so the columns after it stay in place. The writers run one after another, and the first to
 * fail stops the rest.
 */
#include "plot_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "plan.h"
#include "sort/sort.h"

namespace {

// gnuplot's missing value is "-" (plots.gp sets it).
void Ratio(std::ofstream& out, const RatioEstimate& e)
{
    // Three columns in either case, matching the name, lo and hi that the headers announce.
    if (!e.known) {
        out << " - - -";
        return;
    }
    out << ' ' << e.median << ' ' << e.lo << ' ' << e.hi;
}

// The pointers lead into run.cases, so they hold only while the run lives and its case list is
// unchanged. Results keep the run's order, which sets the order of the rows.
std::vector<const CaseResult*> ShapeCases(const Run& run, Shape shape)
{
    std::vector<const CaseResult*> list;
    for (const CaseResult& c : run.cases) {
        if (c.group == Group::Shapes && c.shape == shape) {
            list.push_back(&c);
        }
    }
    return list;
}

// Also fixes the order of the series in the QiSort / QuickSort table.
const Shape SHAPES[] = {Shape::Shuffled,   Shape::FewDistinct, Shape::AllEqual,      Shape::Ascending,
                        Shape::Descending, Shape::PipeOrgan,   Shape::SortedSwapped};

// Writes one file of times and one of ratios per shape. A shape without results gets no files and
// does not count as a failure.
bool WriteShapes(const Run& run, const std::string& dir)
{
    bool ok = true;
    for (Shape shape : SHAPES) {
        const std::vector<const CaseResult*> list = ShapeCases(run, shape);
        if (list.empty()) {
            continue;
        }
        // Every routine any size of the shape lists, in that order, so each
        // keeps its colour in both plots.
        std::vector<RoutineId> ids;
        for (const CaseResult* c : list) {
            for (const RoutineResult& r : c->routines) {
                if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) {
                    ids.push_back(r.id);
                }
            }
        }
        std::ofstream times(dir + "/shape_" + ShapeName(shape) + ".dat");
        std::ofstream ratios(dir + "/ratio_" + ShapeName(shape) + ".dat");
        times << "n";
        ratios << "n";
        for (const RoutineId& id : ids) {
            times << " \"" << RoutineName(id) << '"';
            ratios << " \"" << RoutineName(id) << "\" lo hi";
        }
        times << '\n';
        ratios << '\n';
        for (const CaseResult* c : list) {
            times << c->n;
            ratios << c->n;
            for (const RoutineId& id : ids) {
                // A routine may be absent at some sizes, such as a quadratic one skipped on large
                // ordered input; its columns are then filled with the missing mark.
                const RoutineResult* r = c->Find(id);
                if (r == nullptr) {
                    times << " -";
                    ratios << " - - -";
                } else {
                    // Dividing by log2 n takes out the growth that n log n work has anyway, so
                    // such a sort plots as a nearly flat line. At n = 1024 the divisor is 10, and
                    // 30 ns per element becomes 3. This needs n above 1.
                    times << ' ' << r->nsPerElement / std::log2(static_cast<double>(c->n));
                    Ratio(ratios, r->ratio);
                }
            }
            times << '\n';
            ratios << '\n';
        }
        // One bad stream makes the final result false, while the remaining shapes are still
        // written.
        ok = ok && times && ratios;
    }
    return ok;
}

// The headline over sizes: QiSort / QuickSort per shape, and with the plain
// level under both on shuffled input.
bool WriteQiSortQuickSort(const Run& run, const std::string& dir)
{
    struct Series {
        std::string title;
        Shape shape;
        int32_t level;
    };
    std::vector<Series> series;
    for (Shape shape : SHAPES) {
        series.push_back({ShapeName(shape), shape, LEVEL_CHOSEN});
    }
    // Both routines of a series use its level, so this one compares the two sorts with the same
    // plain scan under each.
    series.push_back({"Shuffled, plain level under both", Shape::Shuffled, PARTITION_SCAN_PLAIN});
    // Gathers each size found under any shape once, then sorts them, so a size missing for one
    // shape still has its row.
    std::vector<int32_t> sizes;
    for (const CaseResult& c : run.cases) {
        if (c.group == Group::Shapes && std::find(sizes.begin(), sizes.end(), c.n) == sizes.end()) {
            sizes.push_back(c.n);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    std::ofstream out(dir + "/qisort_quicksort.dat");
    out << "n";
    for (const Series& s : series) {
        out << " \"" << s.title << "\" lo hi";
    }
    out << '\n';
    for (int32_t n : sizes) {
        out << n;
        for (const Series& s : series) {
            // A case that was not run gives a default estimate, which is expected to print as
            // missing.
            const CaseResult* c = run.Find(Group::Shapes, s.shape, n);
            Ratio(out, c == nullptr ? RatioEstimate{}
                                    : c->Ratio(RoutineAt(Family::QiSort, s.level), RoutineAt(Family::QuickSort, s.level)));
        }
        out << '\n';
    }
    return static_cast<bool>(out);
}

// Ratios to std::sort on the timing data, native and under Wine side by side.
bool WriteTiming(const Report& report, const std::string& dir)
{
    const CaseResult* native = report.native.Find(Group::Timing);
    const CaseResult* wine = report.wine ? report.wine->Find(Group::Timing) : nullptr;
    std::vector<RoutineId> ids;
    // Native routines come first in their own order, then those found only under Wine: A, B and B,
    // C give rows A, B, C. std::sort is left out as the base of the ratios, and the fill is no
    // sort.
    for (const CaseResult* c : {native, wine}) {
        // The conditional yields a vector by value, which the loop keeps alive, so a missing run
        // simply loops zero times.
        for (const RoutineResult& r : c == nullptr ? std::vector<RoutineResult>{} : c->routines) {
            if (r.id.family != Family::StdSort && r.id.family != Family::Fill &&
                std::find(ids.begin(), ids.end(), r.id) == ids.end()) {
                ids.push_back(r.id);
            }
        }
    }
    std::ofstream out(dir + "/timing.dat");
    out << "k name native lo hi wine lo hi\n";
    int k = 0;
    for (const RoutineId& id : ids) {
        // The running index k gives each row a numeric position beside its quoted name.
        out << k++ << " \"" << RoutineName(id) << '"';
        const RoutineResult* n = native == nullptr ? nullptr : native->Find(id);
        const RoutineResult* w = wine == nullptr ? nullptr : wine->Find(id);
        Ratio(out, n == nullptr ? RatioEstimate{} : n->ratio);
        Ratio(out, w == nullptr ? RatioEstimate{} : w->ratio);
        out << '\n';
    }
    // The bars QiSort / std::sort is held to, as gnuplot variables (NaN: none).
    std::ofstream bars(dir + "/timing_bars.gp");
    // NaN stays in place for a bar the report does not hold; if a subject appeared twice, the
    // later limit would win.
    double nativeBar = NAN, wineBar = NAN;
    for (const Bar& b : report.bars) {
        if (b.subject == BarSubject::QiSortStdSortNative) nativeBar = b.limit;
        if (b.subject == BarSubject::QiSortStdSortWine) wineBar = b.limit;
    }
    // NaN is spelled out by hand so that its form does not depend on std::to_string; a limit of
    // 0.5 is written as 0.500000.
    auto value = [](double v) { return std::isnan(v) ? std::string("NaN") : std::to_string(v); };
    bars << "native_bar = " << value(nativeBar) << "\nwine_bar = " << value(wineBar)
         << "\nhave_wine = " << (wine != nullptr ? 1 : 0) << '\n';
    return out && bars;
}

// Without a sweep in the run, the file holds just its header and the call still succeeds.
bool WriteCutoff(const Run& run, const std::string& dir)
{
    std::ofstream out(dir + "/cutoff.dat");
    out << "cutoff ns_per_element ratio lo hi comparisons\n";
    const CaseResult* c = run.Find(Group::Cutoff);
    for (const RoutineResult& r : c == nullptr ? std::vector<RoutineResult>{} : c->routines) {
        // The sweep's case also holds the library's own QiSort row, which has no place on a
        // cut-off axis; rows without samples are dropped too.
        if (r.id.family != Family::Cutoff || r.seconds.empty()) {
            continue;
        }
        out << r.id.cutoff << ' ' << r.nsPerElement;
        Ratio(out, r.ratio);
        // Counter readings are optional, so the last column needs its own missing mark.
        if (r.counters) {
            out << ' ' << r.counters->comparisons;
        } else {
            out << " -";
        }
        out << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace

// The directory must already exist, as opening a stream does not create it. Only the timing table
// needs the whole report, for its Wine results and bars; the others use the native run.
bool WritePlotData(const Report& report, const std::string& dir)
{
    return WriteShapes(report.native, dir) && WriteQiSortQuickSort(report.native, dir) &&
           WriteTiming(report, dir) && WriteCutoff(report.native, dir);
}
