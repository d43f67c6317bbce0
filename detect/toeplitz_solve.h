#pragma once
// Symmetric Toeplitz systems solved in time that grows with the square of their size, by the
// recursions of Levinson and Durbin: the normal equations of an autoregressive model and those of
// a gap under it.

#include <cstddef>
#include <utility>
#include <vector>

namespace detect {

// The prediction error filter b (b[0] = 1, order + 1 coefficients) whose predictions best fit a
// signal of autocorrelation r[0 .. order] (the Yule-Walker equations), by Durbin's recursion. A
// reflection that the autocorrelation cannot give (its error power not positive) ends the
// recursion, the remaining coefficients zero.
std::vector<double> DurbinFilter(const std::vector<double>& r);
// The filters of two autocorrelations, each the same to the bit as DurbinFilter's; where they are
// of one order, the two recursions run side by side in little more time than one.
std::pair<std::vector<double>, std::vector<double>> DurbinFilters(const std::vector<double>& r,
                                                                  const std::vector<double>& s);

// Solves T x = y, where T is the symmetric Toeplitz matrix of size y.size() whose first row is
// t[0 .. t.size()) and zero beyond it (t[0] > 0, T positive definite), by Levinson's recursion.
std::vector<double> SolveToeplitz(const std::vector<double>& t, const std::vector<double>& y);

// The right-hand sides of the normal equations of a gap, samples [firstBad, firstBad + count),
// whose matrix is the symmetric Toeplitz band t (the autocorrelation of an error filter of order
// t.size() - 1): for each gap sample u, minus the sum of t[|n - u|] samples[n] over the known n
// within the order of u, in the order of n. samples must reach the order past the gap.
std::vector<double> BandRightHandSides(const std::vector<double>& t, const double* samples,
                                       size_t firstBad, size_t count);

}  // namespace detect
