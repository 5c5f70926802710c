/*
 * Formats numbers, ratio estimates and Markdown tables; Grouped and Interval build on Fixed for
 * their digits.
 */
#include "format.h"

#include <algorithm>
#include <cstdio>

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Grouped(double value)
{
    const std::string digits = Fixed(value, 0);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes where a multiple of three digits remains, but not straight after a minus
        // sign: -123456 gives -123,456.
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
    return Fixed(e.median, 3) + " [" + Fixed(e.lo, 3) + ", " + Fixed(e.hi, 3) + "]";
}

void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out)
{
    if (rows.empty()) {
        return;
    }
    std::vector<size_t> width;
    for (const auto& row : rows) {
        // The max keeps a shorter row from dropping columns already measured; new columns start at
        // width 3.
        width.resize(std::max(width.size(), row.size()), 3);
        for (size_t c = 0; c < row.size(); ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    auto line = [&](const std::vector<std::string>& row) {
        out << '|';
        for (size_t c = 0; c < width.size(); ++c) {
            // Short rows are filled up with empty cells, so the bars still line up.
            const std::string cell = c < row.size() ? row[c] : "";
            out << ' ' << cell << std::string(width[c] - cell.size(), ' ') << " |";
        }
        out << '\n';
    };
    line(rows.front());
    out << '|';
    for (size_t w : width) {
        // Two extra dashes cover the spaces around each cell.
        out << std::string(w + 2, '-') << '|';
    }
    out << '\n';
    for (size_t r = 1; r < rows.size(); ++r) {
        line(rows[r]);
    }
    out << '\n';
}
