/*
 * Renders the records as Markdown: headline sentences first, then the bars, then one table per
 * group of cases. PrintSummary handles a whole Report and PrintRunSummary a single Run, which it
 * wraps in a Report so that the same functions serve both; PrintCaseRows writes plain text rows
 * for one case. Ratios and intervals are taken from CaseResult and only formatted here. Where a
 * group of cases was not run, its table prints nothing, so the callers need not check first.
 */
#include "report.h"

#include <algorithm>

#include "format.h"
#include "plan.h"
#include "sort/sort.h"

namespace {

// Keys for CaseResult::Find and Ratio: a routine is found only if the case lists it under an equal
// id.
const RoutineId QUICK = RoutineAt(Family::QuickSort);
const RoutineId QI = RoutineAt(Family::QiSort);
// The plain pair forces the same Partition under both sorts, so that their ratio shows the effect
// of the cut-off alone.
const RoutineId QUICK_PLAIN = RoutineAt(Family::QuickSort, PARTITION_SCAN_PLAIN);
const RoutineId QI_PLAIN = RoutineAt(Family::QiSort, PARTITION_SCAN_PLAIN);
const RoutineId STD = RoutineAt(Family::StdSort);
const RoutineId LANDED_QI = RoutineAt(Family::LandedQiSort);

// Relies on Find returning null for a routine without times, so an unmeasured cell shows "-" and
// not 0.00.
std::string Nanos(const RoutineResult* r)
{
    return r == nullptr ? "-" : Fixed(r->nsPerElement, 2);
}

// "QiSort (plain)" -> the row's label; fill says what it is.
std::string Label(const RoutineId& id)
{
    return id.family == Family::Fill ? "fill (SeedRandom + Random loop)" : RoutineName(id);
}

// Turns a time ratio into the share saved: a median of 0.87 gives (1 - 0.87) * 100, printed as
// 13%. A ratio above 1 comes out negative.
std::string Saving(const RatioEstimate& e)
{
    return Fixed((1 - e.median) * 100, 0) + "%";
}

// Returns a line without a closing full stop, which PrintSummary adds.
std::string MachineLine(const Machine& m)
{
    std::string line = m.platform + "; " + m.processor + "; Partition level chosen: " + m.level +
                       " (processor has:";
    for (const std::string& l : m.levels) {
        line += " " + l;
    }
    line += "); " + m.compiler + "; flags: " + m.flags + "; sort library: " + m.sortLibraryFlags;
    if (!m.load.empty()) {
        line += "; load average " + m.load;
    }
    return line;
}

// Explains the timing result by the work done. Both sorts need full step counts for that; if
// either was not counted, nothing is printed.
void CounterSideBySide(const CaseResult& timing, std::ostream& out)
{
    const RoutineResult* q = timing.Find(QUICK);
    const RoutineResult* h = timing.Find(QI);
    if (q == nullptr || h == nullptr || !q->counters || !h->counters || !q->counters->steps ||
        !h->counters->steps) {
        return;
    }
    const Counters& a = *q->counters;
    const Counters& b = *h->counters;
    // The saving is a plain difference per element: 3.2 exchanges for QuickSort against 2.9 for
    // QiSort reads as 0.300.
    out << "Why, from a counting run of the same steps (per element): QiSort makes " << Fixed(b.calls, 3)
        << " calls to QuickSort's " << Fixed(a.calls, 3) << " and " << Fixed(b.partitions, 3)
        << " partitions to its " << Fixed(a.partitions, 3) << "; in exchange for the "
        << Fixed(a.exchanges - b.exchanges, 3) << " exchanges per element it saves, it makes "
        << Fixed(b.shifts, 3) << " insertion shifts.\n\n";
    PrintTable({{"per element", "QuickSort", "QiSort"},
                {"calls", Fixed(a.calls, 3), Fixed(b.calls, 3)},
                {"partitions", Fixed(a.partitions, 3), Fixed(b.partitions, 3)},
                {"exchanges", Fixed(a.exchanges, 3), Fixed(b.exchanges, 3)},
                {"insertion shifts", Fixed(a.shifts, 3), Fixed(b.shifts, 3)},
                {"insertion sorts", Fixed(a.insertionSorts, 3), Fixed(b.insertionSorts, 3)},
                {"comparisons", Fixed(a.comparisons, 2), Fixed(b.comparisons, 2)},
                {"deepest nesting (calls)", Fixed(static_cast<double>(a.depth), 0),
                 Fixed(static_cast<double>(b.depth), 0)}},
               out);
}

// The fastest cut-off here, by the paired ratio that a slow spell of the
// machine moves least, and what it would give against the program's.
std::string CutoffNote(const CaseResult& c)
{
    const RoutineResult* best = nullptr;
    for (const RoutineResult& r : c.routines) {
        // In a cut-off case r.ratio is relative to QiSort, as Summarize sets it up. The variant
        // with the program's own cut-off is passed over because it is the same algorithm as that
        // base.
        if (r.id.family == Family::Cutoff && r.id.cutoff != INSERTION_CUTOFF && r.ratio.known &&
            (best == nullptr || r.ratio.median < best->ratio.median)) {
            best = &r;
        }
    }
    if (best == nullptr) {
        // No other cut-off was measured, so there is nothing to say; callers print the empty text
        // as it is.
        return "";
    }
    const std::string fixed = "The program's cut-off is fixed at " + std::to_string(INSERTION_CUTOFF) +
                              " (INSERTION_CUTOFF, a constant of the program); ";
    const std::string which = "cut-off " + std::to_string(best->id.cutoff) + ", ";
    // The whole interval lies below 1, for example 0.95 [0.93, 0.98], so the gain is more than
    // noise.
    if (best->ratio.hi < 1) {
        return fixed + "the fastest here, " + which + "would take " + Interval(best->ratio) + " of its time.";
    }
    const std::string others = std::to_string(SWEEP_FIRST) + " to " + std::to_string(SWEEP_LAST);
    // Even the lowest median is clearly above 1, for example 1.03 [1.01, 1.05], and so the
    // program's cut-off wins. An interval that holds 1, such as 0.99 [0.97, 1.02], falls through
    // to the undecided wording below.
    if (best->ratio.lo > 1) {
        return fixed + "every other from " + others + " is slower here; the nearest, " + which + "takes " +
               Interval(best->ratio) + " of its time.";
    }
    return fixed + "no other from " + others + " is clearly faster here: the best, " + which + "takes " +
           Interval(best->ratio) + " of its time.";
}

// One row per routine measured in either run. The native columns come first and the Wine columns
// are added only if that run has a timing case, so header and rows must be extended under the same
// condition.
void TimingTable(const Report& report, std::ostream& out)
{
    const CaseResult* timing = report.native.Find(Group::Timing);
    const CaseResult* wine = report.wine ? report.wine->Find(Group::Timing) : nullptr;
    if (timing == nullptr) {
        return;
    }
    out << "### Timing data (" << Grouped(timing->n) << " values), " << timing->rounds << " paired rounds";
    if (wine != nullptr) {
        out << "; under Wine " << wine->rounds;
    }
    out << "\n\nRatios: median of the per-round ratios [95% bootstrap interval].\n\n";
    std::vector<std::vector<std::string>> rows = {
        {"Routine", "median ms", "ns/element", "ratio to QuickSort", "ratio to std::sort", "heap bytes (worst sort)"}};
    // Three headings here, matched by the three cells each row gets under the same test below.
    if (wine != nullptr) {
        rows[0].insert(rows[0].end(), {"Wine 32-bit ms", "Wine ratio to QuickSort", "Wine ratio to std::sort"});
    }
    std::vector<RoutineId> ids;
    // Collects the union of ids, native order first and then those only Wine has. The ids are
    // copied, because the vector looped over is a temporary.
    for (const CaseResult* c : {timing, wine}) {
        for (const RoutineResult& r : c == nullptr ? std::vector<RoutineResult>{} : c->routines) {
            if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) {
                ids.push_back(r.id);
            }
        }
    }
    for (const RoutineId& id : ids) {
        std::vector<std::string> row = {Label(id)};
        const RoutineResult* r = timing->Find(id);
        if (r == nullptr) {
            // Five dashes, one for each native column after the label, keep the Wine cells in
            // their own columns.
            row.insert(row.end(), {"-", "-", "-", "-", "-"});
        } else {
            row.push_back(Fixed(r->medianMsPerSpan, 2));
            row.push_back(Nanos(r));
            // Worked out here because the stored r->ratio is to std::sort; the next cell prints
            // that one.
            row.push_back(Interval(timing->Ratio(id, QUICK)));
            row.push_back(Interval(r->ratio));
            row.push_back(r->heapBytesWorstSpan ? Grouped(static_cast<double>(*r->heapBytesWorstSpan)) : "-");
        }
        if (wine != nullptr) {
            const RoutineResult* w = wine->Find(id);
            row.push_back(w == nullptr ? "-" : Fixed(w->medianMsPerSpan, 2));
            row.push_back(w == nullptr ? "-" : Interval(wine->Ratio(id, QUICK)));
            row.push_back(w == nullptr ? "-" : Interval(w->ratio));
        }
        rows.push_back(row);
    }
    PrintTable(rows, out);
}

