/*
 * Fills a gap in a channel by linear prediction in several variants, and by one spectral method,
 * writing nothing outside the gap. The usual path picks known stretches on both sides, fits an
 * error filter b with b[0] = 1 to them, and solves for the gap samples that make the filter's
 * squared output least. The filter's correlation gives a Toeplitz matrix, and the known neighbours
 * give its right-hand side. No state is kept between calls.
 */
#include "gap_methods.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numeric>
#include <tuple>

#include "detect/least_squares.h"

namespace gapbench {

namespace {

constexpr double kPi = 3.141592653589793;

// Least squares over forward and backward prediction together: the backward equations are the same
// table c read at p - i and p - j. Stretches are added one by one, so no product reaches across
// the gap.
std::vector<double> CovarianceFilter(const double* x, const std::vector<Stretch>& stretches,
                                     int order) {
    const auto p = static_cast<size_t>(order);
    const size_t size = p + 1;
    std::vector<double> c(size * size, 0.0);
    size_t equations = 0;
    for (const Stretch& s : stretches) {
        detect::AddCovariance(x, static_cast<int64_t>(s.from), static_cast<int64_t>(s.to), order,
                              c);
        // The first p samples of a stretch have no full history: 2048 samples at order 100 give
        // 1948 equations. The test keeps the unsigned difference from wrapping for a stretch of p
        // or fewer.
        equations += s.to - s.from > p ? s.to - s.from - p : 0;
    }
    std::vector<double> normal(p * p);
    std::vector<double> rhs(p);
    double trace = 0;
    for (size_t i = 1; i <= p; ++i) {
        for (size_t j = 1; j <= p; ++j) {
            normal[(i - 1) * p + (j - 1)] = c[i * size + j] + c[(p - i) * size + (p - j)];
        }
        rhs[i - 1] = c[i * size] + c[(p - i) * size + p];
        trace += normal[(i - 1) * p + (i - 1)];
    }
    // One part follows the mean of the diagonal, so loud and quiet input are steadied alike. The
    // other adds noise power per equation, doubled for the two directions, and does not vanish
    // with the signal.
    const double ridge = detect::kRelativeRidge * trace / static_cast<double>(p) +
                         2 * detect::kQuantisationPower * static_cast<double>(equations);
    for (size_t i = 0; i < p; ++i) {
        normal[i * p + i] += ridge;
    }
    // The solution comes back in rhs as predictor weights; turning their signs below makes b an
    // error filter.
    detect::SolveSymmetric(normal, rhs, p);
    std::vector<double> b(size);
    b[0] = 1;
    for (size_t k = 1; k <= p; ++k) {
        b[k] = -rhs[k - 1];
    }
    return b;
}

// Burg's method: each order adds one reflection coefficient k, chosen to make the forward and
// backward errors of all stretches together least. Each stretch has its own error arrays, so the
// gap is not bridged.
std::vector<double> BurgFilter(const double* x, const std::vector<Stretch>& stretches, int order) {
    std::vector<std::vector<double>> forward;
    std::vector<std::vector<double>> backward;
    for (const Stretch& s : stretches) {
        forward.emplace_back(x + s.from, x + s.to);
        backward.emplace_back(x + s.from, x + s.to);
    }
    std::vector<double> a{1.0};
    for (int m = 1; m <= order; ++m) {
        double num = 0;
        double den = 0;
        for (size_t s = 0; s < forward.size(); ++s) {
            const std::vector<double>& f = forward[s];
            const std::vector<double>& b = backward[s];
            // Errors of order m - 1 exist from sample m - 1 on, and b[n - 1] must be one of them,
            // so n starts at m. A stretch of m or fewer samples adds nothing.
            for (size_t n = static_cast<size_t>(m); n < f.size(); ++n) {
                num += f[n] * b[n - 1];
                den += f[n] * f[n] + b[n - 1] * b[n - 1];
                den += 2 * detect::kQuantisationPower;
            }
        }
        // The denominator is at least twice the size of the product sum, which holds k between -1
        // and 1. With nothing to sum k is 0 and the filter just gains a zero.
        const double k = den > 0 ? -2 * num / den : 0.0;
        for (size_t s = 0; s < forward.size(); ++s) {
            std::vector<double>& f = forward[s];
            std::vector<double>& b = backward[s];
            // Runs downwards because b[n] needs the old b[n - 1]; upwards it would take the value
            // just written.
            for (size_t n = f.size(); n-- > static_cast<size_t>(m);) {
                const double fn = f[n];
                f[n] = fn + k * b[n - 1];
                b[n] = b[n - 1] + k * fn;
            }
        }
        // The new filter is the old one plus k times its reverse: {1, -0.9} with k = 0.5 becomes
        // {1, -1.35, 0.5}.
        std::vector<double> next(a.size() + 1, 0.0);
        for (size_t i = 0; i < a.size(); ++i) {
            next[i] += a[i];
            next[a.size() - i] += k * a[i];
        }
        a = std::move(next);
    }
    return a;
}

// Levinson-Durbin on the autocorrelation r[0 .. order].
std::vector<double> DurbinFilter(std::vector<double> r, int order) {
    std::vector<double> a{1.0};
    // What the filter so far leaves unpredicted. For r = {1, 0.5, 0.25} the first pass gives k =
    // -0.5 and error 0.75; in the second acc is 0.25 - 0.5 * 0.5 = 0, so the filter ends as {1,
    // -0.5, 0}.
    double error = r[0];
    for (int m = 1; m <= order; ++m) {
        double acc = r[static_cast<size_t>(m)];
        for (int i = 1; i < m; ++i) {
            acc += a[static_cast<size_t>(i)] * r[static_cast<size_t>(m - i)];
        }
        const double k = error > 0 ? -acc / error : 0.0;
        std::vector<double> next(a.size() + 1, 0.0);
        for (size_t i = 0; i < a.size(); ++i) {
            next[i] += a[i];
            next[a.size() - i] += k * a[i];
        }
        a = std::move(next);
        error *= 1 - k * k;
    }
    return a;
}

// Lag products are summed within each stretch, so no pair joins samples from both sides of the
// gap. The sums are not divided by a count, since scaling all of r leaves the filter unchanged.
std::vector<double> AutocorrelationFilter(const double* x, const std::vector<Stretch>& stretches,
                                          int order) {
    std::vector<double> r(static_cast<size_t>(order) + 1, 0.0);
    size_t samples = 0;
    for (const Stretch& s : stretches) {
        samples += s.to - s.from;
        for (int k = 0; k <= order; ++k) {
            double sum = 0;
            for (size_t n = s.from + static_cast<size_t>(k); n < s.to; ++n) {
                sum += x[n] * x[n - static_cast<size_t>(k)];
            }
            r[static_cast<size_t>(k)] += sum;
        }
    }
    // Raising r[0] alone acts like a little white noise in the input and steadies the recursion.
    // The second term is multiplied by samples because r holds sums, not means.
    r[0] +=
        r[0] * detect::kRelativeRidge + detect::kQuantisationPower * static_cast<double>(samples);
    return DurbinFilter(std::move(r), order);
}

// The autocorrelation of b, the band of the gap's normal matrix, and the right-hand side.
std::vector<double> FilterCorrelation(const std::vector<double>& b) {
    const size_t p = b.size() - 1;
    std::vector<double> rb(p + 1);
    // For b = {1, -0.5} this gives {1.25, -0.5}. Beyond distance p no terms overlap, hence the
    // band.
    for (size_t d = 0; d <= p; ++d) {
        double sum = 0;
        for (size_t k = 0; k + d <= p; ++k) {
            sum += b[k] * b[k + d];
        }
        rb[d] = sum;
    }
    return rb;
}

// Setting the derivative of the squared error to zero for each gap sample leaves terms in known
// samples, which move to the right with a minus. It reads up to p samples on either side of the
// gap, which must exist, and none inside it, so the gap's old contents do not matter.
std::vector<double> GapRhs(const double* x, size_t firstBad, size_t count,
                           const std::vector<double>& rb) {
    const auto p = static_cast<int64_t>(rb.size()) - 1;
    const auto first = static_cast<int64_t>(firstBad);
    const auto end = static_cast<int64_t>(firstBad + count);
    std::vector<double> rhs(count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const int64_t u = first + static_cast<int64_t>(i);
        double sum = 0;
        // Known samples within p of u count. For a gap of 3 at 100 and p = 2, sample 101 takes 99
        // from the left and 103 from the right.
        for (int64_t n = u - p; n < first; ++n) {
            sum += rb[static_cast<size_t>(u - n)] * x[n];
        }
        for (int64_t n = end; n <= u + p; ++n) {
            sum += rb[static_cast<size_t>(n - u)] * x[n];
        }
        rhs[i] = -sum;
    }
    return rhs;
}

// Solves T x = y for T symmetric Toeplitz with first row t (zero past t's end): Levinson's
// recursion as in Golub and Van Loan, 4.7.3.
std::vector<double> SolveToeplitz(const std::vector<double>& t, const std::vector<double>& y) {
    const size_t n = y.size();
    const size_t band = t.size() - 1;
    auto r = [&](size_t i) { return i <= band ? t[i] / t[0] : 0.0; };
    std::vector<double> x(n);
    std::vector<double> z(n);
    std::vector<double> v(n);
    // The solution grows from size 1 to n. For t = {2, 1} and y = {3, 3}, x starts as 1.5 and z as
    // -0.5, beta becomes 0.75, mu = (1.5 - 0.75) / 0.75 = 1, and x ends as {1, 1}. y must hold at
    // least one value.
    x[0] = y[0] / t[0];
    if (n == 1) {
        return x;
    }
    z[0] = -r(1);
    double alpha = -r(1);
    double beta = 1;
    for (size_t k = 1; k < n; ++k) {
        // The divisions below need beta above zero. That holds for a positive definite matrix,
        // which the correlation of a filter with b[0] = 1 gives.
        beta *= 1 - alpha * alpha;
        double dot = 0;
        for (size_t i = 1; i <= std::min(k, band); ++i) {
            dot += r(i) * x[k - i];
        }
        const double mu = (y[k] / t[0] - dot) / beta;
        for (size_t i = 0; i < k; ++i) {
            v[i] = x[i] + mu * z[k - 1 - i];
        }
        std::copy_n(v.begin(), k, x.begin());
        x[k] = mu;
        if (k + 1 < n) {
            double dz = 0;
            for (size_t i = 1; i <= std::min(k, band); ++i) {
                dz += r(i) * z[k - i];
            }
            alpha = (-r(k + 1) - dz) / beta;
            // Each new value mixes z with its own reverse, so it is built in v before being copied
            // back.
            for (size_t i = 0; i < k; ++i) {
                v[i] = z[i] + alpha * z[k - 1 - i];
            }
            std::copy_n(v.begin(), k, z.begin());
            z[k] = alpha;
        }
    }
    return x;
}

using Complex = std::complex<double>;

// In-place radix-2 transform; the size must be a power of two. Only the inverse divides by n, so a
// forward and an inverse pass return the input.
void Fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    // Puts entries in bit-reversed order: of 8, entry 1 pairs with 4. The test i < j swaps a pair
    // once; a second swap would undo it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * kPi / static_cast<double>(len) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (size_t j = 0; j < len / 2; ++j) {
                const Complex u = a[i + j];
                const Complex v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= step;
            }
        }
    }
    if (inverse) {
        for (Complex& c : a) {
            c /= static_cast<double>(n);
        }
    }
}

