// The sorts under test behind one signature, and the inputs they get.
#pragma once

#include <cstdint>
#include <vector>

using SortFn = void (*)(int32_t* values, int32_t n);

struct Routine {
    const char* name;
    SortFn sort;
    // Last-element pivot: ordered input costs n^2 time and n stack frames.
    bool quadraticOnOrdered;
};

const std::vector<Routine>& Routines();
const Routine* FindRoutine(const char* name);

// Order-independent digest of the values, to see that a sort kept them.
uint64_t Fingerprint(const int32_t* values, int32_t n);
