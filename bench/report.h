// The Markdown summary and the console's lines, drawn from the records.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "records.h"

// The answer first: QiSort's share of QuickSort's time on the timing data,
// natively and under Wine, with the plain level beside it.
std::vector<std::string> Headline(const Report& report);
// The same for one program's run alone: where says which ("in this build").
std::vector<std::string> Headline(const Report& report, const std::string& where);

// One console row per routine of a finished case, each with its own time.
void PrintCaseRows(const CaseResult& c, std::ostream& out);

// The whole summary; a quick run's names what was checked and judges nothing.
void PrintSummary(const Report& report, std::ostream& out);
// The Windows program's own summary of its run.
void PrintRunSummary(const Run& run, std::ostream& out);
