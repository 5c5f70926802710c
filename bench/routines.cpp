#include "routines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <boost/sort/pdqsort/pdqsort.hpp>

#include "sort/sort.h"

namespace {

void RunQuickSort(int32_t* values, int32_t n)
{
    QuickSort(values, 0, n);
}

void RunQiSort(int32_t* values, int32_t n)
{
    QiSort(values, 0, n);
}

void RunStdSort(int32_t* values, int32_t n)
{
    std::sort(values, values + n);
}

void RunPdqsort(int32_t* values, int32_t n)
{
    boost::sort::pdqsort(values, values + n);
}

int CompareInt32(const void* a, const void* b)
{
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return (x > y) - (x < y);
}

void RunQsort(int32_t* values, int32_t n)
{
    std::qsort(values, static_cast<size_t>(n), sizeof(int32_t), CompareInt32);
}

uint64_t Mix(uint64_t x)
{
    // splitmix64's finalizer: a lost or doubled value moves the sum.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

const std::vector<Routine>& Routines()
{
    static const std::vector<Routine> routines = {
        {"QuickSort", RunQuickSort, true},
        {"QiSort", RunQiSort, true},
        {"std::sort", RunStdSort, false},
        {"pdqsort", RunPdqsort, false},
        {"qsort", RunQsort, false},
    };
    return routines;
}

const Routine* FindRoutine(const char* name)
{
    for (const Routine& r : Routines()) {
        if (std::strcmp(r.name, name) == 0) {
            return &r;
        }
    }
    return nullptr;
}

uint64_t Fingerprint(const int32_t* values, int32_t n)
{
    uint64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) {
        sum += Mix(static_cast<uint32_t>(values[k]));
    }
    return sum;
}
