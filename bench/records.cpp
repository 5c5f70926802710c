/*
 * Boils a measured Case down to a CaseResult, and carries the records to JSON text and back.
 * Summarize keeps the raw seconds, derives medians and paired ratios from them and, on request,
 * sorts the first input again with the counting routines. The to_json and from_json overloads are
 * found by nlohmann's argument-dependent lookup, so converting a Report recurses through Run and
 * CaseResult down to RoutineId. ToJson and FromJson are the ways in; the readers signal bad data
 * by throwing, which Parse turns into false and a message. A field added to one overload of a pair
 * belongs in the other too.
 */
#include "records.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <nlohmann/json.hpp>

#include "counted.h"
#include "sort/sort.h"

using nlohmann::json;

std::string CaseResult::ShapeLabel() const
{
    // "Timing" is also the word from_json knows timing data by, so the two must change together.
    return timingData ? "Timing" : ShapeName(shape);
}

// A routine that is listed but has no times counts as missing, so a non-null result has at least
// one round. The pointer goes into routines and lasts only as long as that vector is left
// unchanged.
const RoutineResult* CaseResult::Find(const RoutineId& id) const
{
    for (const RoutineResult& r : routines) {
        if (r.id == id && !r.seconds.empty()) {
            return &r;
        }
    }
    return nullptr;
}

// Gives a's time over b's. The rounds are paired by position, which is why both must come from the
// same case.
RatioEstimate CaseResult::Ratio(const RoutineId& a, const RoutineId& b) const
{
    const RoutineResult* ra = Find(a);
    const RoutineResult* rb = Find(b);
    return ra == nullptr || rb == nullptr ? RatioEstimate{} : PairedRatio(ra->seconds, rb->seconds);
}

// An empty shape or a negative n matches anything. Once a shape is given, timing data never
// matches: its shape field may just hold the default, so a timing case read back from JSON would
// otherwise pass for Shuffled.
const CaseResult* Run::Find(Group group, std::optional<Shape> shape, int32_t n) const
{
    for (const CaseResult& c : cases) {
        if (c.group == group && (!shape || (!c.timingData && c.shape == *shape)) && (n < 0 || c.n == n)) {
            return &c;
        }
    }
    return nullptr;
}

