// Medians, paired ratios with bootstrap intervals, and verdicts on bars.
#pragma once

#include <cstdint>
#include <vector>

// A tiny deterministic generator for shuffles and resampling.
struct SplitMix {
    uint64_t state;
    uint64_t Next();
    uint32_t Below(uint32_t bound);
};

// Median over a copy.
double Median(std::vector<double> values);

struct RatioEstimate {
    bool known = false;
    double median = 0;  // of the per-round ratios
    double lo = 0;      // 95% bootstrap interval of that median
    double hi = 0;
};

// a[r] / b[r] over the rounds both ran.
RatioEstimate PairedRatio(const std::vector<double>& a, const std::vector<double>& b);

// Where the interval lies against an upper bar.
enum class Verdict { Pass, Fail, Inconclusive, NotMeasured };
Verdict Judge(const RatioEstimate& ratio, double bar);
const char* VerdictName(Verdict verdict);
