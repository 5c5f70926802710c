/*
 * Holds the process-wide generator state that SeedRandom replaces and Random advances.
 */
#include "support/support.h"

uint32_t RandomState = INITIAL_SEED;

void SeedRandom(uint32_t value)
{
    RandomState = value;
}