namespace {

// Counts over every copy of the first input, per element; none for a
// routine the transcription does not cover.
std::optional<Counters> Count(const Case& c, const RoutineId& id)
{
    // The counting sorts work in place, so they get a copy; c.copies arrays of c.n values lie in
    // it one after another.
    std::vector<int32_t> work = c.inputs.front();
    const double elements = static_cast<double>(work.size());
    Counters k;
    // Runs a counting sort on each copy and adds up the steps. Depth is the exception: nesting in
    // separate sorts does not accumulate, so the deepest one is kept, and it is not divided by the
    // elements.
    auto eachCopy = [&](auto count) {
        Counts total;
        for (int32_t copy = 0; copy < c.copies; ++copy) {
            const Counts one = count(work.data() + static_cast<ptrdiff_t>(copy) * c.n);
            total.comparisons += one.comparisons;
            total.exchanges += one.exchanges;
            total.shifts += one.shifts;
            total.calls += one.calls;
            total.partitions += one.partitions;
            total.insertions += one.insertions;
            total.depth = std::max(total.depth, one.depth);
        }
        // Marks the step counts as real; the zeros left by comparisonsOnly mean "not counted"
        // instead.
        k.steps = true;
        k.comparisons = total.comparisons / elements;
        k.exchanges = total.exchanges / elements;
        k.shifts = total.shifts / elements;
        k.calls = total.calls / elements;
        k.partitions = total.partitions / elements;
        k.insertionSorts = total.insertions / elements;
        k.depth = total.depth;
    };
    // For the library sorts, whose inner steps cannot be seen: k.steps stays false, and to_json
    // then writes the comparisons alone.
    auto comparisonsOnly = [&](uint64_t (*count)(int32_t*, int32_t)) {
        uint64_t total = 0;
        for (int32_t copy = 0; copy < c.copies; ++copy) {
            total += count(work.data() + static_cast<ptrdiff_t>(copy) * c.n, c.n);
        }
        k.comparisons = total / elements;
    };
    const int32_t n = c.n;
    // Every level and the landed form make the straight steps, so one
    // transcription counts them all.
    switch (id.family) {
    case Family::QuickSort:
    case Family::LandedQuickSort: eachCopy([n](int32_t* a) { return CountedQuickSort(a, 0, n); }); break;
    case Family::QiSort:
    case Family::LandedQiSort:
        eachCopy([n](int32_t* a) { return CountedQiSort(a, 0, n, INSERTION_CUTOFF); });
        break;
    case Family::Cutoff: {
        const int32_t cutoff = id.cutoff;
        eachCopy([n, cutoff](int32_t* a) { return CountedQiSort(a, 0, n, cutoff); });
        break;
    }
    case Family::InsertionSort: eachCopy([n](int32_t* a) { return CountedInsertionSort(a, 0, n); }); break;
    case Family::StdSort: comparisonsOnly(CountStdSortComparisons); break;
    case Family::Qsort: comparisonsOnly(CountQsortComparisons); break;
#ifdef QISORT_HAVE_PDQSORT
    case Family::Pdqsort: comparisonsOnly(CountPdqsortComparisons); break;
#endif
    // Returns before any sort has run, so a family without a counting form yields no Counters at
    // all rather than zeros. Without QISORT_HAVE_PDQSORT, Pdqsort ends up here too.
    default: return std::nullopt;
    }
    // Compares all the copies at once, so one misplaced value in any of them marks the count as
    // wrong.
    k.wrong = work != c.expected.front();
    return k;
}

// Reads the brand string through CPUID. Leaf 0x80000000 reports the highest extended leaf, and the
// name needs the three up to 0x80000004; a processor without them, or another architecture, gives
// "unknown".
std::string Processor()
{
#if defined(__i386__) || defined(__x86_64__)
    // Three leaves of four registers of four bytes make the 48 bytes of the name.
    unsigned int regs[12] = {};
    unsigned int top = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0x80000000u, &top, &b, &c, &d) && top >= 0x80000004u) {
        for (unsigned int leaf = 0; leaf < 3; ++leaf) {
            // The text runs through eax, ebx, ecx and edx in that order, so leaf 1 fills regs[4]
            // to regs[7].
            __get_cpuid(0x80000002u + leaf, &regs[leaf * 4], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2],
                        &regs[leaf * 4 + 3]);
        }
        // One byte more than is copied, so the string ends in a zero even when the name fills all
        // 48.
        char text[49] = {};
        std::memcpy(text, regs, 48);
        std::string s(text);
        // Strips the padding on both sides: for two spaces, "CPU" and one space, start is 2, the
        // last character is at 4, and substr takes 4 - 2 + 1 = 3.
        const size_t start = s.find_first_not_of(' ');
        return start == std::string::npos ? s : s.substr(start, s.find_last_not_of(' ') - start + 1);
    }
#endif
    return "unknown";
}

}  // namespace

// Every routine of the case gets an entry in the same order, but one without times carries its id
// alone. The counting run is a full extra sort per routine, made only when counters is set.
CaseResult Summarize(const Case& c, bool counters, bool heap)
{
    CaseResult out;
    out.group = c.group;
    out.timingData = c.timingData;
    out.shape = c.shape;
    out.n = c.n;
    out.copies = c.copies;
    out.rounds = c.seconds.empty() ? 0 : static_cast<int>(c.seconds.front().size());
    // Cut-off variants are judged against the program's own QiSort, everything else against
    // std::sort. CutoffNote and the tables in report.cpp rely on this choice when they print
    // r.ratio.
    out.ratiosTo.family = c.group == Group::Cutoff ? Family::QiSort : Family::StdSort;
    // One past the end stands for "base routine not in this case"; the check against
    // c.seconds.size() below then leaves the ratio unknown.
    size_t base = c.routines.size();
    for (size_t k = 0; k < c.routines.size(); ++k) {
        if (c.routines[k].id == out.ratiosTo) {
            base = k;
        }
    }
    for (size_t k = 0; k < c.routines.size(); ++k) {
        RoutineResult r;
        r.id = c.routines[k].id;
        if (k < c.seconds.size() && !c.seconds[k].empty()) {
            r.seconds = c.seconds[k];
            r.nsPerElement = NsPerElement(c, k);
            // Seconds to milliseconds: a median span of 0.25 s becomes 250.
            r.medianMsPerSpan = Median(c.seconds[k]) * 1e3;
            if (base < c.seconds.size()) {
                r.ratio = PairedRatio(c.seconds[k], c.seconds[base]);
            }
            if (heap && k < c.heapWorst.size()) {
                r.heapBytesWorstSpan = c.heapWorst[k];
            }
            // Fill only generates data and does not sort, so there are no steps to count.
            if (counters && r.id.family != Family::Fill) {
                r.counters = Count(c, r.id);
            }
        }
        out.routines.push_back(std::move(r));
    }
    for (const auto& [id, why] : c.skipped) {
        out.skipped.push_back({id, why});
    }
    out.failures = c.failures;
    return out;
}

