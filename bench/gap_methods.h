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

// How the known samples of each side are weighted before their autocorrelation is taken: not at
// all, by a Hann window over each side, or by a window that rises over the side towards the gap
// and falls in its last eighth.
enum class Window { kRectangular, kHann, kNear };

// (b) with the autocorrelation method: each side weighted, the sides' autocorrelations summed,
// the model by the Levinson-Durbin recursion.
void WindowedLongModel(double* x, size_t length, size_t firstBad, size_t count, int order,
                       size_t context, Window window);

// The other channel y as a guide in two steps: y filtered by the least-squares filter of reach
// taps either side that best gives x around the gap; what that leaves of x interpolated over the
// gap by the windowed long model; the two added.
void GuidedResidual(double* x, const double* y, size_t length, size_t firstBad, size_t count,
                    int order, size_t context, Window window, int reach);

// One of the windowed long models.
struct Candidate {
    int order;
    size_t context;
    Window window;
};

// The mean of the candidates' estimates, or the estimate of the one that best fills gaps of the
// same length in the known samples just before and after the gap, out of the reach of its
// errors.
void Blended(double* x, size_t length, size_t firstBad, size_t count,
             const std::vector<Candidate>& candidates);
void Validated(double* x, size_t length, size_t firstBad, size_t count,
               const std::vector<Candidate>& candidates);

}  // namespace gapbench
