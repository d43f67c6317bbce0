#pragma once
// Medians of the few values that the spread of a block is measured from.

#include <array>
#include <cstddef>

namespace detect {

using Eight = std::array<float, 8>;

// Sorts eight values by a network of 19 comparisons, each a min and a max, without branches.
void SortEight(Eight& values);

// The upper median (rank 8 counting from 0) of the sixteen values of two sorted runs of eight.
float UpperMedianOfSorted(const Eight& a, const Eight& b);

// The upper median (rank count / 2 counting from 0) of count values, which it reorders; count
// is at least 1.
float UpperMedian(float* values, size_t count);

}  // namespace detect