// The columns vary with two conditions, a landed build and a Wine run. The cells are pushed in the
// same order as the headings, so a new column has to go into both places.
void LargeTable(const Report& report, std::ostream& out)
{
    const bool landed = Built(Family::LandedQiSort);
    std::vector<std::vector<std::string>> rows = {
        {"Shape", "n", "QiSort ns/element", "QiSort (plain) ns/element", "QiSort / QiSort (plain)"}};
    if (landed) {
        rows[0].insert(rows[0].end(), {"landed QiSort ns/element", "QiSort / landed QiSort"});
    }
    rows[0].push_back("QiSort / std::sort");
    if (report.wine) {
        rows[0].insert(rows[0].end(), {"Wine QiSort / plain", "Wine QiSort / std::sort"});
        if (landed) {
            rows[0].push_back("Wine QiSort / landed");
        }
    }
    for (const CaseResult& c : report.native.cases) {
        if (c.group != Group::Large) {
            continue;
        }
        std::vector<std::string> row = {c.ShapeLabel(), Grouped(c.n), Nanos(c.Find(QI)), Nanos(c.Find(QI_PLAIN)),
                                        Interval(c.Ratio(QI, QI_PLAIN))};
        if (landed) {
            row.insert(row.end(), {Nanos(c.Find(LANDED_QI)), Interval(c.Ratio(QI, LANDED_QI))});
        }
        row.push_back(Interval(c.Ratio(QI, STD)));
        if (report.wine) {
            // Looked up by shape alone, so the first Large case of that shape in the Wine run is
            // used whatever its size.
            const CaseResult* w = report.wine->Find(Group::Large, c.shape);
            row.push_back(w == nullptr ? "n/a" : Interval(w->Ratio(QI, QI_PLAIN)));
            row.push_back(w == nullptr ? "n/a" : Interval(w->Ratio(QI, STD)));
            if (landed) {
                row.push_back(w == nullptr ? "n/a" : Interval(w->Ratio(QI, LANDED_QI)));
            }
        }
        rows.push_back(row);
    }
    // The first row is the heading, so more than one row means there was a case to show.
    if (rows.size() > 1) {
        out << "### Equal keys and pipe organ at the timing size\n\n"
               "ns/element: each routine's own median; ratios: median of the per-round ratios, which a "
               "slow spell of the machine shifts far less.\n\n";
        PrintTable(rows, out);
    }
}

