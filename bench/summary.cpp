/*
 * Turns the benchmark's collected results into Markdown tables and a verdict on fixed limits.
 * PrintSummary writes the timing table, the memory table and, when other cases ran, a sweep table,
 * then gathers Bar entries and prints them last with any failures. Find looks up one measured case
 * and gives null when there is none, and Ratio turns such nulls into an empty optional, so a
 * missing measurement travels through as a placeholder cell instead of a number. Each table is
 * built as rows of strings first, because PrintTable needs every cell before it can fix the column
 * widths.
 */
#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The format must consume exactly one double. Text beyond 63 characters is cut off by snprintf.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Grouped(uint64_t value)
{
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in wherever the digits still to come number a multiple of three: 1234567
        // gets one at k = 1 (six left) and k = 4 (three left), giving 1,234,567. Testing k > 0
        // keeps 123456 from starting with a comma.
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            out += ',';
        }
        out += digits[k];
    }
    return out;
}

// Pads the cells so the Markdown also reads well as plain text.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out)
{
    std::vector<size_t> width;
    for (const auto& row : rows) {
        // The 3 fills only newly added columns, so widths already found survive; it also keeps
        // each separator cell at three dashes or more.
        width.resize(std::max(width.size(), row.size()), 3);
        for (size_t c = 0; c < row.size(); ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    auto line = [&](const std::vector<std::string>& row) {
        out << '|';
        for (size_t c = 0; c < width.size(); ++c) {
            // A row shorter than the widest one is filled out with empty cells, so every line has
            // the same number of columns.
            const std::string cell = c < row.size() ? row[c] : "";
            out << ' ' << cell << std::string(width[c] - cell.size(), ' ') << " |";
        }
        out << '\n';
    };
    // The first row is the header, so callers must pass at least one row.
    line(rows.front());
    out << '|';
    for (size_t w : width) {
        // Two extra dashes cover the space on either side of a cell.
        out << std::string(w + 2, '-') << '|';
    }
    out << '\n';
    for (size_t r = 1; r < rows.size(); ++r) {
        line(rows[r]);
    }
    out << '\n';
}

// Returns the first match, as a pointer into in.cases. A case that was registered but did not run
// counts as absent.
const CaseResult* Find(const SummaryInput& in, const std::string& group, int32_t n,
                       const std::string& routine)
{
    for (const CaseResult& c : in.cases) {
        if (c.ran && c.group == group && c.n == n && c.routine == routine) {
            return &c;
        }
    }
    return nullptr;
}

// Empty when either case is missing or the divisor is not positive, so callers never see an
// infinity from a zero median. Medians of 30 and 40 ns give 0.75.
std::optional<double> Ratio(const CaseResult* a, const CaseResult* b)
{
    if (a == nullptr || b == nullptr || b->medianNs <= 0) {
        return std::nullopt;
    }
    return a->medianNs / b->medianNs;
}

// Header and cells of the sweep table both loop over this list, which keeps its columns aligned.
const char* const kSorts[] = {"QuickSort", "QiSort", "std::sort", "pdqsort", "qsort"};

// One row of the closing table; met decides both the printed result and the function's return
// value.
struct Bar {
    std::string figure;
    std::string measured;
    std::string bar;
    std::optional<bool> met;  // empty: not measured
};

}  // namespace

bool PrintSummary(const SummaryInput& in, std::ostream& out)
{
    // Taken from the last timing case, run or not. With no timing case it stays 0, and each lookup
    // below finds nothing.
    int32_t timingN = 0;
    for (const CaseResult& c : in.cases) {
        if (c.group == "timing") {
            timingN = c.n;
        }
    }

    out << "\n## qisort bench summary\n\n" << in.buildNote << "\n" << in.methodNote << "\n\n";

    out << "### Timing data (" << Grouped(static_cast<uint64_t>(timingN)) << " values)\n\n";
    const CaseResult* stdTiming = Find(in, "timing", timingN, "std::sort");
    std::vector<std::vector<std::string>> rows = {
        {"Routine", "median ms", "ns/element", "ratio to std::sort", "heap bytes per sort (worst)", "reps"}};
    for (const char* name : {"QuickSort", "QiSort", "std::sort", "pdqsort", "qsort", "fill"}) {
        const CaseResult* c = Find(in, "timing", timingN, name);
        if (c == nullptr) {
            rows.push_back({name, "not run", "", "", "", ""});
            continue;
        }
        // The fill loop is not a sort, so its ratio and heap cells hold a dash.
        const bool isFill = c->routine == "fill";
        const auto ratio = Ratio(c, stdTiming);
        rows.push_back({isFill ? "fill (SeedRandom + Random loop)" : name,
                        Format("%.2f", c->medianNs / 1e6), Format("%.2f", c->medianNs / c->n),
                        isFill ? "-" : (ratio ? Format("%.3f", *ratio) : "n/a"),
                        isFill ? "-" : Grouped(c->maxHeapBytes), std::to_string(c->repetitions)});
    }
    PrintTable(rows, out);

    out << "### Memory of one sort of the timing data (own child process)\n\n";
    rows = {{"Routine", "heap calls", "heap bytes", "peak RSS growth KiB", "growth / data size"}};
    for (const char* name : kSorts) {
        const auto it = in.probes.find(name);
        if (it == in.probes.end() || !it->second.ran) {
            rows.push_back({name, "probe failed", "", "", ""});
            continue;
        }
        const MemoryProbe& p = it->second;
        std::string growth = "n/a";
        std::string share = "n/a";
        if (p.peakKnown) {
            growth = std::to_string(p.peakGrowthKiB);
            // KiB become bytes before dividing: growth of 40 KiB on 10,000,000 bytes is 40,960 /
            // 10,000,000, shown as 0.41%.
            share = Format("%.2f%%", 100.0 * p.peakGrowthKiB * 1024.0 / in.timingBytes);
        }
        rows.push_back({std::string(name) + (p.sorted ? "" : " (OUTPUT WRONG)"),
                        Grouped(p.heapCalls), Grouped(p.heapBytes), growth, share});
    }
    PrintTable(rows, out);
    out << "Data size: " << Grouped(static_cast<uint64_t>(in.timingBytes)) << " bytes.\n\n";

    // Sweep rows in the order they were registered.
    std::vector<std::pair<std::string, int32_t>> order;
    // The linear search keeps first-appearance order, which a sorted set would lose.
    for (const CaseResult& c : in.cases) {
        if (c.group != "timing" && c.ran &&
            std::find(order.begin(), order.end(), std::make_pair(c.group, c.n)) == order.end()) {
            order.emplace_back(c.group, c.n);
        }
    }
    if (!order.empty()) {
        out << "### Sweep: ns per element (ratio to std::sort on the same input)\n\n";
        rows = {{"Shape", "n"}};
        for (const char* name : kSorts) {
            rows[0].push_back(name);
        }
        for (const auto& [shape, n] : order) {
            std::vector<std::string> row = {shape, std::to_string(n)};
            const CaseResult* base = Find(in, shape, n, "std::sort");
            for (const char* name : kSorts) {
                const CaseResult* c = Find(in, shape, n, name);
                if (c == nullptr) {
                    row.push_back("-");
                    continue;
                }
                const auto ratio = Ratio(c, base);
                // Without a std::sort result for this shape and size, the time stands alone.
                row.push_back(Format("%.2f", c->medianNs / n) +
                              (ratio ? Format(" (%.2f)", *ratio) : std::string()));
            }
            rows.push_back(row);
        }
        PrintTable(rows, out);
    }

    std::vector<Bar> bars;
    const CaseResult* qi = Find(in, "timing", timingN, "QiSort");
    const CaseResult* quick = Find(in, "timing", timingN, "QuickSort");
    const CaseResult* fill = Find(in, "timing", timingN, "fill");
    auto ratioBar = [&](const std::string& figure, std::optional<double> value, double limit,
                        bool percent) {
        Bar b{figure, "not measured", percent ? Format("<= %.0f%%", limit * 100) : Format("<= %.2f", limit),
              std::nullopt};
        if (value) {
            b.measured = percent ? Format("%.1f%%", *value * 100) : Format("%.3f", *value);
            // The unrounded value is compared, and equality passes: 1.0004 against 1.00 prints as
            // 1.000 yet fails.
            b.met = *value <= limit;
        }
        bars.push_back(b);
    };
    ratioBar("QiSort / std::sort (median)", Ratio(qi, stdTiming), 1.00, false);
    ratioBar("QiSort / QuickSort (median)", Ratio(qi, quick), 0.95, false);
    ratioBar("fill / QiSort (median)", Ratio(fill, qi), 0.10, true);
    for (const char* name : {"QuickSort", "QiSort"}) {
        // Worst of every timed sort and the separate probe.
        std::optional<uint64_t> heap;
        if (const CaseResult* c = Find(in, "timing", timingN, name)) {
            heap = c->maxHeapBytes;
        }
        const auto it = in.probes.find(name);
        if (it != in.probes.end() && it->second.ran) {
            heap = std::max(heap.value_or(0), it->second.heapBytes);
        }
        Bar b{std::string("heap bytes allocated during ") + name, "not measured", "0", std::nullopt};
        if (heap) {
            b.measured = Grouped(*heap);
            b.met = *heap == 0;
        }
        bars.push_back(b);
    }
    for (const char* name : {"QuickSort", "QiSort"}) {
        // No second buffer: anything near the data size would show here.
        const auto it = in.probes.find(name);
        Bar b{std::string("peak RSS growth of ") + name + " / data size", "not measured", "< 1%",
              std::nullopt};
        if (it != in.probes.end() && it->second.ran && it->second.peakKnown) {
            const double share = it->second.peakGrowthKiB * 1024.0 / in.timingBytes;
            b.measured = Format("%.2f%%", share * 100) + " (" + std::to_string(it->second.peakGrowthKiB) + " KiB)";
            // Strictly below, unlike the ratio bars; share is a fraction, so 0.0041 prints as
            // 0.41%.
            b.met = share < 0.01;
        }
        bars.push_back(b);
    }

    out << "### Bars (timing data)\n\n";
    rows = {{"Figure", "Measured", "Bar", "Result"}};
    bool allMet = true;
    for (const Bar& b : bars) {
        rows.push_back({b.figure, b.measured, b.bar, b.met ? (*b.met ? "PASS" : "FAIL") : "NOT MEASURED"});
        // An unmeasured bar counts as not met, so a partial run returns false.
        allMet = allMet && b.met.value_or(false);
    }
    PrintTable(rows, out);

    // Listing failures leaves the return value alone; it reflects the bars only.
    if (!in.failures.empty()) {
        out << "### Wrong results\n\n";
        for (const std::string& f : in.failures) {
            out << "- " << f << '\n';
        }
        out << '\n';
    }
    return allMet;
}