struct Sides {
    size_t leftFrom;
    size_t rightTo;
    int order;
};
// Cuts the context at the signal's ends and the order to half the shorter side. With firstBad
// 1000, context 2048, order 800 and a longer right side, the left has 1000 samples, so the order
// becomes 500. GapRhs thus finds the neighbours it reads. A side of under two samples gives order
// 0, on which LongModel and others leave the gap as it was.
Sides SidesOf(size_t length, size_t firstBad, size_t count, int order, size_t context) {
    const size_t left = std::min(firstBad, context);
    const size_t right = std::min(length - firstBad - count, context);
    const size_t shorter = std::min(left, right);
    return Sides{firstBad - left, firstBad + count + right,
                 static_cast<int>(std::min<size_t>(static_cast<size_t>(order), shorter / 2))};
}

}  // namespace

// Whichever fit is chosen, the result has order + 1 coefficients with b[0] = 1, which is what the
// solvers expect.
std::vector<double> FitFilter(const double* x, const std::vector<Stretch>& stretches, int order,
                              Fit fit) {
    switch (fit) {
        case Fit::kCovariance:
            return CovarianceFilter(x, stretches, order);
        case Fit::kBurg:
            return BurgFilter(x, stretches, order);
        case Fit::kAutocorrelation:
            break;
    }
    return AutocorrelationFilter(x, stretches, order);
}

