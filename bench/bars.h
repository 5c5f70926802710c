// The bars a run is judged by, and the verdict of --check.
#pragma once

#include <vector>

#include "records.h"

// The bars over the native run with the Windows one beside it: those of the
// block scans until the exact Partition replaces them (QISORT_EXACT_PARTITION),
// then that Partition's, some of them against the landed block-scan form.
std::vector<Bar> Bars(const Run& native, const std::optional<Run>& wine);
// Every bar PASS (and there are bars).
bool AllPass(const std::vector<Bar>& bars);
