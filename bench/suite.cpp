/*
 * Plans the benchmark cases, records their results as a JSON document, judges that document
 * against fixed bars and prints it as Markdown. BuildCases fills the inputs and routine lists;
 * once the cases have run, CaseJson and MachineJson record them, and Bars and PrintSummary work
 * from the JSON. Lookups go by group, shape and routine name, so these strings tie the two halves
 * together: a name changed on one side is simply not found on the other and shows as not measured
 * or a dash. A document may hold a second one under "wine", with the same layout.
 */
#include "suite.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "commands/commands.h"
#include "counted.h"
#include "sort/sort.h"

namespace {

constexpr uint32_t SHAPE_SEED = 1u;
constexpr int POOL = 3;  // distinct inputs a random shape rotates through

// Ordered compares with two of these spellings. A renamed ordered shape would lose its skip, and
// the quadratic routines would run on it at every size.
const char* const SHAPES[] = {"Shuffled", "FewDistinct", "AllEqual", "Ascending", "Descending", "PipeOrgan"};

bool Ordered(const std::string& shape)
{
    return shape == "Ascending" || shape == "Descending";
}

// The text is the same for each case, which lets ShapeTable print it once as a shared footnote.
std::string OrderedReason()
{
    return "not run above " + std::to_string(ORDERED_MAX) + ": n^2 work, recursion n deep";
}

// Routines for a case, the ordered-input skips recorded with their reason.
void AddRoutines(Case& c, const std::vector<Routine>& routines)
{
    for (const Routine& r : routines) {
        // A case of exactly ORDERED_MAX elements still runs. The limit guards the stack as well as
        // the time, since the recursion goes as deep as the input is long.
        if (r.quadraticOnOrdered && Ordered(c.shape) && c.n > ORDERED_MAX) {
            c.skipped.emplace_back(r.name, OrderedReason());
        } else {
            c.routines.push_back(r);
        }
    }
}

// Enough copies per span that the clock's cost and resolution vanish.
int32_t CopiesFor(int32_t n, int32_t spanElements)
{
    // Division rounds down: 65,536 elements at n = 15 give 4,369 copies, or 65,535 elements. An n
    // above spanElements would give 0 and is raised to one copy. n must not be 0.
    return std::max<int32_t>(1, spanElements / n);
}

}  // namespace

// Builds the cases complete with inputs, expected outputs and routines, ready to run. A quick plan
// cuts the rounds and most sizes, yet its timing case still uses the full timing data. A Windows
// plan gets the timing and scan groups alone.
std::vector<Case> BuildCases(const SuitePlan& plan)
{
    std::vector<Case> cases;
    // Quick is tested first, so a quick Windows run takes 2 rounds and not 21.
    const int bigRounds = plan.quick ? 2 : plan.windows ? 21 : 25;
    const int rounds = plan.quick ? 2 : 15;
    const int scanRounds = plan.quick ? 2 : plan.windows ? 15 : 21;

    // The commands' data: the headline ratios and the fill bar.
    {
        Case c;
        c.group = "timing";
        c.rounds = bigRounds;
        FillTimingCase(c);
        std::vector<Routine> routines = SortRoutines();
        // With AVX2 as the default, neither the default row nor the plain one shows SSE2, so it
        // gets a row of its own.
        if (DefaultScan() == PARTITION_SCAN_AVX2) {
            // Beside the plain scan, so the table reads plain, SSE2, AVX2.
            const std::string plain = ForcedScanQiSort(PARTITION_SCAN_PLAIN).name;
            auto at = std::find_if(routines.begin(), routines.end(),
                                   [&](const Routine& r) { return r.name == plain; });
            // When the plain row is missing, find_if returns the end; the new row is then
            // appended, because at + 1 would step past the end.
            routines.insert(at == routines.end() ? at : at + 1, ForcedScanQiSort(PARTITION_SCAN_SSE2));
        }
        // Fill goes last: TimingTable puts names known from the Wine run alone just before the
        // final name, to keep this row at the bottom.
        routines.push_back(FillRoutine());
        AddRoutines(c, routines);
        cases.push_back(std::move(c));
    }
    // Many equal keys and pipe organ at the timing size: the block scans
    // must not lose to the plain one there.
    for (const char* shape : {"FewDistinct", "AllEqual", "PipeOrgan"}) {
        // Bars and ScanTable look these cases up by the same group and the same three shape names,
        // so a shape added here needs adding there too.
        Case c;
        c.group = "scan";
        c.shape = shape;
        c.n = plan.quick ? 1 << 16 : TIMING_COUNT;
        c.rounds = scanRounds;
        FillCase(c, 1, SHAPE_SEED);
        // The first two give the ratio that the bars judge; std::sort is there as the base that
        // CaseJson divides by.
        AddRoutines(c, {SortRoutine("QiSort"), ForcedScanQiSort(PARTITION_SCAN_PLAIN), SortRoutine("std::sort")});
        cases.push_back(std::move(c));
    }
    // The summary's Wine columns and the Wine bar read just the two groups built so far.
    if (plan.windows) {
        return cases;
    }
    // The cut-off sweep on the timing data.
    {
        Case c;
        c.group = "cutoff";
        c.rounds = plan.quick ? 2 : 21;
        // The quick sweep takes 65,536 shuffled values in place of the timing data, which
        // CutoffTable shows through the shape and size in its title.
        if (plan.quick) {
            c.shape = "Shuffled";
            c.n = 1 << 16;
            FillCase(c, 1, SHAPE_SEED);
        } else {
            FillTimingCase(c);
        }
        // QiSort has to be in the sweep, because CaseJson uses it as the base of this group's
        // ratios; without it they would all be unknown.
        std::vector<Routine> routines = {SortRoutine("QiSort")};
        // Sixteen rows, from 4 to 64 in steps of 4.
        for (int32_t cutoff = 4; cutoff <= 64; cutoff += 4) {
            routines.push_back(CutoffRoutine(cutoff));
        }
        AddRoutines(c, routines);
        cases.push_back(std::move(c));
    }
    // Every shape over a range of sizes.
    std::vector<int32_t> sizes;
    // A full run takes the six even powers from 2^10 to 2^20, a quick one just 2^10 and 2^14.
    for (int p = 10; p <= (plan.quick ? 14 : 20); p += plan.quick ? 4 : 2) {
        sizes.push_back(1 << p);
    }
    for (const char* shape : SHAPES) {
        for (int32_t n : sizes) {
            Case c;
            c.group = "shapes";
            c.shape = shape;
            c.n = n;
            // In a full run n = 1,024 gets 128 copies per span and n = 65,536 gets 2; from 2^18 on
            // it is a single sort.
            c.copies = CopiesFor(n, plan.quick ? 1 << 14 : 1 << 17);
            c.rounds = rounds;
            FillCase(c, plan.quick ? 1 : POOL, SHAPE_SEED);
            AddRoutines(c, SortRoutines());
            cases.push_back(std::move(c));
        }
    }
    // Sizes around the cut-off, many sorts per span.
    for (int32_t n : {8, 15, 16, 17, 32, 64}) {
        Case c;
        c.group = "small";
        c.shape = "Shuffled";
        c.n = n;
        c.copies = CopiesFor(n, plan.quick ? 1 << 12 : 1 << 16);
        c.rounds = rounds;
        FillCase(c, plan.quick ? 1 : POOL, SHAPE_SEED);
        std::vector<Routine> routines = SortRoutines();
        // InsertionSort joins for these sizes, where its quadratic work stays small: 64 values
        // hold at most 64 * 63 / 2 = 2,016 pairs out of order.
        routines.push_back(InsertionSortRoutine());
        AddRoutines(c, routines);
        cases.push_back(std::move(c));
    }
    return cases;
}