// Works in memory that grows with count, not its square. As the gap's old contents are ignored, it
// can be run again on a filled gap, as Janssen does.
void SolveGapLevinson(double* x, size_t firstBad, size_t count, const std::vector<double>& b) {
    const std::vector<double> rb = FilterCorrelation(b);
    const std::vector<double> solved = SolveToeplitz(rb, GapRhs(x, firstBad, count, rb));
    std::copy(solved.begin(), solved.end(), x + firstBad);
}

// Solves the same system as SolveGapLevinson by a Cholesky factor, storing just the w + 1 entries
// per row that can differ from zero.
void SolveGapBanded(double* x, size_t firstBad, size_t count, const std::vector<double>& b) {
    const std::vector<double> rb = FilterCorrelation(b);
    std::vector<double> y = GapRhs(x, firstBad, count, rb);
    const size_t w = rb.size() - 1;
    // Row i of the factor holds columns i - w .. i at l[i * (w + 1) + (j - i + w)].
    std::vector<double> l(count * (w + 1), 0.0);
    auto at = [&](size_t i, size_t j) -> double& { return l[i * (w + 1) + (j + w - i)]; };
    for (size_t i = 0; i < count; ++i) {
        const size_t from = i > w ? i - w : 0;
        for (size_t j = from; j <= i; ++j) {
            double value = rb[i - j];
            const size_t kFrom = std::max(from, j > w ? j - w : 0);
            for (size_t k = kFrom; k < j; ++k) {
                value -= at(i, k) * at(j, k);
            }
            if (j == i) {
                // Rounding can push a pivot of a nearly singular matrix to zero or below; 1 avoids
                // the root of a negative number and a division by zero.
                at(i, i) = value > 0 ? std::sqrt(value) : 1.0;
            } else {
                at(i, j) = value / at(j, j);
            }
        }
    }
    // Solves down with the factor, then up with its transpose, which is why the second loop reads
    // at(k, i). y turns into the solution in place, so the directions matter.
    for (size_t i = 0; i < count; ++i) {
        double value = y[i];
        for (size_t k = i > w ? i - w : 0; k < i; ++k) {
            value -= at(i, k) * y[k];
        }
        y[i] = value / at(i, i);
    }
    for (size_t i = count; i-- > 0;) {
        double value = y[i];
        for (size_t k = i + 1; k < std::min(count, i + w + 1); ++k) {
            value -= at(k, i) * y[k];
        }
        y[i] = value / at(i, i);
    }
    std::copy(y.begin(), y.end(), x + firstBad);
}