// The load field is not set here and stays empty unless the caller fills it in.
Machine ThisMachine(const std::string& platform, const std::string& flags, const std::string& sortFlags)
{
    Machine m;
    m.platform = platform;
    m.processor = Processor();
    m.level = LevelName(ChosenLevel());
    for (int32_t level : Levels()) {
        m.levels.push_back(LevelName(level));
    }
    // __VERSION__ is that of the compiler building this very file; the sort library's flags are
    // passed in separately.
    m.compiler = std::string("g++ ") + __VERSION__;
    m.flags = flags;
    m.sortLibraryFlags = sortFlags;
    return m;
}

// The JSON form of each record (docs/bench-json.md). Optional members are
// left out when absent; a reader takes them as absent again.

namespace {

template <class T>
void Put(json& j, const char* key, const std::optional<T>& value)
{
    if (value) {
        j[key] = *value;
    }
}

// A missing key and an explicit null both leave *value as it was, so callers reset the whole
// record first or an old value would survive.
template <class T>
void Get(const json& j, const char* key, std::optional<T>* value)
{
    const auto it = j.find(key);
    if (it != j.end() && !it->is_null()) {
        *value = it->template get<T>();
    }
}

// Inverts ShapeName by trying each shape. A new Shape has to be added to this list, or reports
// holding it can be written but not read back. On false, *shape is untouched.
bool ShapeFromName(const std::string& name, Shape* shape)
{
    for (Shape s : {Shape::Shuffled, Shape::FewDistinct, Shape::AllEqual, Shape::Ascending, Shape::Descending,
                    Shape::PipeOrgan, Shape::SortedSwapped}) {
        if (name == ShapeName(s)) {
            *shape = s;
            return true;
        }
    }
    return false;
}

// A differing number throws std::runtime_error and a missing one a json exception; Parse catches
// both.
void CheckSchema(const json& j)
{
    const int schema = j.at("schema").get<int>();
    if (schema != REPORT_SCHEMA) {
        throw std::runtime_error("schema " + std::to_string(schema) + ", this bench reads " +
                                 std::to_string(REPORT_SCHEMA));
    }
}

}  // namespace

void to_json(json& j, const RoutineId& id)
{
    // "name" and "level_name" are for people and are ignored on reading; "family", "level" and
    // "cutoff" alone rebuild the id.
    j = json{{"name", RoutineName(id)}, {"family", FamilyName(id.family)}};
    if (id.level != LEVEL_CHOSEN) {
        j["level"] = id.level;
        j["level_name"] = LevelName(id.level);
    }
    if (id.family == Family::Cutoff) {
        j["cutoff"] = id.cutoff;
    }
}

void from_json(const json& j, RoutineId& id)
{
    if (!FamilyFromName(j.at("family").get<std::string>(), &id.family)) {
        throw std::runtime_error("unknown routine family " + j.at("family").dump());
    }
    // An absent level means the chosen one, matching the omission in to_json.
    id.level = j.value("level", LEVEL_CHOSEN);
    id.cutoff = j.value("cutoff", 0);
}

void to_json(json& j, const RatioEstimate& e)
{
    // An unknown estimate becomes null, not zeros that could be taken for a measured ratio.
    j = e.known ? json{{"median", e.median}, {"lo", e.lo}, {"hi", e.hi}} : json();
}

void from_json(const json& j, RatioEstimate& e)
{
    e = RatioEstimate{};
    if (j.is_object()) {
        e.known = true;
        j.at("median").get_to(e.median);
        j.at("lo").get_to(e.lo);
        j.at("hi").get_to(e.hi);
    }
}

void to_json(json& j, const Counters& k)
{
    j = json{{"comparisons", k.comparisons}};
    // The steps flag has no key of its own: the reader infers it from "calls" being there, so
    // these keys must be written all together or not at all.
    if (k.steps) {
        j.update({{"exchanges", k.exchanges},
                  {"shifts", k.shifts},
                  {"calls", k.calls},
                  {"partitions", k.partitions},
                  {"insertion_sorts", k.insertionSorts},
                  {"depth", k.depth}});
    }
    if (k.wrong) {
        j["wrong"] = true;
    }
}