namespace {

// An unknown ratio becomes a default Json and not an object of zeros. FromJson tests for an
// object, so the value reads back as unknown and is never taken for a ratio of 0.
Json RatioJson(const RatioEstimate& e)
{
    if (!e.known) {
        return Json();
    }
    Json j = Json::Obj();
    j.Add("median", Json::Num(e.median));
    j.Add("lo", Json::Num(e.lo));
    j.Add("hi", Json::Num(e.hi));
    return j;
}

// compare clips its length to the string, so one shorter than the prefix is simply unequal.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Counts over every copy of the first input, per element; null for a
// routine the transcription does not cover.
Json CountersJson(const Case& c, const Routine& r)
{
    // Counting sorts its data in place, so it works on a copy and the case's input stays as it
    // was.
    std::vector<int32_t> work = c.inputs.front();
    const double elements = static_cast<double>(work.size());
    Json j = Json::Obj();
    // Runs one counted sort per copy and adds the counts up, then divides by all elements of the
    // batch. Depth is the exception: it is the deepest of any copy and is not divided, since an
    // average per element would mean nothing.
    auto eachCopy = [&](auto count) {
        Counts total;
        for (int32_t k = 0; k < c.copies; ++k) {
            const Counts one = count(work.data() + static_cast<ptrdiff_t>(k) * c.n);
            total.comparisons += one.comparisons;
            total.exchanges += one.exchanges;
            total.shifts += one.shifts;
            total.calls += one.calls;
            total.partitions += one.partitions;
            total.insertions += one.insertions;
            total.depth = std::max(total.depth, one.depth);
        }
        j.Add("comparisons", Json::Num(total.comparisons / elements));
        j.Add("exchanges", Json::Num(total.exchanges / elements));
        j.Add("shifts", Json::Num(total.shifts / elements));
        j.Add("calls", Json::Num(total.calls / elements));
        j.Add("partitions", Json::Num(total.partitions / elements));
        j.Add("insertion_sorts", Json::Num(total.insertions / elements));
        j.Add("depth", Json::Num(static_cast<double>(total.depth)));
    };
    // The library sorts are counted through their comparison function, so this one number is all
    // they yield. The other keys stay absent, and CounterTable prints a dash for them.
    auto comparisonsOnly = [&](uint64_t (*count)(int32_t*, int32_t)) {
        uint64_t total = 0;
        for (int32_t k = 0; k < c.copies; ++k) {
            total += count(work.data() + static_cast<ptrdiff_t>(k) * c.n, c.n);
        }
        j.Add("comparisons", Json::Num(total / elements));
    };
    const int32_t n = c.n;
    // The routine is told by its name, so a renamed one falls through to the last branch and loses
    // its counters without any error.
    if (r.name == "QuickSort") {
        eachCopy([n](int32_t* a) { return CountedQuickSort(a, 0, n); });
    } else if (r.name == "QiSort" || StartsWith(r.name, "QiSort (")) {
        eachCopy([n](int32_t* a) { return CountedQiSort(a, 0, n, INSERTION_CUTOFF); });
    } else if (StartsWith(r.name, "cut-off ")) {
        const int32_t cutoff = r.param;
        eachCopy([n, cutoff](int32_t* a) { return CountedQiSort(a, 0, n, cutoff); });
    } else if (r.name == "InsertionSort") {
        eachCopy([n](int32_t* a) { return CountedInsertionSort(a, 0, n); });
    } else if (r.name == "std::sort") {
        comparisonsOnly(CountStdSortComparisons);
    } else if (r.name == "qsort") {
        comparisonsOnly(CountQsortComparisons);
#ifdef QISORT_HAVE_PDQSORT
    } else if (r.name == "pdqsort") {
        comparisonsOnly(CountPdqsortComparisons);
#endif
    } else {
        return Json();
    }
    // The counted sort must have sorted like the timed ones.
    if (work != c.expected.front()) {
        // The key is written just on a mismatch, and CounterTable tests for its presence, not its
        // value. The counts are kept either way, so the table can show them marked as wrong.
        j.Add("wrong", Json::Flag(true));
    }
    return j;
}

}  // namespace