void LongModel(double* x, size_t length, size_t firstBad, size_t count, int order, size_t context,
               Fit fit, bool banded) {
    const Sides sides = SidesOf(length, firstBad, count, order, context);
    if (sides.order < 1) {
        return;
    }
    const std::vector<double> b = FitFilter(
        x, {{sides.leftFrom, firstBad}, {firstBad + count, sides.rightTo}}, sides.order, fit);
    if (banded) {
        SolveGapBanded(x, firstBad, count, b);
    } else {
        SolveGapLevinson(x, firstBad, count, b);
    }
}

// Alternates between solving the gap for a fixed filter and fitting the filter to the filled gap.
// first picks the fit of the starting estimate alone.
void Janssen(double* x, size_t length, size_t firstBad, size_t count, int order, size_t context,
             int iterations, Fit first) {
    const Sides sides = SidesOf(length, firstBad, count, order, context);
    if (sides.order < 1) {
        return;
    }
    LongModel(x, length, firstBad, count, order, context, first);
    for (int i = 0; i < iterations; ++i) {
        // The refit takes the whole span as one stretch, gap included, so LongModel's estimate
        // must already be in place.
        const std::vector<double> b =
            FitFilter(x, {{sides.leftFrom, sides.rightTo}}, sides.order, Fit::kAutocorrelation);
        SolveGapLevinson(x, firstBad, count, b);
    }
}

