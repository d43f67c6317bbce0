// The least-squares pieces that the finder and the mending spend their time in run several sums
// side by side, but each sum in its plain order: every value the same to the bit as the plain
// loops below give it, so that a mended copy stays the same byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/least_squares.h"
#include "detect/long_gap_interpolation.h"
#include "detect/toeplitz_solve.h"
#include "detect/two_sided_autocorrelation.h"
#include "support/seeded_random.h"

namespace {

// The seed alone sets the generator here, so the cases pass different seeds to get signals that
// differ.
std::vector<double> Noise(size_t size, uint64_t seed, double scale = 1000) {
    SeededRandom random(seed);
    std::vector<double> x(size);
    for (double& v : x) {
        v = scale * random.Normal();
    }
    return x;
}

// A resonance, so that a model of it is sharp and its recursion long.
std::vector<double> Tone(size_t size, uint64_t seed) {
    // The noise under the sinusoids keeps the recursion going: two pure sinusoids are predicted
    // exactly by a filter of order 4, which would leave nothing but rounding error after that.
    std::vector<double> x = Noise(size, seed, 30);
    for (size_t n = 0; n < size; ++n) {
        x[n] += 8000 * std::sin(0.05 * static_cast<double>(n)) +
                3000 * std::sin(0.31 * static_cast<double>(n) + 1);
    }
    return x;
}

// Levinson-Durbin recursion from lags r[0] to r[order], giving the filter with a[0] = 1 whose
// output is the prediction error. r must hold at least one lag, since its size less one is taken
// unsigned. Orders not reached keep coefficient 0, so the result has r.size() entries however
// early the loop ends.
std::vector<double> PlainDurbin(const std::vector<double>& r) {
    const size_t order = r.size() - 1;
    std::vector<double> a(order + 1, 0.0);
    a[0] = 1;
    double error = r[0];
    // The test on error guards the division below. With all lags 5, order 1 gives k = -1 and error
    // = 5 * (1 - 1) = 0, so the loop stops with a = 1, -1, 0, 0 and so on.
    for (size_t m = 1; m <= order && error > 0; ++m) {
        double acc = r[m];
        for (size_t i = 1; i < m; ++i) {
            acc += a[i] * r[m - i];
        }
        const double k = -acc / error;
        // Each new a[i] needs the previous order's a[m - i]. Updating in place without this copy
        // would feed already changed coefficients into the second half.
        const std::vector<double> old = a;
        for (size_t i = 1; i < m; ++i) {
            a[i] = old[i] + k * old[m - i];
        }
        a[m] = k;
        error *= 1 - k * k;
    }
    return a;
}

// Solves m x = rhs for a symmetric, row-major m by factoring it into L times its transpose. L
// overwrites the lower triangle, the entries above the diagonal keep their input values, and rhs
// becomes the solution.
void PlainCholesky(std::vector<double>& m, std::vector<double>& rhs, size_t n) {
    for (size_t j = 0; j < n; ++j) {
        double diagonal = m[j * n + j];
        for (size_t k = 0; k < j; ++k) {
            diagonal -= m[j * n + k] * m[j * n + k];
        }
        // A diagonal that is zero, negative or NaN gets pivot 1, so neither the root nor the
        // divisions by it can fail.
        const double pivot = diagonal > 0 ? std::sqrt(diagonal) : 1.0;
        m[j * n + j] = pivot;
        for (size_t i = j + 1; i < n; ++i) {
            double value = m[i * n + j];
            for (size_t k = 0; k < j; ++k) {
                // Products leave the value one at a time, in rising k. Summing them first and
                // subtracting once would round differently and break the exact comparison.
                value -= m[i * n + k] * m[j * n + k];
            }
            m[i * n + j] = value / pivot;
        }
    }
    // Forward substitution with L: rhs[k] for k < i is already solved when row i uses it.
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < i; ++k) {
            rhs[i] -= m[i * n + k] * rhs[k];
        }
        rhs[i] /= m[i * n + i];
    }
    // Back substitution with the transpose of L, hence the swapped index m[k * n + i]. The
    // condition tests i before lowering it, so the body sees n - 1 down to 0 and the unsigned
    // index never wraps inside it.
    for (size_t i = n; i-- > 0;) {
        for (size_t k = i + 1; k < n; ++k) {
            rhs[i] -= m[k * n + i] * rhs[k];
        }
        rhs[i] /= m[i * n + i];
    }
}

