#pragma once
// The ways of filling a long gap that the gap interpolation benchmark weighs against each other:
// each replaces samples[firstBad .. firstBad + count) of one channel and reads nothing else of
// the buffer than its context.

#include <cstddef>
#include <vector>

namespace gapbench {

// How a model is fitted to the known samples on either side of the gap.
enum class Fit { kCovariance, kBurg, kAutocorrelation };

// The prediction error filter b (b[0] = 1) of order fitted to the stretches [from, to) of x.
struct Stretch {
    size_t from;
    size_t to;
};
std::vector<double> FitFilter(const double* x, const std::vector<Stretch>& stretches, int order,
                              Fit fit);

// Least-squares autoregressive interpolation under b, the gap's banded Toeplitz normal equations
// solved by the Levinson recursion, or by a banded Cholesky factorisation.
void SolveGapLevinson(double* x, size_t firstBad, size_t count, const std::vector<double>& b);
void SolveGapBanded(double* x, size_t firstBad, size_t count, const std::vector<double>& b);

// (b) the model fitted over context samples on either side, the gap solved under it.
void LongModel(double* x, size_t length, size_t firstBad, size_t count, int order, size_t context,
               Fit fit, bool banded = false);

// (c) Janssen, Veldhuis and Vries: starting from the long model's estimate, the model refitted by
// the autocorrelation method over the context and the gap's estimate, the gap solved again.
void Janssen(double* x, size_t length, size_t firstBad, size_t count, int order, size_t context,
             int iterations, Fit first);

// (d1) The model of each side run across the gap, forward from the left and backward from the
// right, the two predictions weighted by a raised cosine.
void TwoSidedExtrapolation(double* x, size_t length, size_t firstBad, size_t count, int order,
                           size_t context);

// (d2) Iterative reconstruction in the frequency domain: a frame around the gap, its spectrum
// kept to its strongest coefficients, a growing number of them, the known samples put back each
// time.
void SpectralInpainting(double* x, size_t length, size_t firstBad, size_t count, size_t frame,
                        int iterations);

}  // namespace gapbench