// Predicts into the gap from each side with a filter of its own and crossfades; unlike in the
// joint solve, nothing makes the two predictions agree.
void TwoSidedExtrapolation(double* x, size_t length, size_t firstBad, size_t count, int order,
                           size_t context) {
    const Sides sides = SidesOf(length, firstBad, count, order, context);
    if (sides.order < 1) {
        return;
    }
    const auto p = static_cast<size_t>(sides.order);
    const std::vector<double> fb = BurgFilter(x, {{sides.leftFrom, firstBad}}, sides.order);
    const size_t end = firstBad + count;
    std::vector<double> reversed(sides.rightTo - end);
    // Reversed, the right side runs towards the gap and ends with the sample next to it, so the
    // same recursion can extend it.
    std::reverse_copy(x + end, x + sides.rightTo, reversed.begin());
    const std::vector<double> bb = BurgFilter(reversed.data(), {{0, reversed.size()}}, sides.order);
    std::vector<double> forward(x + firstBad - p, x + firstBad);
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (size_t k = 1; k <= p; ++k) {
            // The next sample is the one that makes the filter's output zero, and later steps
            // build on it. forward starts with p known samples, so gap sample i lies at p + i.
            sum -= fb[k] * forward[forward.size() - k];
        }
        forward.push_back(sum);
    }
    std::vector<double> backward(reversed.end() - static_cast<long>(p), reversed.end());
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (size_t k = 1; k <= p; ++k) {
            sum -= bb[k] * backward[backward.size() - k];
        }
        backward.push_back(sum);
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(count + 1);
        // For a gap of 3, t is 0.25, 0.5, 0.75 and w about 0.85, 0.5, 0.15. backward is read from
        // its end, because its first prediction is the gap's last sample.
        const double w = 0.5 + 0.5 * std::cos(kPi * t);
        x[firstBad + i] = w * forward[p + i] + (1 - w) * backward[p + count - 1 - i];
    }
}

// Alternates between keeping the strongest bins of a windowed frame and restoring the known
// samples. frame must be a power of two for Fft and longer than the gap; if it does not fit in the
// signal, x is left alone.
void SpectralInpainting(double* x, size_t length, size_t firstBad, size_t count, size_t frame,
                        int iterations) {
    const size_t centre = firstBad + count / 2;
    if (centre < frame / 2 || centre + frame / 2 > length) {
        return;
    }
    const size_t from = centre - frame / 2;
    std::vector<double> window(frame);
    for (size_t n = 0; n < frame; ++n) {
        // The half-sample shift keeps the window above zero at every sample, which the division by
        // window[n] below needs.
        window[n] = 0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(n) + 0.5) /
                                         static_cast<double>(frame));
    }
    std::vector<double> y(x + from, x + from + frame);
    for (size_t n = firstBad - from; n < firstBad - from + count; ++n) {
        y[n] = 0;
    }
    std::vector<Complex> spectrum(frame);
    std::vector<double> magnitude(frame / 2 + 1);
    for (int it = 1; it <= iterations; ++it) {
        for (size_t n = 0; n < frame; ++n) {
            spectrum[n] = y[n] * window[n];
        }
        Fft(spectrum, false);
        for (size_t k = 0; k <= frame / 2; ++k) {
            magnitude[k] = std::abs(spectrum[k]);
        }
        // Keep a share of the strongest bins that grows with the iterations.
        const size_t keep = std::max<size_t>(
            1, (frame / 2) * static_cast<size_t>(it) / (4 * static_cast<size_t>(iterations)));
        // With a frame of 4096 and 50 passes keep goes from 10 to 512. The order is from large to
        // small, so sorted[keep] is the largest magnitude to be dropped, and ties with it go too.
        std::vector<double> sorted = magnitude;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(keep), sorted.end(),
                         std::greater<>());
        const double threshold = sorted[keep];
        for (size_t k = 0; k <= frame / 2; ++k) {
            if (magnitude[k] <= threshold) {
                spectrum[k] = 0;
                // Bin frame - k mirrors bin k and must go with it, or the inverse would not be
                // real. Bins 0 and frame / 2 have no partner.
                if (k > 0 && k < frame / 2) {
                    spectrum[frame - k] = 0;
                }
            }
        }
        Fft(spectrum, true);
        // The gap alone is taken from the result, with the window divided out; the rest of y stays
        // as recorded.
        for (size_t n = firstBad - from; n < firstBad - from + count; ++n) {
            y[n] = spectrum[n].real() / window[n];
        }
    }
    std::copy(y.begin() + static_cast<long>(firstBad - from),
              y.begin() + static_cast<long>(firstBad - from + count), x + firstBad);
}