// Records one case with its plan, results, skips and failures. The two flags leave out figures
// that a program cannot or need not supply; the tables print a dash where a key is absent. It may
// be called for a case that has not run: its routines are then listed without times.
Json CaseJson(const Case& c, bool counters, bool heap)
{
    Json j = Json::Obj();
    j.Add("group", Json::Str(c.group));
    j.Add("shape", Json::Str(c.shape));
    j.Add("n", Json::Num(c.n));
    j.Add("copies", Json::Num(c.copies));
    // The first routine's count stands for all of them, as each round adds one time to every
    // routine.
    j.Add("rounds", Json::Num(c.seconds.empty() ? 0 : static_cast<double>(c.seconds.front().size())));
    const std::string baseName = c.group == "cutoff" ? "QiSort" : "std::sort";
    // Negative when the base is not in the case; each ratio below is then recorded as unknown.
    const int base = FindRoutine(c, baseName);
    j.Add("ratios_to", Json::Str(baseName));
    // The child is filled in place through this reference, which is not used again once the next
    // member is added to j.
    Json& routines = j.Add("routines", Json::Arr());
    for (size_t k = 0; k < c.routines.size(); ++k) {
        const Routine& r = c.routines[k];
        Json& rj = routines.Push(Json::Obj());
        rj.Add("name", Json::Str(r.name));
        // Just the sweep's rows get this key, and CutoffTable uses its presence to tell them from
        // the QiSort row they are compared with.
        if (r.param != 0) {
            rj.Add("cutoff", Json::Num(r.param));
        }
        // A routine without times gets no "seconds" key. FindRoutine requires that key, so the row
        // later counts as not measured, not as one that took no time.
        if (k >= c.seconds.size() || c.seconds[k].empty()) {
            rj.Add("ran", Json::Flag(false));
            continue;
        }
        rj.Add("ns_per_element", Json::Num(NsPerElement(c, k)));
        // This is the time of the whole span in milliseconds, covering all its copies, while
        // ns_per_element is already divided.
        rj.Add("median_ms_per_span", Json::Num(Median(c.seconds[k]) * 1e3));
        rj.Add("ratio", base < 0 ? Json() : RatioJson(PairedRatio(c, k, static_cast<size_t>(base))));
        if (heap && k < c.heapWorst.size()) {
            rj.Add("heap_bytes_worst_span", Json::Num(static_cast<double>(c.heapWorst[k])));
        }
        // The raw times are kept because RatioOf pairs them again later, also for two routines of
        // which neither is this case's base.
        Json& seconds = rj.Add("seconds", Json::Arr());
        for (double s : c.seconds[k]) {
            seconds.Push(Json::Num(s));
        }
        if (counters && !r.fill) {
            rj.Add("counters", CountersJson(c, r));
        }
    }
    Json& skipped = j.Add("skipped", Json::Arr());
    for (const auto& [name, why] : c.skipped) {
        Json& s = skipped.Push(Json::Obj());
        s.Add("name", Json::Str(name));
        s.Add("reason", Json::Str(why));
    }
    Json& failures = j.Add("failures", Json::Arr());
    for (const std::string& f : c.failures) {
        failures.Push(Json::Str(f));
    }
    return j;
}

namespace {

// Reads the processor's brand string through CPUID. Three leaves give 16 bytes each, 48 in all,
// and the first query checks that the processor has the last of them. On other architectures, or
// without those leaves, the answer is "unknown".
std::string Processor()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned int regs[12] = {};
    unsigned int top = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0x80000000u, &top, &b, &c, &d) && top >= 0x80000004u) {
        for (unsigned int leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002u + leaf, &regs[leaf * 4], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2],
                        &regs[leaf * 4 + 3]);
        }
        // One byte more than the 48 copied, so the text ends in a zero even if the processor fills
        // them all.
        char text[49] = {};
        std::memcpy(text, regs, 48);
        std::string s(text);
        const size_t start = s.find_first_not_of(' ');
        // Some processors pad the name with leading blanks. For a string of blanks alone the
        // search returns npos, and substr would throw on that, so the text is returned as it is.
        return start == std::string::npos ? s : s.substr(start);
    }
#endif
    return "unknown";
}

}  // namespace

