// The pieces of the long gap's interpolation against plain sums and the dense Cholesky solve: the
// autocorrelation of two sides through the Fourier transform, and the recursions of Durbin and
// Levinson on symmetric Toeplitz systems narrower and wider than their band.

#include "detect/toeplitz_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "detect/least_squares.h"
#include "detect/two_sided_autocorrelation.h"
#include "support/seeded_random.h"

namespace {

std::vector<double> Noise(size_t size, uint64_t seed, double scale) {
    SeededRandom random(seed);
    std::vector<double> x(size);
    for (double& v : x) {
        v = scale * random.Normal();
    }
    return x;
}

// sum over n of x[n] x[n - k], plainly.
double Lagged(const std::vector<double>& x, size_t k) {
    double sum = 0;
    for (size_t n = k; n < x.size(); ++n) {
        sum += x[n] * x[n - k];
    }
    return sum;
}

// The dense Toeplitz matrix of size n with first row t, zero past its end.
std::vector<double> Dense(const std::vector<double>& t, size_t n) {
    std::vector<double> m(n * n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            const size_t d = i > j ? i - j : j - i;
            m[i * n + j] = d < t.size() ? t[d] : 0.0;
        }
    }
    return m;
}

TEST(ToeplitzSolve, TheTwoSidesAutocorrelationIsTheSumOfEachSidesOwn) {
    struct Case {
        size_t a;
        size_t b;
        size_t lags;
    };
    for (const Case c :
         {Case{300, 170, 50}, Case{170, 300, 169}, Case{64, 0, 63}, Case{5, 9, 20}}) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b) + " samples, " +
                     std::to_string(c.lags) + " lags");
        const std::vector<double> a = Noise(c.a, 3, 1000);
        const std::vector<double> b = Noise(c.b, 4, 3000);
        const std::vector<double> r =
            detect::TwoSidedAutocorrelation(a.data(), a.size(), b.data(), b.size(), c.lags);
        ASSERT_EQ(r.size(), c.lags + 1);
        for (size_t k = 0; k <= c.lags; ++k) {
            const double plain = Lagged(a, k) + Lagged(b, k);
            EXPECT_NEAR(r[k], plain, 1e-9 * (Lagged(a, 0) + Lagged(b, 0))) << "lag " << k;
        }
    }
}

TEST(ToeplitzSolve, DurbinAndLevinsonAgreeWithTheDenseSolve) {
    // A band from the autocorrelation of noise through a short filter: positive definite.
    for (const size_t band : {3, 40, 60}) {
        SCOPED_TRACE("band of " + std::to_string(band));
        const std::vector<double> x = Noise(400, 11, 1);
        std::vector<double> t(band + 1);
        for (size_t k = 0; k <= band; ++k) {
            t[k] = Lagged(x, k);
        }
        // Durbin: the Yule-Walker equations R a = -r of the order band.
        const std::vector<double> filter = detect::DurbinFilter(t);
        ASSERT_EQ(filter.size(), band + 1);
        EXPECT_EQ(filter[0], 1);
        std::vector<double> yuleWalker = Dense(t, band);
        std::vector<double> coefficients(t.begin() + 1, t.end());
        detect::SolveSymmetric(yuleWalker, coefficients, band);
        for (size_t k = 1; k <= band; ++k) {
            EXPECT_NEAR(filter[k], -coefficients[k - 1], 1e-9) << "coefficient " << k;
        }
        // Levinson: a system of 40 under the band, whether narrower or wider than it.
        const size_t n = 40;
        const std::vector<double> y = Noise(n, 12, 100);
        const std::vector<double> solved = detect::SolveToeplitz(t, y);
        std::vector<double> dense = Dense(t, n);
        std::vector<double> expected = y;
        detect::SolveSymmetric(dense, expected, n);
        ASSERT_EQ(solved.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(solved[i], expected[i], 1e-9 * std::abs(expected[i]) + 1e-12) << i;
        }
    }
}

}  // namespace