namespace {

// gapAtEnd says at which end of the side the gap lies; it matters for kNear, as the Hann shape is
// symmetric.
std::vector<double> WindowOf(size_t size, Window window, bool gapAtEnd) {
    std::vector<double> w(size, 1.0);
    const auto n = static_cast<double>(size);
    for (size_t i = 0; i < size; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / n;
        if (window == Window::kHann) {
            w[i] = 0.5 - 0.5 * std::cos(2 * kPi * t);
        } else if (window == Window::kNear) {
            // Rises over seven eighths, falls over the last eighth.
            const double u = gapAtEnd ? t : 1 - t;
            // Both branches reach 1 at u = 0.875, so they join without a step. On 8192 samples the
            // peak lies 1024 from the gap, and the weight falls to about 0 at the gap's edge.
            w[i] = u < 0.875 ? 0.5 - 0.5 * std::cos(kPi * u / 0.875)
                             : 0.5 + 0.5 * std::cos(kPi * (u - 0.875) / 0.125);
        }
    }
    return w;
}

// The model's filter fitted to the weighted sides [leftFrom, firstBad) and [gapEnd, rightTo).
std::vector<double> WindowedFilter(const double* x, size_t leftFrom, size_t firstBad, size_t gapEnd,
                                   size_t rightTo, int order, Window window) {
    std::vector<double> r(static_cast<size_t>(order) + 1, 0.0);
    double weight = 0;
    for (const auto& [from, to, atEnd] :
         {std::tuple{leftFrom, firstBad, true}, std::tuple{gapEnd, rightTo, false}}) {
        const std::vector<double> w = WindowOf(to - from, window, atEnd);
        std::vector<double> s(to - from);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] = x[from + i] * w[i];
            weight += w[i] * w[i];
        }
        for (size_t k = 0; k <= static_cast<size_t>(order) && k < s.size(); ++k) {
            double sum = 0;
            for (size_t n = k; n < s.size(); ++n) {
                sum += s[n] * s[n - k];
            }
            r[k] += sum;
        }
    }
    // White noise keeps a share given by the squared weights after windowing; with weights of 1
    // their sum is the sample count used in AutocorrelationFilter.
    r[0] += r[0] * detect::kRelativeRidge + detect::kQuantisationPower * weight;
    return DurbinFilter(std::move(r), order);
}

}  // namespace

// Does as LongModel with weighted sides. The taper softens their cut ends, which the
// autocorrelation would otherwise take as sudden drops to zero.
void WindowedLongModel(double* x, size_t length, size_t firstBad, size_t count, int order,
                       size_t context, Window window) {
    const Sides sides = SidesOf(length, firstBad, count, order, context);
    if (sides.order < 1) {
        return;
    }
    const std::vector<double> b = WindowedFilter(x, sides.leftFrom, firstBad, firstBad + count,
                                                 sides.rightTo, sides.order, window);
    SolveGapLevinson(x, firstBad, count, b);
}

// Predicts x from y by a short filter, models what remains as a one-channel gap, and adds the two.
// y must hold usable samples right across the gap.
void GuidedResidual(double* x, const double* y, size_t length, size_t firstBad, size_t count,
                    int order, size_t context, Window window, int reach) {
    const auto q = static_cast<size_t>(reach);
    const size_t taps = 2 * q + 1;
    const size_t end = firstBad + count;
    // The q samples trimmed at each outer end keep y[n - q] to y[n + q] inside the signal.
    const size_t leftFrom = firstBad - std::min(firstBad, context) + q;
    const size_t rightTo = std::min(length, end + context) - q;
    // Each side must offer four samples per tap, 68 for a reach of 8; otherwise x is modelled
    // alone.
    if (leftFrom + 4 * taps > firstBad || end + 4 * taps > rightTo) {
        WindowedLongModel(x, length, firstBad, count, order, context, window);
        return;
    }
    // x[n] ~ sum_j h[j] y[n + q - j] over the known n on both sides.
    std::vector<double> normal(taps * taps, 0.0);
    std::vector<double> rhs(taps, 0.0);
    size_t equations = 0;
    for (const auto& [from, to] : {std::pair{leftFrom, firstBad}, std::pair{end, rightTo}}) {
        for (size_t n = from; n < to; ++n) {
            for (size_t i = 0; i < taps; ++i) {
                const double yi = y[n + q - i];
                rhs[i] += yi * x[n];
                for (size_t j = 0; j < taps; ++j) {
                    normal[i * taps + j] += yi * y[n + q - j];
                }
            }
            ++equations;
        }
    }
    double trace = 0;
    for (size_t i = 0; i < taps; ++i) {
        trace += normal[i * taps + i];
    }
    for (size_t i = 0; i < taps; ++i) {
        normal[i * taps + i] += detect::kRelativeRidge * trace / static_cast<double>(taps) +
                                detect::kQuantisationPower * static_cast<double>(equations);
    }
    detect::SolveSymmetric(normal, rhs, taps);
    // Asking for q more before trimming q gives the residual its full context where there is room:
    // a gap at 16000 with context 8192 and reach 8 starts from 7808, not 7816.
    const size_t from = firstBad - std::min(firstBad, context + q) + q;
    const size_t to = std::min(length, end + context + q) - q;
    std::vector<double> guide(to - from);
    std::vector<double> residual(to - from);
    for (size_t n = from; n < to; ++n) {
        double sum = 0;
        for (size_t j = 0; j < taps; ++j) {
            sum += rhs[j] * y[n + q - j];
        }
        guide[n - from] = sum;
        // Inside the gap x is unknown, so this value means nothing there; the solver overwrites it
        // without reading it.
        residual[n - from] = x[n] - sum;
    }
    WindowedLongModel(residual.data(), residual.size(), firstBad - from, count, order, context,
                      window);
    for (size_t n = firstBad; n < end; ++n) {
        x[n] = guide[n - from] + residual[n - from];
    }
}

