// The plots' tables, written from a run's records for bench/plots.gp.
#pragma once

#include <string>

#include "records.h"

// shape_NAME.dat (ns per element over log2 n against n), ratio_NAME.dat
// (ratios to std::sort with their intervals), qisort_quicksort.dat (QiSort /
// QuickSort over sizes), timing.dat and timing_bars.gp (ratios to
// std::sort on the timing data, native and under Wine, and their bars),
// cutoff.dat.
bool WritePlotData(const Report& report, const std::string& dir);