// Reads the ratios as relative to QiSort, the base Summarize picks for this group, and closes with
// the verdict of CutoffNote.
void CutoffTable(const Run& run, std::ostream& out)
{
    const CaseResult* c = run.Find(Group::Cutoff);
    if (c == nullptr) {
        return;
    }
    out << "### Cut-off sweep (" << c->ShapeLabel() << ", " << Grouped(c->n) << " values, " << c->rounds
        << " paired rounds)\n\nThe same QiSort with the cut-off as a parameter, over the library's own Partition "
           "and InsertionSort at the chosen level.\n\n";
    std::vector<std::vector<std::string>> rows = {
        {"Routine", "ns/element", "ratio to QiSort", "comparisons/element", "calls/element"}};
    for (const RoutineResult& r : c->routines) {
        if (r.seconds.empty()) {
            continue;
        }
        // Both count columns depend on the step counts, so a routine with comparisons only shows
        // "-" in each.
        const bool counts = r.counters && r.counters->steps;
        rows.push_back({RoutineName(r.id), Nanos(&r), Interval(r.ratio),
                        counts ? Fixed(r.counters->comparisons, 2) : "-", counts ? Fixed(r.counters->calls, 3) : "-"});
    }
    PrintTable(rows, out);
    out << CutoffNote(*c) << "\n\n";
}

