// The bars a run is judged by, and the verdict of --check.
#pragma once

#include <vector>

#include "records.h"

// The bars over the native run with the Windows one beside it. Until the
// landed block-scan form is kept in bench/landed, the bars are those of that
// form itself; with it, those of the exact Partition that replaced it.
std::vector<Bar> Bars(const Run& native, const std::optional<Run>& wine);
// Every bar PASS (and there are bars).
bool AllPass(const std::vector<Bar>& bars);
