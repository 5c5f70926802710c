#include "support/support.h"

namespace {
// Park-Miller minimal standard: x' = 16807 x mod (2^31 - 1), by Schrage's
// decomposition m = a q + r so that no product leaves 32 bits.
constexpr int32_t MULTIPLIER = 16807;
constexpr int32_t MODULUS = 2147483647;            // 2^31 - 1
constexpr int32_t QUOTIENT = MODULUS / MULTIPLIER;   // 127773
constexpr int32_t REMAINDER = MODULUS % MULTIPLIER;  // 2836
}  // namespace

uint32_t RandomState = INITIAL_SEED;

void SeedRandom(uint32_t value)
{
    RandomState = value;
}

uint32_t Random(uint32_t range)
{
    const int32_t x = static_cast<int32_t>(RandomState);
    const int32_t hi = x / QUOTIENT;
    const int32_t lo = x % QUOTIENT;
    int32_t t = MULTIPLIER * lo - REMAINDER * hi;
    if (t <= 0) {
        t += MODULUS;
    }
    RandomState = static_cast<uint32_t>(t);
    return RandomState % range;
}