void Blended(double* x, size_t length, size_t firstBad, size_t count,
             const std::vector<Candidate>& candidates) {
    std::vector<double> sum(count, 0.0);
    // One copy serves all candidates: the fits read the sides and the solves ignore the gap's
    // contents, so no candidate is affected by the one before.
    std::vector<double> own(x, x + length);
    for (const Candidate& c : candidates) {
        WindowedLongModel(own.data(), length, firstBad, count, c.order, c.context, c.window);
        for (size_t i = 0; i < count; ++i) {
            sum[i] += own[firstBad + i] / static_cast<double>(candidates.size());
        }
    }
    std::copy(sum.begin(), sum.end(), x + firstBad);
}

// Picks the candidate whose filter best restores known stretches of the gap's length nearby, and
// writes that one's estimate. candidates must not be empty.
void Validated(double* x, size_t length, size_t firstBad, size_t count,
               const std::vector<Candidate>& candidates) {
    size_t reach = 0;
    for (const Candidate& c : candidates) {
        reach = std::max(reach, static_cast<size_t>(c.order));
    }
    const size_t end = firstBad + count;
    std::vector<size_t> pseudo;
    // A trial gap stands reach samples off the real one and needs reach more beyond it, so its
    // solve reads neither the real gap nor past the signal's ends. With a gap of 441 at 16000 and
    // reach 1600 the trials start at 13959 and 18041.
    if (firstBad >= 2 * reach + count) {
        pseudo.push_back(firstBad - reach - count);
    }
    if (end + 2 * reach + count <= length) {
        pseudo.push_back(end + reach);
    }
    size_t best = 0;
    double bestError = 0;
    std::vector<std::vector<double>> estimates;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const Candidate& c = candidates[k];
        const Sides sides = SidesOf(length, firstBad, count, c.order, c.context);
        const std::vector<double> b =
            WindowedFilter(x, sides.leftFrom, firstBad, end, sides.rightTo, sides.order, c.window);
        std::vector<double> own(x, x + length);
        SolveGapLevinson(own.data(), firstBad, count, b);
        estimates.emplace_back(own.begin() + static_cast<long>(firstBad),
                               own.begin() + static_cast<long>(end));
        double error = 0;
        for (const size_t at : pseudo) {
            // The trials overwrite own, from which the real estimate has already been saved, while
            // x keeps the true samples to compare with.
            SolveGapLevinson(own.data(), at, count, b);
            for (size_t n = at; n < at + count; ++n) {
                error += (own[n] - x[n]) * (own[n] - x[n]);
            }
        }
        // Equal errors keep the earlier candidate. With no room for a trial the errors are all 0,
        // so the first in the list is used.
        if (k == 0 || error < bestError) {
            best = k;
            bestError = error;
        }
    }
    std::copy(estimates[best].begin(), estimates[best].end(), x + firstBad);
}

}  // namespace gapbench