void from_json(const json& j, Counters& k)
{
    k = Counters{};
    j.at("comparisons").get_to(k.comparisons);
    k.steps = j.contains("calls");
    if (k.steps) {
        j.at("exchanges").get_to(k.exchanges);
        j.at("shifts").get_to(k.shifts);
        j.at("calls").get_to(k.calls);
        j.at("partitions").get_to(k.partitions);
        j.at("insertion_sorts").get_to(k.insertionSorts);
        j.at("depth").get_to(k.depth);
    }
    k.wrong = j.value("wrong", false);
}

void to_json(json& j, const RoutineResult& r)
{
    j = json{{"routine", r.id}, {"seconds", r.seconds}};
    // Without rounds the derived figures would be meaningless, so they are left out; from_json
    // makes the same test on "seconds" before asking for them.
    if (!r.seconds.empty()) {
        j.update({{"ns_per_element", r.nsPerElement}, {"median_ms_per_span", r.medianMsPerSpan}, {"ratio", r.ratio}});
    }
    Put(j, "heap_bytes_worst_span", r.heapBytesWorstSpan);
    Put(j, "counters", r.counters);
}

void from_json(const json& j, RoutineResult& r)
{
    r = RoutineResult{};
    j.at("routine").get_to(r.id);
    j.at("seconds").get_to(r.seconds);
    if (!r.seconds.empty()) {
        j.at("ns_per_element").get_to(r.nsPerElement);
        j.at("median_ms_per_span").get_to(r.medianMsPerSpan);
        j.at("ratio").get_to(r.ratio);
    }
    Get(j, "heap_bytes_worst_span", &r.heapBytesWorstSpan);
    Get(j, "counters", &r.counters);
}

void to_json(json& j, const SkippedRoutine& s)
{
    j = json{{"routine", s.id}, {"reason", s.reason}};
}

void from_json(const json& j, SkippedRoutine& s)
{
    j.at("routine").get_to(s.id);
    j.at("reason").get_to(s.reason);
}

void to_json(json& j, const CaseResult& c)
{
    j = json{{"group", GroupName(c.group)}, {"shape", c.ShapeLabel()}, {"n", c.n},
             {"copies", c.copies},          {"rounds", c.rounds},       {"ratios_to", c.ratiosTo},
             {"routines", c.routines},      {"skipped", c.skipped},     {"failures", c.failures}};
}

void from_json(const json& j, CaseResult& c)
{
    c = CaseResult{};
    if (!GroupFromName(j.at("group").get<std::string>(), &c.group)) {
        throw std::runtime_error("unknown case group " + j.at("group").dump());
    }
    const std::string shape = j.at("shape").get<std::string>();
    // For timing data the shape is not looked up and keeps its default, so it must not be relied
    // on when timingData is set.
    c.timingData = shape == "Timing";
    if (!c.timingData && !ShapeFromName(shape, &c.shape)) {
        throw std::runtime_error("unknown shape " + shape);
    }
    j.at("n").get_to(c.n);
    j.at("copies").get_to(c.copies);
    j.at("rounds").get_to(c.rounds);
    j.at("ratios_to").get_to(c.ratiosTo);
    j.at("routines").get_to(c.routines);
    j.at("skipped").get_to(c.skipped);
    j.at("failures").get_to(c.failures);
}

void to_json(json& j, const Machine& m)
{
    j = json{{"platform", m.platform}, {"processor", m.processor}, {"level", m.level},
             {"levels", m.levels},     {"compiler", m.compiler},   {"flags", m.flags},
             {"sort_library_flags", m.sortLibraryFlags}, {"load", m.load}};
}

void from_json(const json& j, Machine& m)
{
    j.at("platform").get_to(m.platform);
    j.at("processor").get_to(m.processor);
    j.at("level").get_to(m.level);
    j.at("levels").get_to(m.levels);
    j.at("compiler").get_to(m.compiler);
    j.at("flags").get_to(m.flags);
    j.at("sort_library_flags").get_to(m.sortLibraryFlags);
    j.at("load").get_to(m.load);
}

void to_json(json& j, const MemoryResult& p)
{
    j = json{{"routine", p.id},         {"ran", p.ran},
             {"sorted", p.sorted},      {"peak_known", p.peakKnown},
             {"heap_calls", p.heapCalls}, {"heap_bytes", p.heapBytes},
             {"peak_growth_kib", p.peakGrowthKiB}};
}