// Describes the build and the processor. It finds the available scans by switching the library to
// each in turn, so it must not run while a sort is being timed.
Json MachineJson(const std::string& platform, const std::string& flags, const std::string& sortFlags)
{
    Json j = Json::Obj();
    j.Add("platform", Json::Str(platform));
    j.Add("processor", Json::Str(Processor()));
    j.Add("scan", Json::Str(PartitionScanName(DefaultScan())));
    Json& has = j.Add("scans_available", Json::Arr());
    for (int32_t scan : {PARTITION_SCAN_PLAIN, PARTITION_SCAN_SSE2, PARTITION_SCAN_AVX2}) {
        if (SetPartitionScan(scan)) {
            has.Push(Json::Str(PartitionScanName(scan)));
        }
    }
    // The loop leaves the last accepted scan in force. Without this line the sorts that follow
    // would run at that one instead of the default.
    SetPartitionScan(DefaultScan());
    j.Add("compiler", Json::Str(std::string("g++ ") + __VERSION__));
    j.Add("flags", Json::Str(flags));
    j.Add("sort_library_flags", Json::Str(sortFlags));
    return j;
}

namespace {

// Returns the first match in document order. An empty shape matches any shape and a negative n any
// size. A null document gives null, so callers can pass the result of Get("wine") on without a
// check.
const Json* FindCase(const Json* doc, const std::string& group, const std::string& shape, int32_t n = -1)
{
    if (doc == nullptr) {
        return nullptr;
    }
    const Json* cases = doc->Get("cases");
    if (cases == nullptr) {
        return nullptr;
    }
    for (const Json& c : cases->items) {
        if (c.TextAt("group") == group && (shape.empty() || c.TextAt("shape") == shape) &&
            (n < 0 || c.NumberAt("n") == n)) {
            return &c;
        }
    }
    return nullptr;
}

// Takes a null case and returns null for it. A row without "seconds" is treated as absent, which
// keeps routines that never ran out of the ratios.
const Json* FindRoutine(const Json* c, const std::string& name)
{
    const Json* routines = c == nullptr ? nullptr : c->Get("routines");
    if (routines == nullptr) {
        return nullptr;
    }
    for (const Json& r : routines->items) {
        if (r.TextAt("name") == name && r.Get("seconds") != nullptr) {
            return &r;
        }
    }
    return nullptr;
}

std::vector<double> Seconds(const Json* r)
{
    std::vector<double> out;
    if (const Json* s = r == nullptr ? nullptr : r->Get("seconds")) {
        for (const Json& v : s->items) {
            out.push_back(v.number);
        }
    }
    return out;
}

// Pairs the recorded times round by round, a over b, so a value below 1 means that a was faster.
// If either routine is missing, the estimate stays unknown and Judge reports it as not measured.
RatioEstimate RatioOf(const Json* c, const std::string& a, const std::string& b)
{
    const Json* ra = FindRoutine(c, a);
    const Json* rb = FindRoutine(c, b);
    if (ra == nullptr || rb == nullptr) {
        return {};
    }
    return PairedRatio(Seconds(ra), Seconds(rb));
}

// The format must hold exactly one conversion, for a double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Grouped(double value)
{
    std::string digits = Format("%.0f", value);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes before each digit that has a multiple of three digits left: 2500000 has 6
        // left at index 1 and 3 left at index 4, giving 2,500,000. The test for a minus sign keeps
        // -123456 from becoming -,123,456.
        if (k > 0 && digits[k - 1] != '-' && (digits.size() - k) % 3 == 0) {
            out += ',';
        }
        out += digits[k];
    }
    return out;
}

std::string Interval(const RatioEstimate& e)
{
    if (!e.known) {
        return "n/a";
    }
    return Format("%.3f", e.median) + " [" + Format("%.3f", e.lo) + ", " + Format("%.3f", e.hi) + "]";
}

RatioEstimate FromJson(const Json* j)
{
    RatioEstimate e;
    if (j != nullptr && j->kind == Json::Object) {
        e.known = true;
        e.median = j->NumberAt("median");
        e.lo = j->NumberAt("lo");
        e.hi = j->NumberAt("hi");
    }
    return e;
}

// The verdict uses the unrounded interval, while the text shows three decimals, and two for the
// bar. A bar with more than two decimals would be printed as another number than the one judged.
Json RatioBar(const std::string& figure, const RatioEstimate& e, double bar)
{
    Json b = Json::Obj();
    b.Add("figure", Json::Str(figure));
    b.Add("bar", Json::Str("<= " + Format("%.2f", bar)));
    b.Add("measured", Json::Str(Interval(e)));
    b.Add("verdict", Json::Str(VerdictName(Judge(e, bar))));
    return b;
}

Json ExactBar(const std::string& figure, bool measured, const std::string& value, const std::string& bar,
              bool met)
{
    Json b = Json::Obj();
    b.Add("figure", Json::Str(figure));
    b.Add("bar", Json::Str(bar));
    b.Add("measured", Json::Str(measured ? value : "not measured"));
    // Whether the figure was measured comes before whether it was met. The callers start from 0,
    // which would meet their bars, so without this order a missing measurement would pass.
    b.Add("verdict", Json::Str(measured ? (met ? "PASS" : "FAIL") : "NOT MEASURED"));
    return b;
}

}  // namespace

