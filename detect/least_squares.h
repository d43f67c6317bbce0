#pragma once
// Least-squares pieces that the interpolations of a gap share: the solve of normal equations and
// the normal equations of a gap under a prediction error filter.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detect {

// The power of rounding to 16-bit integers, in squared sample units: a ridge under the normal
// equations of a fit, so that silence and pure tones still give a model.
constexpr double kQuantisationPower = 1.0 / 12;
// And a relative one, which keeps them well conditioned however loud the context.
constexpr double kRelativeRidge = 1e-9;

// Solves the symmetric positive definite system m x = rhs in place (rhs becomes x) by the
// Cholesky factorisation of m (size n, row-major, overwritten by its factor). A pivot that is
// not positive is taken as the ridge alone, so that the solve always ends.
void SolveSymmetric(std::vector<double>& m, std::vector<double>& rhs, size_t n);

// Adds to c (order + 1 squared, row-major) the covariance c(i, j) = sum of x[n - i] x[n - j]
// over n in [from + order, to); nothing where the stretch holds no more than order samples.
void AddCovariance(const double* x, int64_t from, int64_t to, int order, std::vector<double>& c);

// The normal equations for the samples [gapFirst, gapEnd) that minimise the sum of squared
// errors of the prediction error filter b (b[0] = 1) over every error they enter, the known
// samples within the filter's length moved to the right-hand side. Every error's terms must lie
// in samples: gapFirst >= order and gapEnd + order <= the samples' length.
struct GapEquations {
    std::vector<double> normal;  // count by count, row-major
    std::vector<double> rhs;
};
GapEquations GapNormalEquations(const double* samples, int64_t gapFirst, int64_t gapEnd,
                                const std::vector<double>& b);

}  // namespace detect
