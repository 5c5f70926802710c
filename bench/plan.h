// What the bench runs: the cases and, in each, the rows of the routine table.
#pragma once

#include <cstdint>
#include <vector>

#include "rounds.h"

struct SuitePlan {
    bool quick = false;    // smoke run: few rounds, small sizes
    bool windows = false;  // the Windows program: the timing data and the large shapes only
};

// Above this the quadratic routines skip ordered input.
constexpr int32_t ORDERED_MAX = 1 << 12;

// The program's cut-off and the sweep around it.
constexpr int32_t SWEEP_FIRST = 4;
constexpr int32_t SWEEP_LAST = 64;
constexpr int32_t SWEEP_STEP = 4;

// Our routines on the timing data: each family at the chosen level, with the
// plain level and every other level forced in turn.
std::vector<RoutineId> TimingRoutines();

std::vector<Case> BuildCases(const SuitePlan& plan);