// The transform of re + i im by radix-2 decimation in time, its twiddles made for its own size.
void PlainTransform(std::vector<double>& re, std::vector<double>& im) {
    // n must be a power of two and im as long as re. The result is not scaled by 1 / n.
    const size_t n = re.size();
    // Puts the samples in bit-reversed order; j counts up from the top bit down. For n = 8, i = 1,
    // 2, 3, 4 give j = 4, 2, 6, 1. Swapping only where i < j moves each pair once: 1 and 4 change
    // places at i = 1 and are left alone at i = 4.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t half = 1; half < n; half <<= 1) {
        for (size_t start = 0; start < n; start += 2 * half) {
            for (size_t j = 0; j < half; ++j) {
                // For n = 8, half = 2, j = 1 this is 2 pi * 2 / 8, a quarter turn. The factor n /
                // (2 * half) is a power of two and cancels without rounding, so the angle has the
                // same bits whatever n is.
                const double angle = 2 * 3.141592653589793 *
                                     static_cast<double>(j * (n / (2 * half))) /
                                     static_cast<double>(n);
                const double wr = std::cos(angle);
                const double wi = -std::sin(angle);
                const size_t p = start + j;
                const size_t q = p + half;
                const double vr = re[q] * wr - im[q] * wi;
                const double vi = re[q] * wi + im[q] * wr;
                // The q half is written first because it still needs the old value at p.
                re[q] = re[p] - vr;
                im[q] = im[p] - vi;
                re[p] += vr;
                im[p] += vi;
            }
        }
    }
}

// Adds the autocorrelations of a and b for lags 0 to lags, without products between the two. Both
// go through one transform, a as the real part and b as the imaginary part.
std::vector<double> PlainTwoSided(const std::vector<double>& a, const std::vector<double>& b,
                                  size_t lags) {
    size_t n = 2;
    // Zero padding keeps the circular correlation from wrapping into the wanted lags. Lengths 300
    // and 170 with 50 lags need 351, so n becomes 512.
    while (n < std::max(a.size(), b.size()) + lags + 1) {
        n <<= 1;
    }
    std::vector<double> re(n, 0.0);
    std::vector<double> im(n, 0.0);
    std::copy(a.begin(), a.end(), re.begin());
    std::copy(b.begin(), b.end(), im.begin());
    PlainTransform(re, im);
    std::vector<double> power(n);
    for (size_t k = 0; k < n; ++k) {
        // m is the mirrored frequency, with 0 mapped to itself. Averaging the power at k and m
        // cancels the cross terms of a and b and leaves the sum of their power spectra.
        const size_t m = (n - k) % n;
        power[k] = (re[k] * re[k] + im[k] * im[k] + re[m] * re[m] + im[m] * im[m]) / 2;
    }
    // The power spectrum is real and even, so a second forward transform serves as the inverse,
    // once divided by n.
    std::vector<double> zero(n, 0.0);
    PlainTransform(power, zero);
    std::vector<double> r(lags + 1);
    for (size_t k = 0; k <= lags; ++k) {
        r[k] = power[k] / static_cast<double>(n);
    }
    return r;
}

std::vector<double> AutocorrelationOf(const std::vector<double>& x, size_t lags) {
    std::vector<double> r = detect::TwoSidedAutocorrelation(
        x.data(), x.size() / 2, x.data() + x.size() / 2, x.size() - x.size() / 2, lags);
    // Lifting lag 0 slightly acts like a trace of white noise, which helps keep the prediction
    // error above zero through the high orders.
    r[0] *= 1 + 1e-9;
    return r;
}