void from_json(const json& j, MemoryResult& p)
{
    j.at("routine").get_to(p.id);
    j.at("ran").get_to(p.ran);
    j.at("sorted").get_to(p.sorted);
    j.at("peak_known").get_to(p.peakKnown);
    j.at("heap_calls").get_to(p.heapCalls);
    j.at("heap_bytes").get_to(p.heapBytes);
    j.at("peak_growth_kib").get_to(p.peakGrowthKiB);
}

void to_json(json& j, const Run& run)
{
    j = json{{"schema", REPORT_SCHEMA}, {"machine", run.machine}, {"quick", run.quick},
             {"method", run.method},    {"cases", run.cases},     {"memory", run.memory},
             {"failures", run.failures}};
}

void from_json(const json& j, Run& run)
{
    // Comes before any other field is read, so a file in another layout is reported by its schema
    // number and not by some missing key. A Run inside a Report is checked as well.
    CheckSchema(j);
    run = Run{};
    j.at("machine").get_to(run.machine);
    j.at("quick").get_to(run.quick);
    j.at("method").get_to(run.method);
    j.at("cases").get_to(run.cases);
    j.at("memory").get_to(run.memory);
    j.at("failures").get_to(run.failures);
}

void to_json(json& j, const Bar& b)
{
    // Indexed by the enum's value, so the order must follow BarSubject; from_json compares against
    // the same texts.
    static const char* const SUBJECTS[] = {"other", "qisort/std::sort native", "qisort/std::sort wine"};
    j = json{{"figure", b.figure},
             {"measured", b.measured},
             {"bar", b.bar},
             {"verdict", VerdictName(b.verdict)},
             {"subject", SUBJECTS[static_cast<int>(b.subject)]},
             {"limit", b.limit}};
}

void from_json(const json& j, Bar& b)
{
    j.at("figure").get_to(b.figure);
    j.at("measured").get_to(b.measured);
    j.at("bar").get_to(b.bar);
    j.at("limit").get_to(b.limit);
    const std::string subject = j.at("subject").get<std::string>();
    // An unfamiliar subject falls back to Other, whereas an unfamiliar verdict below is an error.
    b.subject = subject == "qisort/std::sort native" ? BarSubject::QiSortStdSortNative
                : subject == "qisort/std::sort wine" ? BarSubject::QiSortStdSortWine
                                                     : BarSubject::Other;
    const std::string verdict = j.at("verdict").get<std::string>();
    for (Verdict v : {Verdict::Pass, Verdict::Fail, Verdict::Inconclusive, Verdict::NotMeasured}) {
        if (verdict == VerdictName(v)) {
            b.verdict = v;
            return;
        }
    }
    throw std::runtime_error("unknown verdict " + verdict);
}

void to_json(json& j, const Report& report)
{
    j = json{{"schema", REPORT_SCHEMA}, {"native", report.native}, {"bars", report.bars}};
    // The key is always present, null when there was no Windows run; Get reads that null as
    // absent.
    j["wine"] = report.wine ? json(*report.wine) : json();
}

void from_json(const json& j, Report& report)
{
    CheckSchema(j);
    report = Report{};
    j.at("native").get_to(report.native);
    Get(j, "wine", &report.wine);
    j.at("bars").get_to(report.bars);
}

namespace {

// With the replace handler, bytes that are not valid UTF-8 become the replacement character; the
// default handler would throw.
template <class T>
std::string Dump(const T& value)
{
    // Text the bench did not make (a processor's name) may hold any byte.
    return json(value).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Both handlers are needed, since json::exception does not derive from std::runtime_error, which
// the readers here throw. After a failure *into may be partly filled and should not be used.
template <class T>
bool Parse(const std::string& text, T* into, std::string* error)
{
    try {
        json::parse(text).get_to(*into);
        return true;
    } catch (const json::exception& e) {
        *error = e.what();
    } catch (const std::runtime_error& e) {
        *error = e.what();
    }
    return false;
}

}  // namespace

std::string ToJson(const Run& run)
{
    return Dump(run);
}

std::string ToJson(const Report& report)
{
    return Dump(report);
}

bool FromJson(const std::string& text, Run* run, std::string* error)
{
    return Parse(text, run, error);
}

bool FromJson(const std::string& text, Report* report, std::string* error)
{
    return Parse(text, report, error);
}

// A file that cannot be opened gives false and leaves *text alone; an empty one gives an empty
// string and true. Binary mode keeps line ends as they are on Windows.
bool ReadFile(const std::string& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::stringstream all;
    all << file.rdbuf();
    *text = all.str();
    return static_cast<bool>(file) || file.eof();
}
