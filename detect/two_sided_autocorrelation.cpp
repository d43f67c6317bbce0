#include "detect/two_sided_autocorrelation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace detect {

namespace {

constexpr double kPi = 3.141592653589793;

// The discrete Fourier transform of (re, im) in place, forward (e^-i), by radix-2 decimation in
// time; the size a power of two.
void Transform(std::vector<double>& re, std::vector<double>& im) {
    const size_t n = re.size();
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
    std::vector<double> cosine(n / 2);
    std::vector<double> sine(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
        const double angle = 2 * kPi * static_cast<double>(k) / static_cast<double>(n);
        cosine[k] = std::cos(angle);
        sine[k] = -std::sin(angle);
    }
    for (size_t half = 1; half < n; half <<= 1) {
        const size_t stride = n / (2 * half);
        for (size_t start = 0; start < n; start += 2 * half) {
            for (size_t j = 0; j < half; ++j) {
                const double wr = cosine[j * stride];
                const double wi = sine[j * stride];
                const size_t p = start + j;
                const size_t q = p + half;
                const double vr = re[q] * wr - im[q] * wi;
                const double vi = re[q] * wi + im[q] * wr;
                re[q] = re[p] - vr;
                im[q] = im[p] - vi;
                re[p] += vr;
                im[p] += vi;
            }
        }
    }
}

}  // namespace

std::vector<double> TwoSidedAutocorrelation(const double* a, size_t aSize, const double* b,
                                            size_t bSize, size_t lags) {
    // Zero padding past the longer sequence by the lags keeps the circular products linear.
    size_t n = 2;
    while (n < std::max(aSize, bSize) + lags + 1) {
        n <<= 1;
    }
    // a and b as the real and imaginary parts of one sequence: the transform of each is then
    // (Z[k] + conj Z[n - k]) / 2 and (Z[k] - conj Z[n - k]) / 2i, and the sum of their powers
    // (|Z[k]|^2 + |Z[n - k]|^2) / 2.
    std::vector<double> re(n, 0.0);
    std::vector<double> im(n, 0.0);
    std::copy(a, a + aSize, re.begin());
    std::copy(b, b + bSize, im.begin());
    Transform(re, im);
    std::vector<double> power(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t m = (n - k) % n;
        power[k] = (re[k] * re[k] + im[k] * im[k] + re[m] * re[m] + im[m] * im[m]) / 2;
    }
    // The power is real and even, so its forward transform is n times the autocorrelation.
    std::vector<double> zero(n, 0.0);
    Transform(power, zero);
    std::vector<double> r(lags + 1);
    for (size_t k = 0; k <= lags; ++k) {
        r[k] = power[k] / static_cast<double>(n);
    }
    return r;
}

}  // namespace detect
