/*
 * Supplies the bench's repeatable random numbers and the statistics that turn paired times into
 * verdicts. PairedRatio divides round by round, resamples those ratios with SplitMix and takes
 * Median of each resample; Judge then compares the resulting interval with a bar.
 */
#include "stats.h"

#include <algorithm>

uint64_t SplitMix::Next()
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint32_t SplitMix::Below(uint32_t bound)
{
    // Scales the top 32 bits into 0 to bound - 1 without a division: top bits 0x80000000 and bound
    // 10 give 5. The product fits in 64 bits.
    return static_cast<uint32_t>((Next() >> 32) * bound >> 32);
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

RatioEstimate PairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    RatioEstimate e;
    std::vector<double> ratios;
    for (size_t r = 0; r < a.size() && r < b.size(); ++r) {
        // A zero time cannot be divided by, so that round is dropped for both routines.
        if (b[r] > 0) {
            ratios.push_back(a[r] / b[r]);
        }
    }
    if (ratios.empty()) {
        return e;
    }
    e.known = true;
    e.median = Median(ratios);
    // Percentile bootstrap over rounds, with a fixed seed so that the same
    // times give the same interval.
    constexpr int RESAMPLES = 2000;
    SplitMix rng{0xb0075ull};
    std::vector<double> medians(RESAMPLES);
    std::vector<double> sample(ratios.size());
    for (double& m : medians) {
        for (double& s : sample) {
            s = ratios[rng.Below(static_cast<uint32_t>(ratios.size()))];
        }
        m = Median(sample);
    }
    std::sort(medians.begin(), medians.end());
    // Of 2000 sorted medians this takes indices 50 and 1949, leaving 50 outside at each end.
    e.lo = medians[static_cast<size_t>(RESAMPLES * 0.025)];
    e.hi = medians[static_cast<size_t>(RESAMPLES * 0.975) - 1];
    return e;
}

Verdict Judge(const RatioEstimate& ratio, double bar)
{
    if (!ratio.known) {
        return Verdict::NotMeasured;
    }
    // An interval that ends exactly on the bar passes.
    if (ratio.hi <= bar) {
        return Verdict::Pass;
    }
    if (ratio.lo > bar) {
        return Verdict::Fail;
    }
    return Verdict::Inconclusive;
}

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass: return "PASS";
    case Verdict::Fail: return "FAIL";
    case Verdict::Inconclusive: return "inconclusive";
    case Verdict::NotMeasured: return "NOT MEASURED";
    }
    return "?";
}
