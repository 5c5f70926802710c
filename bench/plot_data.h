// The plots' tables, written from a run's JSON for bench/plots.gp.
#pragma once

#include <string>

#include "json.h"

// shape_NAME.dat (ns per element over log2 n against n), ratio_NAME.dat
// (ratios to std::sort with their intervals), timing.dat and cutoff.dat.
bool WritePlotData(const Json& doc, const std::string& dir);
