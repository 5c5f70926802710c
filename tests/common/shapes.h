// Named input shapes shared by the tests and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

enum class Shape {
    Shuffled,     // uniform over the whole int32 range
    FewDistinct,  // eight distinct values
    AllEqual,
    Ascending,
    Descending,
    PipeOrgan,    // ascending then descending
    SortedSwapped,  // ascending, then random pairs exchanged: 1% of the elements moved
};

const char* ShapeName(Shape shape);

// n values of the given shape; the same seed gives the same values.
std::vector<int32_t> MakeShape(Shape shape, int32_t n, uint32_t seed);

// Shapes the last-element-pivot quicksorts take at any size; the ordered
// ones are kept small, since ascending and descending input costs n^2 and
// nests the recursion n deep.
inline bool IsBenignForQuickSort(Shape shape)
{
    return shape == Shape::Shuffled || shape == Shape::FewDistinct || shape == Shape::AllEqual;
}
