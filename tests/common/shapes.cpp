/*
 * Builds test input from a shape, a length and a seed, and names each shape for printing. Every
 * call seeds its own generator, so no state carries over; the ordered and equal shapes never draw
 * from it.
 */
#include "shapes.h"

#include <algorithm>
#include <random>
#include <utility>

const char* ShapeName(Shape shape)
{
    switch (shape) {
    case Shape::Shuffled: return "Shuffled";
    case Shape::FewDistinct: return "FewDistinct";
    case Shape::AllEqual: return "AllEqual";
    case Shape::Ascending: return "Ascending";
    case Shape::Descending: return "Descending";
    case Shape::PipeOrgan: return "PipeOrgan";
    case Shape::SortedSwapped: return "SortedSwapped";
    }
    return "?";
}

std::vector<int32_t> MakeShape(Shape shape, int32_t n, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::vector<int32_t> values(static_cast<size_t>(n));
    switch (shape) {
    case Shape::Shuffled: {
        std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
        for (auto& v : values) v = any(engine);
        break;
    }
    case Shape::FewDistinct: {
        std::uniform_int_distribution<int32_t> eight(0, 7);
        // Draws 0 to 7 become -3500, -2500 and so on to 3500: both signs, never zero.
        for (auto& v : values) v = eight(engine) * 1000 - 3500;
        break;
    }
    case Shape::AllEqual:
        for (auto& v : values) v = 42;
        break;
    case Shape::Ascending:
        for (int32_t k = 0; k < n; ++k) values[static_cast<size_t>(k)] = k - n / 2;
        break;
    case Shape::Descending:
        for (int32_t k = 0; k < n; ++k) values[static_cast<size_t>(k)] = n / 2 - k;
        break;
    case Shape::PipeOrgan:
        // The peak is at index n / 2: n = 6 gives 0 1 2 3 2 1.
        for (int32_t k = 0; k < n; ++k) values[static_cast<size_t>(k)] = k < n / 2 ? k : n - k;
        break;
    case Shape::SortedSwapped: {
        for (int32_t k = 0; k < n; ++k) values[static_cast<size_t>(k)] = k - n / 2;
        // With n = 0 the range below would be 0 to -1, which the distribution does not allow.
        if (n < 2) break;
        std::uniform_int_distribution<int32_t> at(0, n - 1);
        // Each pair moves two elements, so n = 1000 gives 5 swaps; below 400 there is one.
        for (int32_t pair = 0; pair < std::max(1, n / 200); ++pair) {
            std::swap(values[static_cast<size_t>(at(engine))], values[static_cast<size_t>(at(engine))]);
        }
        break;
    }
    }
    return values;
}