// Works in two passes: first it gathers the cases of the group and a column for each routine seen
// in any of them, then it fills one row per case. The columns must be complete before the heading
// row is built.
void ShapeTable(const Run& run, Group group, const std::string& title, std::ostream& out)
{
    std::vector<RoutineId> ids;
    std::vector<const CaseResult*> list;
    for (const CaseResult& c : run.cases) {
        if (c.group != group) {
            continue;
        }
        list.push_back(&c);
        for (const RoutineResult& r : c.routines) {
            if (std::find(ids.begin(), ids.end(), r.id) == ids.end()) {
                ids.push_back(r.id);
            }
        }
        // Skipped routines get a column as well, so one that was run for no case still appears,
        // with its reason.
        for (const SkippedRoutine& s : c.skipped) {
            if (std::find(ids.begin(), ids.end(), s.id) == ids.end()) {
                ids.push_back(s.id);
            }
        }
    }
    if (list.empty()) {
        return;
    }
    out << title << "\n\n";
    std::vector<std::vector<std::string>> rows = {{"Shape", "n", "sorts/span"}};
    for (const RoutineId& id : ids) {
        rows[0].push_back(RoutineName(id));
    }
    std::vector<std::string> notes;
    for (const CaseResult* c : list) {
        std::vector<std::string> row = {c->ShapeLabel(), Grouped(c->n), Grouped(c->copies)};
        for (const RoutineId& id : ids) {
            const RoutineResult* r = c->Find(id);
            if (r != nullptr) {
                // Time per element with the median ratio in brackets, such as "3.41 (0.87)"; the
                // brackets are dropped when the ratio is unknown.
                row.push_back(Nanos(r) + (r->ratio.known ? " (" + Fixed(r->ratio.median, 2) + ")" : ""));
                continue;
            }
            // No times for this routine: look for the reason it was skipped. If there is none, the
            // cell is a plain "-".
            std::string why;
            for (const SkippedRoutine& s : c->skipped) {
                if (s.id == id) {
                    why = s.reason;
                }
            }
            // Each distinct reason is kept once, however many cells share it, and printed below
            // the table.
            if (!why.empty() && std::find(notes.begin(), notes.end(), why) == notes.end()) {
                notes.push_back(why);
            }
            row.push_back(why.empty() ? "-" : "n^2, not run*");
        }
        rows.push_back(row);
    }
    PrintTable(rows, out);
    for (const std::string& why : notes) {
        // The backslash keeps Markdown from taking the asterisk for a list mark.
        out << "\\* " << why << ".\n\n";
    }
}

void CounterTable(const Run& run, std::ostream& out)
{
    std::vector<std::vector<std::string>> rows = {{"Shape", "n", "Routine", "comparisons", "exchanges", "shifts",
                                                   "calls", "partitions", "insertion sorts", "deepest"}};
    for (const CaseResult& c : run.cases) {
        // Cut-off variants are left out because CutoffTable shows their counts beside their times.
        if (c.group == Group::Cutoff) {
            continue;
        }
        for (const RoutineResult& r : c.routines) {
            // A forced level and the landed form count as the chosen one does.
            if (!r.counters || r.id.level != LEVEL_CHOSEN || r.id.family == Family::LandedQiSort ||
                r.id.family == Family::LandedQuickSort) {
                continue;
            }
            const Counters& k = *r.counters;
            // Where only comparisons were counted the other fields are zero by default; "-" keeps
            // them from reading as measured zeros.
            auto cell = [&](double v, int decimals) { return k.steps ? Fixed(v, decimals) : std::string("-"); };
            rows.push_back({c.ShapeLabel(), Grouped(c.n), RoutineName(r.id) + (k.wrong ? " (WRONG)" : ""),
                            Fixed(k.comparisons, 2), cell(k.exchanges, 3), cell(k.shifts, 3), cell(k.calls, 3),
                            cell(k.partitions, 3), cell(k.insertionSorts, 3),
                            cell(static_cast<double>(k.depth), 0)});
        }
    }
    if (rows.size() > 1) {
        out << "### Counters per element, from a counting run (not timed)\n\n"
               "Deepest: nested quicksort calls, the first counting 1. The library sorts show comparisons "
               "only.\n\n";
        PrintTable(rows, out);
    }
}

void MemoryTable(const Run& run, std::ostream& out)
{
    if (run.memory.empty()) {
        return;
    }
    out << "### Memory of one sort of the timing data (own child process)\n\n";
    std::vector<std::vector<std::string>> rows = {{"Routine", "heap calls", "heap bytes", "peak RSS growth KiB"}};
    for (const MemoryResult& p : run.memory) {
        if (!p.ran) {
            // The two empty cells bring the row up to the four columns of the heading.
            rows.push_back({RoutineName(p.id), "probe failed", "", ""});
            continue;
        }
        // A probe that ran but left its data unsorted keeps its figures and is marked beside the
        // name.
        rows.push_back({RoutineName(p.id) + (p.sorted ? "" : " (OUTPUT WRONG)"),
                        Grouped(static_cast<double>(p.heapCalls)), Grouped(static_cast<double>(p.heapBytes)),
                        p.peakKnown ? Grouped(static_cast<double>(p.peakGrowthKiB)) : "n/a"});
    }
    PrintTable(rows, out);
}