// Gives the same eleven rows whatever the document holds. Data that is missing turns into a row
// marked NOT MEASURED rather than a row left out, so a partial run cannot satisfy AllPass.
Json Bars(const Json& doc)
{
    Json bars = Json::Arr();
    const Json* timing = FindCase(&doc, "timing", "");
    const Json* machine = doc.Get("machine");
    const std::string scan = machine == nullptr ? "" : machine->TextAt("scan");
    // The bar depends on the scan that the run recorded: the wider the scan, the lower the ratio
    // asked for. A document without a machine entry gets the plain scan's 1.00.
    const double stdBar = scan == PartitionScanName(PARTITION_SCAN_AVX2)   ? 0.82
                          : scan == PartitionScanName(PARTITION_SCAN_SSE2) ? 0.90
                                                                           : 1.00;
    bars.Push(RatioBar("QiSort / std::sort, timing data (" + (scan.empty() ? "?" : scan) + " scan)",
                       RatioOf(timing, "QiSort", "std::sort"), stdBar));
    bars.Push(RatioBar("QiSort / QuickSort, timing data", RatioOf(timing, "QiSort", "QuickSort"), 0.95));
    // The name is taken from the routine itself, so that it matches the one CaseJson wrote.
    const std::string plain = ForcedScanQiSort(PARTITION_SCAN_PLAIN).name;
    for (const char* shape : {"FewDistinct", "AllEqual", "PipeOrgan"}) {
        const Json* c = FindCase(&doc, "scan", shape);
        const std::string n = c == nullptr ? "" : Grouped(c->NumberAt("n")) + " ";
        // The bar of 1.03 lets the default scan be up to 3% slower than the plain one on these
        // shapes.
        bars.Push(RatioBar("QiSort / " + plain + ", " + shape + " " + n, RatioOf(c, "QiSort", plain), 1.03));
    }
    bars.Push(RatioBar("fill / std::sort, timing data", RatioOf(timing, "fill", "std::sort"), 0.10));
    // Null when there was no Wine run; the row is then still pushed, as not measured.
    const Json* wine = doc.Get("wine");
    bars.Push(RatioBar("32-bit build under Wine: QiSort / std::sort, timing data",
                       RatioOf(FindCase(wine, "timing", ""), "QiSort", "std::sort"), 0.90));
    const Json* memory = doc.Get("memory");
    // Four bytes per int32_t: 2,500,000 values would make 10,000,000 bytes. It stays 0 without a
    // timing case, which the memory bars below test for.
    const double dataBytes = timing == nullptr ? 0 : timing->NumberAt("n") * 4;
    for (const char* name : {"QuickSort", "QiSort"}) {
        // Worst of every timed span of the timing data and the probe.
        bool known = false;
        double heap = 0;
        if (const Json* r = FindRoutine(timing, name)) {
            // The key is absent where heap use was not counted. A recorded 0 is a true
            // measurement, and the known flag keeps the two apart.
            if (const Json* h = r->Get("heap_bytes_worst_span")) {
                known = true;
                heap = std::max(heap, h->number);
            }
        }
        const Json* probe = memory == nullptr ? nullptr : memory->Get(name);
        // A probe that failed to run adds nothing, so the figure then rests on the timed spans
        // alone.
        if (probe != nullptr && probe->Get("ran") != nullptr && probe->Get("ran")->boolean) {
            known = true;
            heap = std::max(heap, probe->NumberAt("heap_bytes"));
        }
        bars.Push(ExactBar(std::string("heap bytes allocated during ") + name, known, Grouped(heap), "0",
                           heap == 0));
    }
    for (const char* name : {"QuickSort", "QiSort"}) {
        // No second buffer: anything near the data size would show here.
        const Json* probe = memory == nullptr ? nullptr : memory->Get(name);
        // Besides a known peak this needs a data size above 0, because the share below divides by
        // it.
        const bool known = probe != nullptr && probe->Get("peak_known") != nullptr &&
                           probe->Get("peak_known")->boolean && dataBytes > 0;
        const double kib = known ? probe->NumberAt("peak_growth_kib") : 0;
        // Growth of 40 KiB over 10,000,000 bytes gives 40,960 / 10,000,000, shown as 0.41%, which
        // is under the 1% bar.
        const double share = known ? kib * 1024 / dataBytes : 0;
        bars.Push(ExactBar(std::string("peak RSS growth of ") + name + " / data size", known,
                           Format("%.2f%%", share * 100) + " (" + Grouped(kib) + " KiB)", "< 1%", share < 0.01));
    }
    return bars;
}

// Inconclusive and unmeasured bars count against the result just as failed ones do, and an empty
// list is not a pass.
bool AllPass(const Json& bars)
{
    for (const Json& b : bars.items) {
        if (b.TextAt("verdict") != "PASS") {
            return false;
        }
    }
    return !bars.items.empty();
}

