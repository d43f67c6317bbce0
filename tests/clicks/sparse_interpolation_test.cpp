// The interpolation of scattered missing samples: exact on music its filter predicts exactly, and
// the same estimate as the interpolation of a gap where the missing samples are one gap.

#include "detect/sparse_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "detect/least_squares.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(SparseInterpolation, RestoresWhatTheFilterPredicts) {
    // A sinusoid is predicted without error by b = (1, -2 cos w, 1); crackle-like losses of one
    // to four samples a few apart, and a long gap, come back to within rounding.
    const double w = 2 * kPi * 440 / 44100;
    const std::vector<double> b = {1, -2 * std::cos(w), 1};
    std::vector<double> truth(400);
    for (size_t n = 0; n < truth.size(); ++n) {
        truth[n] = 10000 * std::sin(w * static_cast<double>(n) + 0.3);
    }
    std::vector<char> missing(truth.size(), 0);
    for (size_t n : {20, 21, 30, 41, 42, 43, 44, 60, 64, 65}) {
        missing[n] = 1;
    }
    for (size_t n = 200; n < 300; ++n) {
        missing[n] = 1;
    }
    std::vector<double> x = truth;
    for (size_t n = 0; n < x.size(); ++n) {
        x[n] = missing[n] ? 0.0 : x[n];
    }
    detect::InterpolateMissing(x, missing, b);
    for (size_t n = 0; n < x.size(); ++n) {
        EXPECT_NEAR(x[n], truth[n], 1e-6) << "sample " << n;
    }
}

TEST(SparseInterpolation, IsTheGapsLeastSquaresWhereTheMissingSamplesAreOneGap) {
    SeededRandom random(3);
    std::vector<double> x(300);
    for (size_t n = 2; n < x.size(); ++n) {
        x[n] = 1.6 * x[n - 1] - 0.8 * x[n - 2] + 100 * random.Normal();
    }
    const std::vector<double> b = {1, -1.5, 0.7, 0.05, -0.02};
    constexpr int64_t kFirst = 120;
    constexpr int64_t kEnd = 170;
    detect::GapEquations equations = detect::GapNormalEquations(x.data(), kFirst, kEnd, b);
    detect::SolveSymmetric(equations.normal, equations.rhs, kEnd - kFirst);
    std::vector<char> missing(x.size(), 0);
    std::fill(missing.begin() + kFirst, missing.begin() + kEnd, 1);
    std::vector<double> y = x;
    detect::InterpolateMissing(y, missing, b);
    for (int64_t n = kFirst; n < kEnd; ++n) {
        EXPECT_NEAR(y[n], equations.rhs[n - kFirst], 1e-6) << "sample " << n;
    }
}

}  // namespace