void Failures(const Report& report, std::ostream& out)
{
    // The native run's list already holds the Windows run's, marked.
    const std::vector<std::string>& failures = report.native.failures;
    if (failures.empty()) {
        return;
    }
    out << "### Wrong results\n\n";
    for (const std::string& f : failures) {
        out << "- " << f << '\n';
    }
    out << '\n';
}

// A quick run proves every output right; its times are not worth a verdict.
void QuickSummary(const Report& report, std::ostream& out)
{
    out << "Quick run: small inputs and two rounds, every output checked against the expected sort; no "
           "figure is worth quoting and nothing is judged. `./bench.sh` without --quick measures.\n\n";
    std::vector<std::vector<std::string>> rows = {{"Program", "cases", "timed sorts", "wrong outputs"}};
    // The list holds a null pointer when there was no Windows run, hence the check in the loop.
    for (const Run* run : {&report.native, report.wine ? &*report.wine : nullptr}) {
        if (run == nullptr) {
            continue;
        }
        size_t sorts = 0;
        for (const CaseResult& c : run->cases) {
            for (const RoutineResult& r : c.routines) {
                // A round times one span of c.copies sorts, so 2 rounds of 100 copies add 200 for
                // that routine.
                sorts += r.seconds.size() * static_cast<size_t>(c.copies);
            }
        }
        rows.push_back({run->machine.platform, std::to_string(run->cases.size()), Grouped(static_cast<double>(sorts)),
                        std::to_string(run->failures.size())});
    }
    PrintTable(rows, out);
}

}  // namespace

std::vector<std::string> Headline(const Report& report)
{
    return Headline(report, "natively");
}

// Builds up to three sentences: the main ratio, the same with the plain Partition, and a list over
// the levels. Without a timing case, or after a quick run, the list is empty and the callers print
// nothing. The where text is inserted into the first sentence and also steers the remark about
// Wine.
std::vector<std::string> Headline(const Report& report, const std::string& where)
{
    const CaseResult* timing = report.native.Find(Group::Timing);
    const CaseResult* wine = report.wine ? report.wine->Find(Group::Timing) : nullptr;
    if (timing == nullptr || report.native.quick) {
        return {};
    }
    std::vector<std::string> lines;
    const RatioEstimate first = timing->Ratio(QI, QUICK);
    std::string answer = "QiSort takes " + Interval(first) + " of QuickSort's time on the timing data " + where +
                         " (" + report.native.machine.level + ")";
    if (wine != nullptr) {
        answer += " and " + Interval(wine->Ratio(QI, QUICK)) + " in the 32-bit build under Wine (" +
                  report.wine->machine.level + ")";
    } else if (where == "natively") {
        // Only the full report's wording, "natively", brings this remark. PrintRunSummary passes
        // "in this build", since a single run never has a Wine part to miss.
        answer += "; the 32-bit build under Wine was not measured";
    }
    lines.push_back(answer + ".");
    const RatioEstimate plain = timing->Ratio(QI_PLAIN, QUICK_PLAIN);
    // The comparison is left out unless both plain sorts were timed.
    if (plain.known) {
        std::string both = "With the plain Partition under both, QiSort takes " + Interval(plain) + " of QuickSort's time";
        if (wine != nullptr && wine->Ratio(QI_PLAIN, QUICK_PLAIN).known) {
            both += " (under Wine " + Interval(wine->Ratio(QI_PLAIN, QUICK_PLAIN)) + ")";
        }
        lines.push_back(both + ": the cut-off saves " + Saving(plain) + " of the plain quicksort's time and " +
                        Saving(first) + " at " + report.native.machine.level + ".");
    }
    // Every level the run forced, each QiSort against the QuickSort of its level.
    std::string each;
    for (const std::string& name : report.native.machine.levels) {
        int32_t level = 0;
        // Names this program does not know are passed over, as there is no number to build an id
        // from.
        if (!LevelFromName(name, &level)) {
            continue;
        }
        const bool chosen = name == report.native.machine.level;
        // The chosen level is looked up under LEVEL_CHOSEN and the others under their own number.
        // Using the same value on both sides keeps a faster Partition from being credited to
        // QiSort.
        const RatioEstimate e = timing->Ratio(RoutineAt(Family::QiSort, chosen ? LEVEL_CHOSEN : level),
                                              RoutineAt(Family::QuickSort, chosen ? LEVEL_CHOSEN : level));
        // Levels the processor has but the run did not time drop out of the list here.
        if (e.known) {
            each += (each.empty() ? "" : ", ") + name + " " + Interval(e);
        }
    }
    if (!each.empty()) {
        lines.push_back("QiSort / QuickSort at each Partition level, the same level under both: " + each + ".");
    }
    return lines;
}

