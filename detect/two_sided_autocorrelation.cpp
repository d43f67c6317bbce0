#include "detect/two_sided_autocorrelation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace detect {

namespace {

constexpr double kPi = 3.141592653589793;

// What a transform of size, a power of two, and every smaller one needs: the twiddles of the
// butterflies half apart, e^(-2 pi i j / (2 half)) for j < half, at [half - 1, 2 half - 1), for
// every half under size, each made as the transform of that size makes it, from the angle
// 2 pi k / size with k = j size / (2 half) (scaling by a power of two is exact, so a smaller
// transform would make the same values); and each index with its bits reversed over size's
// bits, which shifted right serves a smaller size too.
struct Tables {
    size_t size;
    int bits;
    std::vector<double> cosine;
    std::vector<double> sine;
    std::vector<uint32_t> reversed;
};

Tables MakeTables(size_t size) {
    Tables tables{size, 0, std::vector<double>(size - 1), std::vector<double>(size - 1),
                  std::vector<uint32_t>(size)};
    while ((size_t{1} << tables.bits) < size) {
        ++tables.bits;
    }
    for (size_t half = 1; half < size; half <<= 1) {
        const size_t stride = size / (2 * half);
        for (size_t j = 0; j < half; ++j) {
            const double angle =
                2 * kPi * static_cast<double>(j * stride) / static_cast<double>(size);
            tables.cosine[half - 1 + j] = std::cos(angle);
            tables.sine[half - 1 + j] = -std::sin(angle);
        }
    }
    for (size_t i = 0; i < size; ++i) {
        uint32_t reversed = 0;
        for (int bit = 0; bit < tables.bits; ++bit) {
            reversed |= static_cast<uint32_t>((i >> bit) & 1) << (tables.bits - 1 - bit);
        }
        tables.reversed[i] = reversed;
    }
    return tables;
}

// The transforms up to this size, the largest the long model asks for, share tables made once.
constexpr size_t kSharedSize = 8192;

const Tables& SharedTables() {
    static const Tables shared = MakeTables(kSharedSize);
    return shared;
}

// Where index i of a sequence of n stands once its bits are reversed, as decimation in time
// begins.
class BitReversal {
  public:
    BitReversal(const Tables& tables, size_t n) : reversed_(tables.reversed.data()), shift_(0) {
        while ((n << shift_) < tables.size) {
            ++shift_;
        }
    }
    size_t operator()(size_t i) const { return reversed_[i] >> shift_; }

  private:
    const uint32_t* reversed_;
    int shift_;
};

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

// The discrete Fourier transform, forward (e^-i), by radix-2 decimation in time, in place of
// (re, im) given in bit-reversed order; the size n a power of two.
void Transform(double* re, double* im, size_t n, const Tables& tables) {
    // The first stage's butterflies are neighbours, all with the first twiddle.
    const double wr = tables.cosine[0];
    const double wi = tables.sine[0];
    for (size_t p = 0; p + 1 < n; p += 2) {
        const double vr = re[p + 1] * wr - im[p + 1] * wi;
        const double vi = re[p + 1] * wi + im[p + 1] * wr;
        re[p + 1] = re[p] - vr;
        im[p + 1] = im[p] - vi;
        re[p] += vr;
        im[p] += vi;
    }
    for (size_t half = 2; half < n; half <<= 1) {
        const double* cosine = tables.cosine.data() + (half - 1);
        const double* sine = tables.sine.data() + (half - 1);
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
    const Tables own = n > kSharedSize ? MakeTables(n) : Tables{};
    const Tables& tables = n > kSharedSize ? own : SharedTables();
    const BitReversal reversal(tables, n);
    std::vector<double> re(n, 0.0);
    std::vector<double> im(n, 0.0);
    for (size_t i = 0; i < aSize; ++i) {
        re[reversal(i)] = a[i];
    }
    for (size_t i = 0; i < bSize; ++i) {
        im[reversal(i)] = b[i];
    }
    Transform(re.data(), im.data(), n, tables);
    std::vector<double> power(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t m = k == 0 ? 0 : n - k;
        power[reversal(k)] = (re[k] * re[k] + im[k] * im[k] + re[m] * re[m] + im[m] * im[m]) / 2;
    }
    // The power is real and even, so its forward transform is n times the autocorrelation.
    std::vector<double> zero(n, 0.0);
    Transform(power.data(), zero.data(), n, tables);
    std::vector<double> r(lags + 1);
    for (size_t k = 0; k <= lags; ++k) {
        r[k] = power[k] / static_cast<double>(n);
    }
    return r;
}

}  // namespace detect
