// Test data and text for the commands: a seedable Park-Miller generator,
// decimal text for integers, and string appending. Platform-free; callers
// own every buffer.
#pragma once

#include <cstdint>

// Generator state before any seeding.
constexpr uint32_t INITIAL_SEED = 12345678u;

// The generator's last value; always in 1 .. 2^31 - 2 for a valid seed.
extern uint32_t RandomState;

// Seeds from 1 to 2^31 - 2 give the full-period sequence.
void SeedRandom(uint32_t value);

// Park-Miller minimal standard: x' = 16807 x mod (2^31 - 1), by Schrage's
// decomposition m = a q + r so that no product leaves 32 bits.
constexpr int32_t RANDOM_MULTIPLIER = 16807;
constexpr int32_t RANDOM_MODULUS = 2147483647;                       // 2^31 - 1
constexpr int32_t RANDOM_QUOTIENT = RANDOM_MODULUS / RANDOM_MULTIPLIER;   // 127773
constexpr int32_t RANDOM_REMAINDER = RANDOM_MODULUS % RANDOM_MULTIPLIER;  // 2836

// Next Park-Miller value reduced to [0, range); range must be at least 1.
// Defined here so a fill loop with a constant range divides by multiplying.
inline uint32_t Random(uint32_t range)
{
    const int32_t x = static_cast<int32_t>(RandomState);
    const int32_t hi = x / RANDOM_QUOTIENT;
    const int32_t lo = x % RANDOM_QUOTIENT;
    int32_t t = RANDOM_MULTIPLIER * lo - RANDOM_REMAINDER * hi;
    if (t <= 0) {
        t += RANDOM_MODULUS;
    }
    RandomState = static_cast<uint32_t>(t);
    return RandomState % range;
}

// Longest text IntToDecimal writes, NUL included ("-2147483648").
constexpr int32_t DECIMAL_TEXT_SIZE = 12;

// Writes value as decimal text with a leading '-' when negative; out needs
// DECIMAL_TEXT_SIZE bytes.
void IntToDecimal(int32_t value, char* out);

// Appends count NUL-terminated sources to dest and returns dest itself (not
// its new end). The caller guarantees the room.
char* AppendStrings(int32_t count, char* dest, ...);