// Prints one case by itself, needing no Report; routines without times are left out. The widths in
// the format are minimums, so longer names push the columns along.
void PrintCaseRows(const CaseResult& c, std::ostream& out)
{
    const std::string name = std::string(GroupName(c.group)) + "/" + c.ShapeLabel() + "/" + std::to_string(c.n);
    for (const RoutineResult& r : c.routines) {
        if (r.seconds.empty()) {
            continue;
        }
        // snprintf never writes past the buffer; a line longer than 199 characters would be cut
        // short.
        char line[200];
        std::snprintf(line, sizeof line, "%-32s %-24s %3zu rounds %12.3f ms %9.2f ns/element\n", name.c_str(),
                      RoutineName(r.id).c_str(), r.seconds.size(), r.medianMsPerSpan, r.nsPerElement);
        out << line;
    }
    // Pushes the rows out at once, so they are visible even when the stream is buffered.
    out.flush();
}

// Sets the order of the document: conclusions and machine first, then the method and the bars they
// are judged by, then the detailed tables, with wrong results at the end.
void PrintSummary(const Report& report, std::ostream& out)
{
    out << "\n## qisort bench summary\n\n";
    // A quick run ends here, so its times never reach the bars or the tables; wrong outputs are
    // still listed.
    if (report.native.quick) {
        QuickSummary(report, out);
        Failures(report, out);
        return;
    }
    for (const std::string& line : Headline(report)) {
        out << line << "\n\n";
    }
    if (const CaseResult* timing = report.native.Find(Group::Timing)) {
        CounterSideBySide(*timing, out);
    }
    // The path is relative, so the picture shows only where the summary is kept next to the plots
    // directory.
    out << "![QiSort / QuickSort over sizes](plots/qisort-quicksort.png)\n\n";
    if (const CaseResult* cutoff = report.native.Find(Group::Cutoff)) {
        // The same note closes CutoffTable further down; here it gives the conclusion without the
        // figures.
        out << CutoffNote(*cutoff) << "\n\n";
    }
    out << "Machine: " << MachineLine(report.native.machine) << ".\n\n";
    if (report.wine) {
        out << "Windows build: " << MachineLine(report.wine->machine) << ".\n\n";
    }
    out << report.native.method << "\n\n";
    out << "### Bars\n\nPASS when the whole 95% interval is at or under the bar, FAIL when it is wholly above, "
           "inconclusive when it straddles it.\n\n";
    std::vector<std::vector<std::string>> rows = {{"Figure", "Measured", "Bar", "Verdict"}};
    for (const Bar& b : report.bars) {
        rows.push_back({b.figure, b.measured, b.bar, VerdictName(b.verdict)});
    }
    PrintTable(rows, out);
    TimingTable(report, out);
    LargeTable(report, out);
    CutoffTable(report.native, out);
    ShapeTable(report.native, Group::Shapes,
               "### Shapes: ns per element (median ratio to std::sort on the same inputs)", out);
    ShapeTable(report.native, Group::Small, "### Sizes around the cut-off: ns per element (ratio to std::sort)", out);
    CounterTable(report.native, out);
    MemoryTable(report.native, out);
    Failures(report, out);
}

// Summarizes one program's run by itself. The bars, the counters and the cut-off sweep are not
// printed.
void PrintRunSummary(const Run& run, std::ostream& out)
{
    Report report;
    // The run takes the native place whatever its platform, because the tables read from there;
    // with wine left empty they drop their Wine columns.
    report.native = run;
    out << "\n## " << run.machine.platform << "\n\n";
    if (run.quick) {
        QuickSummary(report, out);
    } else {
        for (const std::string& line : Headline(report, "in this build")) {
            out << line << "\n\n";
        }
        TimingTable(report, out);
        LargeTable(report, out);
    }
    Failures(report, out);
}