namespace {

// Pads the cells so the Markdown also reads well as plain text.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out)
{
    std::vector<size_t> width;
    for (const auto& row : rows) {
        // New columns start at width 3 while known ones keep theirs, so rows may differ in length.
        // The first row is the header and has to exist, as front() is called on it below.
        width.resize(std::max(width.size(), row.size()), 3);
        for (size_t c = 0; c < row.size(); ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    auto line = [&](const std::vector<std::string>& row) {
        out << '|';
        for (size_t c = 0; c < width.size(); ++c) {
            // A short row is filled up with blank cells. Widths count bytes, so columns line up
            // for plain ASCII text.
            const std::string cell = c < row.size() ? row[c] : "";
            out << ' ' << cell << std::string(width[c] - cell.size(), ' ') << " |";
        }
        out << '\n';
    };
    line(rows.front());
    out << '|';
    for (size_t w : width) {
        // Two dashes more than the width cover the blanks on both sides of a cell.
        out << std::string(w + 2, '-') << '|';
    }
    out << '\n';
    for (size_t r = 1; r < rows.size(); ++r) {
        line(rows[r]);
    }
    out << '\n';
}

// Lists the routines of the case first and the skipped ones after them. A null case gives no
// names, but a present one must have both arrays, as CaseJson writes them.
std::vector<std::string> RoutineNames(const Json* c)
{
    std::vector<std::string> names;
    if (c == nullptr) {
        return names;
    }
    for (const Json& r : c->Get("routines")->items) {
        names.push_back(r.TextAt("name"));
    }
    for (const Json& s : c->Get("skipped")->items) {
        names.push_back(s.TextAt("name"));
    }
    return names;
}

// An empty answer means that the routine was not skipped. The case must not be null here.
std::string SkipReason(const Json* c, const std::string& name)
{
    for (const Json& s : c->Get("skipped")->items) {
        if (s.TextAt("name") == name) {
            return s.TextAt("reason");
        }
    }
    return "";
}

std::string Nanos(const Json* r)
{
    return r == nullptr ? "-" : Format("%.2f", r->NumberAt("ns_per_element"));
}

std::string MachineLine(const Json* m)
{
    if (m == nullptr) {
        return "not recorded";
    }
    std::string line = m->TextAt("platform") + "; " + m->TextAt("processor") + "; scan chosen: " +
                       m->TextAt("scan") + " (processor has:";
    for (const Json& s : m->Get("scans_available")->items) {
        line += " " + s.text;
    }
    line += "); " + m->TextAt("compiler") + "; flags: " + m->TextAt("flags") +
            "; sort library: " + m->TextAt("sort_library_flags");
    // MachineJson does not write a load, so this part appears just when something else has added
    // it to the record.
    if (!m->TextAt("load").empty()) {
        line += "; load average " + m->TextAt("load");
    }
    return line;
}

// Prints one row per routine of the native run or the Wine run. The Wine columns appear only when
// the Wine document has a timing case, and without a native timing case nothing is printed.
void TimingTable(const Json& doc, std::ostream& out)
{
    const Json* timing = FindCase(&doc, "timing", "");
    const Json* wine = FindCase(doc.Get("wine"), "timing", "");
    if (timing == nullptr) {
        return;
    }
    out << "### Timing data (" << Grouped(timing->NumberAt("n")) << " values), " << timing->NumberAt("rounds")
        << " paired rounds";
    if (wine != nullptr) {
        out << "; under Wine " << wine->NumberAt("rounds");
    }
    out << "\n\nRatios: median of the per-round ratios to std::sort [95% bootstrap interval].\n\n";
    std::vector<std::vector<std::string>> rows = {
        {"Routine", "median ms", "ns/element", "ratio to std::sort", "heap bytes (worst sort)"}};
    if (wine != nullptr) {
        rows[0].insert(rows[0].end(), {"Wine 32-bit ms", "Wine ratio to std::sort"});
    }
    std::vector<std::string> names = RoutineNames(timing);
    for (const std::string& n : RoutineNames(wine)) {
        if (std::find(names.begin(), names.end(), n) == names.end()) {
            // Names found in the Wine run alone go before the last one: A, fill and a new W become
            // A, W, fill. This needs at least one name in the list, which the fill routine
            // provides.
            names.insert(names.end() - 1, n);
        }
    }
    for (const std::string& name : names) {
        const Json* r = FindRoutine(timing, name);
        const bool fill = name == "fill";
        // Only the label is changed; the lookups keep using the plain name.
        std::vector<std::string> row = {fill ? "fill (SeedRandom + Random loop)" : name};
        if (r == nullptr) {
            // Four dashes, one for each native column after the name. Fewer would shift the Wine
            // cells to the left.
            row.insert(row.end(), {"-", "-", "-", "-"});
        } else {
            row.push_back(Format("%.2f", r->NumberAt("median_ms_per_span")));
            row.push_back(Nanos(r));
            row.push_back(Interval(FromJson(r->Get("ratio"))));
            // A dash says that the heap was not counted, while 0 says that it was and nothing was
            // asked for.
            row.push_back(r->Get("heap_bytes_worst_span") ? Grouped(r->NumberAt("heap_bytes_worst_span")) : "-");
        }
        if (wine != nullptr) {
            const Json* w = FindRoutine(wine, name);
            row.push_back(w == nullptr ? "-" : Format("%.2f", w->NumberAt("median_ms_per_span")));
            row.push_back(w == nullptr ? "-" : Interval(FromJson(w->Get("ratio"))));
        }
        rows.push_back(row);
    }
    PrintTable(rows, out);
}

// Works out its ratios from the raw times, since the one stored with each routine is to std::sort
// and the plain scan is wanted here as well.
void ScanTable(const Json& doc, std::ostream& out)
{
    const std::string plain = ForcedScanQiSort(PARTITION_SCAN_PLAIN).name;
    std::vector<std::vector<std::string>> rows = {
        {"Shape", "n", "QiSort ns/element", plain + " ns/element", "QiSort / plain", "QiSort / std::sort"}};
    // Decided once for the header and all rows, so their columns agree. A Wine run that lacks one
    // of the shapes shows n/a in its cells.
    const bool haveWine = doc.Get("wine") != nullptr;
    if (haveWine) {
        rows[0].insert(rows[0].end(), {"Wine QiSort / plain", "Wine QiSort / std::sort"});
    }
    for (const char* shape : {"FewDistinct", "AllEqual", "PipeOrgan"}) {
        const Json* c = FindCase(&doc, "scan", shape);
        if (c == nullptr) {
            continue;
        }
        std::vector<std::string> row = {shape, Grouped(c->NumberAt("n")), Nanos(FindRoutine(c, "QiSort")),
                                        Nanos(FindRoutine(c, plain)), Interval(RatioOf(c, "QiSort", plain)),
                                        Interval(RatioOf(c, "QiSort", "std::sort"))};
        if (haveWine) {
            const Json* w = FindCase(doc.Get("wine"), "scan", shape);
            row.push_back(Interval(RatioOf(w, "QiSort", plain)));
            row.push_back(Interval(RatioOf(w, "QiSort", "std::sort")));
        }
        rows.push_back(row);
    }
    // With the header alone there was no case to show, and the title is left out too.
    if (rows.size() > 1) {
        out << "### Equal keys and pipe organ: block scans against the plain scan\n\n"
               "ns/element: each routine's own median; ratios: median of the per-round ratios, which a "
               "slow spell of the machine shifts far less.\n\n";
        PrintTable(rows, out);
    }
}

void CutoffTable(const Json& doc, std::ostream& out)
{
    const Json* c = FindCase(&doc, "cutoff", "");
    if (c == nullptr) {
        return;
    }
    out << "### Cut-off sweep (" << c->TextAt("shape") << ", " << Grouped(c->NumberAt("n")) << " values, "
        << c->NumberAt("rounds") << " paired rounds)\n\n";
    std::vector<std::vector<std::string>> rows = {
        {"Routine", "ns/element", "ratio to QiSort", "comparisons/element", "calls/element"}};
    std::string best;
    double bestNs = 0;
    for (const Json& r : c->Get("routines")->items) {
        if (r.Get("seconds") == nullptr) {
            continue;
        }
        const Json* counters = r.Get("counters");
        // A routine that has no counting version stores a default Json, not an object, so the key
        // being present is not enough.
        const bool haveCounts = counters != nullptr && counters->kind == Json::Object;
        rows.push_back({r.TextAt("name"), Nanos(&r), Interval(FromJson(r.Get("ratio"))),
                        haveCounts ? Format("%.2f", counters->NumberAt("comparisons")) : "-",
                        haveCounts ? Format("%.3f", counters->NumberAt("calls")) : "-"});
        // Just rows with a cut-off compete, which leaves out the QiSort row. The first one is
        // taken whatever its time, since bestNs starts at 0, and on a tie the earlier, smaller
        // cut-off stays.
        if (r.Get("cutoff") != nullptr && (best.empty() || r.NumberAt("ns_per_element") < bestNs)) {
            best = r.TextAt("name");
            bestNs = r.NumberAt("ns_per_element");
        }
    }
    PrintTable(rows, out);
    if (!best.empty()) {
        out << "Fastest here: " << best << " (" << Format("%.2f", bestNs) << " ns/element).\n\n";
    }
}

// Makes one table of all cases in a group, with a column per routine. It goes over the cases
// twice, because the columns are known only after the routines of each case have been seen. The
// document must have "cases".
void ShapeTable(const Json& doc, const std::string& group, const std::string& title, std::ostream& out)
{
    const Json* cases = doc.Get("cases");
    std::vector<std::string> names;
    std::vector<const Json*> list;
    for (const Json& c : cases->items) {
        if (c.TextAt("group") != group) {
            continue;
        }
        list.push_back(&c);
        for (const std::string& n : RoutineNames(&c)) {
            // Keeps the order of first appearance, so the columns follow the first case's list and
            // later additions go to the right.
            if (std::find(names.begin(), names.end(), n) == names.end()) {
                names.push_back(n);
            }
        }
    }
    if (list.empty()) {
        return;
    }
    out << title << "\n\n";
    std::vector<std::vector<std::string>> rows = {{"Shape", "n", "sorts/span"}};
    rows[0].insert(rows[0].end(), names.begin(), names.end());
    std::vector<std::string> notes;
    for (const Json* c : list) {
        std::vector<std::string> row = {c->TextAt("shape"), Grouped(c->NumberAt("n")), Grouped(c->NumberAt("copies"))};
        for (const std::string& name : names) {
            const Json* r = FindRoutine(c, name);
            if (r == nullptr) {
                const std::string why = SkipReason(c, name);
                // Each distinct reason becomes a single note under the table, however many cells
                // refer to it.
                if (!why.empty() && std::find(notes.begin(), notes.end(), why) == notes.end()) {
                    notes.push_back(why);
                }
                // The star points to the notes. A plain dash is for a routine that has no times
                // here and no recorded skip.
                row.push_back(why.empty() ? "-" : "n^2, not run*");
                continue;
            }
            const RatioEstimate e = FromJson(r->Get("ratio"));
            // A cell reads like 3.10 (0.85): nanoseconds per element, then the median ratio. The
            // ratio is left out when it is unknown.
            row.push_back(Nanos(r) + (e.known ? Format(" (%.2f)", e.median) : ""));
        }
        rows.push_back(row);
    }
    PrintTable(rows, out);
    for (const std::string& why : notes) {
        // The backslash keeps Markdown from reading the star as a list bullet.
        out << "\\* " << why << ".\n\n";
    }
}

void CounterTable(const Json& doc, std::ostream& out)
{
    std::vector<std::vector<std::string>> rows = {{"Shape", "n", "Routine", "comparisons", "exchanges", "shifts",
                                                   "calls", "partitions", "insertion sorts", "deepest"}};
    for (const Json& c : doc.Get("cases")->items) {
        const std::string group = c.TextAt("group");
        // The sweep is left out here, as CutoffTable already shows its counts.
        if (group != "shapes" && group != "small" && group != "timing" && group != "scan") {
            continue;
        }
        for (const Json& r : c.Get("routines")->items) {
            const Json* k = r.Get("counters");
            const std::string name = r.TextAt("name");
            if (k == nullptr || k->kind != Json::Object || name.find(" scan)") != std::string::npos) {
                continue;  // a forced scan counts as QiSort does
            }
            auto cell = [&](const char* key, const char* format) {
                // A missing key must not look like a count of 0, so it gets a dash.
                return k->Get(key) == nullptr ? std::string("-") : Format(format, k->NumberAt(key));
            };
            rows.push_back({c.TextAt("shape"), Grouped(c.NumberAt("n")), name + (k->Get("wrong") ? " (WRONG)" : ""),
                            cell("comparisons", "%.2f"), cell("exchanges", "%.3f"), cell("shifts", "%.3f"),
                            cell("calls", "%.3f"), cell("partitions", "%.3f"), cell("insertion_sorts", "%.3f"),
                            cell("depth", "%.0f")});
        }
    }
    if (rows.size() > 1) {
        out << "### Counters per element, from a counting run (not timed)\n\n"
               "Deepest: nested quicksort calls, the first counting 1. The library sorts show comparisons "
               "only.\n\n";
        PrintTable(rows, out);
    }
}

void MemoryTable(const Json& doc, std::ostream& out)
{
    const Json* memory = doc.Get("memory");
    if (memory == nullptr) {
        return;
    }
    out << "### Memory of one sort of the timing data (own child process)\n\n";
    std::vector<std::vector<std::string>> rows = {{"Routine", "heap calls", "heap bytes", "peak RSS growth KiB"}};
    // The member names are the routines, each with the result of its own probe. Bars reads the
    // same object by those names.
    for (const auto& [name, p] : memory->members) {
        const bool ran = p.Get("ran") != nullptr && p.Get("ran")->boolean;
        if (!ran) {
            // A failed probe has no figures worth showing, so its cells stay blank and the row
            // still says that it was tried.
            rows.push_back({name, "probe failed", "", ""});
            continue;
        }
        const bool sorted = p.Get("sorted") != nullptr && p.Get("sorted")->boolean;
        const bool peak = p.Get("peak_known") != nullptr && p.Get("peak_known")->boolean;
        rows.push_back({name + (sorted ? "" : " (OUTPUT WRONG)"), Grouped(p.NumberAt("heap_calls")),
                        Grouped(p.NumberAt("heap_bytes")), peak ? Grouped(p.NumberAt("peak_growth_kib")) : "n/a"});
    }
    PrintTable(rows, out);
}

}  // namespace

// Prints the sections in a fixed order. The optional parts leave themselves out when their data is
// absent, but "cases" must exist because the shape and counter tables read it without a check.
void PrintSummary(const Json& doc, std::ostream& out)
{
    out << "\n## qisort bench summary\n\n";
    out << "Machine: " << MachineLine(doc.Get("machine")) << ".\n\n";
    if (const Json* wine = doc.Get("wine")) {
        out << "Windows build: " << MachineLine(wine->Get("machine")) << ".\n\n";
    }
    out << doc.TextAt("method") << "\n\n";
    // The bars are printed, not worked out here: the result of Bars has to be stored in the
    // document beforehand for this table to appear.
    if (const Json* bars = doc.Get("bars")) {
        out << "### Bars\n\nPASS when the whole 95% interval is at or under the bar, FAIL when it is "
               "wholly above, inconclusive when it straddles it.\n\n";
        std::vector<std::vector<std::string>> rows = {{"Figure", "Measured", "Bar", "Verdict"}};
        for (const Json& b : bars->items) {
            rows.push_back({b.TextAt("figure"), b.TextAt("measured"), b.TextAt("bar"), b.TextAt("verdict")});
        }
        PrintTable(rows, out);
    }
    TimingTable(doc, out);
    ScanTable(doc, out);
    CutoffTable(doc, out);
    ShapeTable(doc, "shapes",
               "### Shapes: ns per element (median ratio to std::sort on the same inputs)", out);
    ShapeTable(doc, "small", "### Sizes around the cut-off: ns per element (ratio to std::sort)", out);
    CounterTable(doc, out);
    MemoryTable(doc, out);
    std::vector<std::string> failures;
    // Collects the failures listed at the top level of both documents. The lists that CaseJson
    // writes inside each case are not read here.
    for (const Json* d : {&doc, doc.Get("wine")}) {
        if (d == nullptr || d->Get("failures") == nullptr) {
            continue;
        }
        for (const Json& f : d->Get("failures")->items) {
            failures.push_back(f.text);
        }
    }
    if (!failures.empty()) {
        out << "### Wrong results\n\n";
        for (const std::string& f : failures) {
            out << "- " << f << '\n';
        }
        out << '\n';
    }
}
