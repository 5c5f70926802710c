// The two timing commands, for the suites that run both the same way.
#pragma once

#include <ostream>

#include "commands/commands.h"

struct TimingCase {
    const char* name;
    void (*run)();
    const char* caption;
    const char* result;   // the command's own result buffer
    const char* routine;  // the sort it must time
};

inline void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

inline const TimingCase TIMING_CASES[] = {
    {"TimeQuickSort", TimeQuickSort, "quicksort", QuickSortResult, "QuickSort"},
    {"TimeQiSort", TimeQiSort, "qisort", QiSortResult, "QiSort"},
};
