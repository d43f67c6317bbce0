#include "detect/two_sided_autocorrelation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace detect {

namespace {

constexpr double kPi = 3.141592653589793;

// The twiddles of the butterflies half apart, e^(-2 pi i j / (2 half)) for j < half, at
// [half - 1, 2 half - 1), for every half under size: each made as the transform of that size makes
// it, from the angle 2 pi k / size with k = j size / (2 half). Scaling by a power of two is exact,
// so a transform of any smaller size would make the same values.
struct Twiddles {
    std::vector<double> cosine;
    std::vector<double> sine;
};

Twiddles MakeTwiddles(size_t size) {
    Twiddles twiddles{std::vector<double>(size > 1 ? size - 1 : 0),
                      std::vector<double>(size > 1 ? size - 1 : 0)};
    for (size_t half = 1; half < size; half <<= 1) {
        const size_t stride = size / (2 * half);
        for (size_t j = 0; j < half; ++j) {
            const double angle =
                2 * kPi * static_cast<double>(j * stride) / static_cast<double>(size);
            twiddles.cosine[half - 1 + j] = std::cos(angle);
            twiddles.sine[half - 1 + j] = -std::sin(angle);
        }
    }
    return twiddles;
}

// The transforms up to this size, the largest the long model asks for, share twiddles made once.
constexpr size_t kSharedTwiddles = 8192;

const Twiddles& SharedTwiddles() {
    static const Twiddles shared = MakeTwiddles(kSharedTwiddles);
    return shared;
}

// The butterflies of one block: the low half and the high half, half apart, combined with the
// stage's twiddles. The halves never overlap, which lets the compiler take several at once.
void Butterflies(double* __restrict reLow, double* __restrict imLow, double* __restrict reHigh,
                 double* __restrict imHigh, const double* __restrict cosine,
                 const double* __restrict sine, size_t half) {
    for (size_t j = 0; j < half; ++j) {
        const double wr = cosine[j];
        const double wi = sine[j];
        const double vr = reHigh[j] * wr - imHigh[j] * wi;
        const double vi = reHigh[j] * wi + imHigh[j] * wr;
        reHigh[j] = reLow[j] - vr;
        imHigh[j] = imLow[j] - vi;
        reLow[j] += vr;
        imLow[j] += vi;
    }
}

// The discrete Fourier transform of (re, im) in place, forward (e^-i), by radix-2 decimation in
// time; the size a power of two.
void Transform(double* re, double* im, size_t n) {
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
    const Twiddles own = n > kSharedTwiddles ? MakeTwiddles(n) : Twiddles{};
    const Twiddles& twiddles = n > kSharedTwiddles ? own : SharedTwiddles();
    for (size_t half = 1; half < n; half <<= 1) {
        const double* cosine = twiddles.cosine.data() + (half - 1);
        const double* sine = twiddles.sine.data() + (half - 1);
        for (size_t start = 0; start < n; start += 2 * half) {
            Butterflies(re + start, im + start, re + start + half, im + start + half, cosine, sine,
                        half);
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
    Transform(re.data(), im.data(), n);
    std::vector<double> power(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t m = (n - k) % n;
        power[k] = (re[k] * re[k] + im[k] * im[k] + re[m] * re[m] + im[m] * im[m]) / 2;
    }
    // The power is real and even, so its forward transform is n times the autocorrelation.
    std::vector<double> zero(n, 0.0);
    Transform(power.data(), zero.data(), n);
    std::vector<double> r(lags + 1);
    for (size_t k = 0; k <= lags; ++k) {
        r[k] = power[k] / static_cast<double>(n);
    }
    return r;
}

}  // namespace detect