TEST(SummationOrder, DurbinsRecursionAloneAndSideBySide) {
    // A constant signal is predicted exactly at the first order: its recursion ends there.
    const std::vector<double> constant(41, 5.0);
    struct Case {
        std::string name;
        std::vector<double> r;
        std::vector<double> s;
    };
    for (const Case& c : std::vector<Case>{
             {"one order, both to the end", AutocorrelationOf(Tone(3000, 1), 700),
              AutocorrelationOf(Noise(3000, 2), 700)},
             {"one ends at once", constant, AutocorrelationOf(Tone(200, 3), 40)},
             {"orders apart", AutocorrelationOf(Noise(500, 4), 9),
              AutocorrelationOf(Tone(500, 5), 130)},
             {"order one", AutocorrelationOf(Noise(50, 6), 1), AutocorrelationOf(Tone(50, 7), 1)},
         }) {
        SCOPED_TRACE(c.name);
        // Vectors are compared by size and then element by element with ==, so there is no
        // tolerance for rounding.
        EXPECT_EQ(detect::DurbinFilter(c.r), PlainDurbin(c.r));
        EXPECT_EQ(detect::DurbinFilter(c.s), PlainDurbin(c.s));
        const auto [r, s] = detect::DurbinFilters(c.r, c.s);
        EXPECT_EQ(r, PlainDurbin(c.r));
        EXPECT_EQ(s, PlainDurbin(c.s));
    }
}

TEST(SummationOrder, TheCholeskySolveOfAnySize) {
    for (const size_t n : {1, 2, 3, 4, 5, 7, 9, 64, 113}) {
        SCOPED_TRACE(std::to_string(n) + " unknowns");
        // A covariance matrix of noise: symmetric positive definite.
        const std::vector<double> x = Noise(n + 3 * n + 20, n);
        std::vector<double> m(n * n);
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                // More products than unknowns, 3n + 20 against n, give the matrix full rank. The
                // highest index read is 4n + 18, within the 4n + 20 samples of x.
                for (size_t t = 0; t < 3 * n + 20; ++t) {
                    m[i * n + j] += x[t + i] * x[t + j];
                }
            }
        }
        std::vector<double> rhs = Noise(n, 100 + n);
        // The solver works in place, so the plain version needs its own copies of the inputs.
        std::vector<double> plainM = m;
        std::vector<double> plainRhs = rhs;
        detect::SolveSymmetric(m, rhs, n);
        PlainCholesky(plainM, plainRhs, n);
        // The factor left in m is compared too, along with whatever stands above its diagonal.
        EXPECT_EQ(m, plainM);
        EXPECT_EQ(rhs, plainRhs);
    }
}

TEST(SummationOrder, CovarianceAndExcitationOfEveryOrder) {
    const std::vector<double> x = Tone(900, 11);
    for (const int order : {0, 1, 7, 8, 9, 16, 23, 64, 96}) {
        SCOPED_TRACE("order " + std::to_string(order));
        const auto size = static_cast<size_t>(order) + 1;
        // Starting from 1.5 rather than 0 shows that the covariance is added to what c holds, over
        // nine calls in a row.
        std::vector<double> c(size * size, 1.5);
        std::vector<double> plain = c;
        // Stretches of every length past the order that the sums side by side leave over.
        for (int64_t extra = 1; extra <= 9; ++extra) {
            // A stretch of order + extra samples gives exactly extra products per sum, because n
            // starts order samples in. For order 8 and extra 2 it is samples 6 to 15, with n = 14
            // and 15.
            const int64_t from = 3 * extra;
            const int64_t to = from + order + extra;
            detect::AddCovariance(x.data(), from, to, order, c);
            for (size_t i = 0; i < size; ++i) {
                for (size_t j = 0; j < size; ++j) {
                    double sum = 0;
                    for (int64_t n = from + order; n < to; ++n) {
                        sum += x[n - static_cast<int64_t>(i)] * x[n - static_cast<int64_t>(j)];
                    }
                    // The plain sum of the first row; the rest runs along the diagonals as ever.
                    if (i == 0 || j == 0) {
                        plain[i * size + j] += sum;
                    }
                }
            }
        }
        for (size_t k = 0; k < size; ++k) {
            EXPECT_EQ(c[k], plain[k]) << "lag " << k;
            EXPECT_EQ(c[k * size], plain[k * size]) << "lag " << k;
        }

        const std::vector<double> b = Noise(size, 20 + size, 0.3);
        // Moving the second stretch's start by one each time varies its number of equations
        // through every remainder modulo 4.
        for (const int64_t gapEnd : {300, 301, 302, 303}) {
            // One running sum goes through both stretches in turn; a subtotal for each would round
            // differently.
            double energy = 0;
            int64_t equations = 0;
            for (const auto& [from, to] : {std::pair<int64_t, int64_t>{100, 290},
                                           std::pair<int64_t, int64_t>{gapEnd, 777}}) {
                // Starting order samples in keeps the filter within its own stretch, so it never
                // reads the gap from 290 to gapEnd.
                for (int64_t n = from + order; n < to; ++n) {
                    double error = 0;
                    for (int64_t k = 0; k <= order; ++k) {
                        error += b[static_cast<size_t>(k)] * x[n - k];
                    }
                    energy += error * error;
                    ++equations;
                }
            }
            EXPECT_EQ(detect::ExcitationPower(x.data(), 100, 290, gapEnd, 777, b),
                      equations > 0 ? energy / static_cast<double>(equations) : 0.0);
        }
    }
}

