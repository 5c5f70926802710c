// Numbers and tables as the summary and the console show them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "stats.h"

std::string Fixed(double value, int decimals);
// 2500000 -> "2,500,000".
std::string Grouped(double value);
// "0.883 [0.879, 0.885]", or "n/a".
std::string Interval(const RatioEstimate& e);
// A Markdown table padded so that it also reads well as plain text; the
// first row is the header.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out);