TEST(SummationOrder, TheTransformOfEverySizeAndTheBandsRightHandSides) {
    struct Case {
        size_t a;
        size_t b;
        size_t lags;
    };
    // Sizes 4 to 16384: the last past the twiddles that all transforms share.
    for (const Case c :
         {Case{1, 1, 1}, Case{300, 170, 50}, Case{3000, 3000, 1500}, Case{9000, 100, 20}}) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b) + " samples");
        const std::vector<double> a = Noise(c.a, 31);
        const std::vector<double> b = Noise(c.b, 32);
        EXPECT_EQ(detect::TwoSidedAutocorrelation(a.data(), a.size(), b.data(), b.size(), c.lags),
                  PlainTwoSided(a, b, c.lags));
    }

    const std::vector<double> samples = Tone(400, 33);
    for (const size_t order : {3, 40}) {
        const std::vector<double> t = Noise(order + 1, 34 + order);
        for (const size_t count : {1, 4, 5, 7, 8, 11, 60}) {
            SCOPED_TRACE("order " + std::to_string(order) + ", " + std::to_string(count) +
                         " missing");
            const size_t firstBad = 150;
            // Row i is minus the sum of t at the distance times each known sample within order of
            // missing sample u. Order 3 with 60 missing leaves rows 3 to 56 without a known sample
            // in reach, so they are zero.
            std::vector<double> plain(count);
            for (size_t i = 0; i < count; ++i) {
                const size_t u = firstBad + i;
                for (size_t n = u - std::min(u, order); n <= u + order; ++n) {
                    if (n < firstBad || n >= firstBad + count) {
                        plain[i] += t[n > u ? n - u : u - n] * samples[n];
                    }
                }
                // The known samples' terms move to the other side of the equations, hence the
                // sign.
                plain[i] = -plain[i];
            }
            EXPECT_EQ(detect::BandRightHandSides(t, samples.data(), firstBad, count), plain);
        }
    }
}

TEST(SummationOrder, TwoLongGapsTogetherAreEachOnesOwn) {
    struct Case {
        std::string name;
        size_t length;
        size_t oneFirst;
        size_t otherFirst;
        size_t count;
        size_t otherCount;
    };
    for (const Case& c : std::vector<Case>{
             {"one model", 6000, 3000, 3000, 40, 40},
             {"one context cut short", 6000, 3000, 500, 40, 40},
             {"one a straight line", 6000, 3000, 1, 40, 40},
             {"one empty", 6000, 3000, 3000, 40, 0},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<double> one = Tone(c.length, 41);
        std::vector<double> other = Noise(c.length, 42);
        // Interpolation writes into the signal, so the separate runs need copies taken before the
        // joint one.
        std::vector<double> oneAlone = one;
        std::vector<double> otherAlone = other;
        // The model is chosen once, for 40 samples, and shared by the joint and the separate
        // calls, the empty gap's included.
        const detect::LongGapModel model = detect::LongGapModelFor(40);
        detect::InterpolateLongGaps(
            detect::GapIn{one.data(), c.length, c.oneFirst, c.count},
            detect::GapIn{other.data(), c.length, c.otherFirst, c.otherCount}, model);
        detect::InterpolateLongGap(oneAlone.data(), c.length, c.oneFirst, c.count, model);
        detect::InterpolateLongGap(otherAlone.data(), c.length, c.otherFirst, c.otherCount, model);
        // Whole signals are compared, so a write outside either gap would show as well.
        EXPECT_EQ(one, oneAlone);
        EXPECT_EQ(other, otherAlone);
    }
}

}  // namespace
