#include "detect/thump_removal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/least_squares.h"
#include "detect/low_band.h"

namespace detect {

namespace {

int Tune(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : fallback;
}

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// The low band's model: its order at the decimated rate, and the low-band samples it is fitted
// to on each side.
const int kLowOrder = Tune("T_ORDER", 40);
const int64_t kLowContext = Tune("T_CTX", 256);
// The onset's edge: samples interpolated as music once the pulse is out.
const int64_t kOnset = Tune("T_ONSET", 32);
const int kPrior = Tune("T_PRIOR", 100);
const int kHzStep = Tune("T_HZ", 3);
const int kHighestHz = Tune("T_HIGH", 150);
const int kFast = Tune("T_FAST", 24);
const int kDecays = Tune("T_DECAYS", 5);
const int kDecayRatio = Tune("T_RATIO", 125);

// The decimated low band around a span, and its model fitted on both sides of the gap: the low
// band's samples at begin + k kLowBandStep whose filter meets the span.
struct LowBand {
    int64_t from;  // the first k held
    int64_t gapFirst;
    int64_t gapLast;
    std::vector<double> low;  // k from `from` on
    std::vector<double> b;
    double excitation;  // the model's error power over the context
    double At(int64_t k) const { return low[static_cast<size_t>(k - from)]; }
};

// The low band of f(t) = z^t for t in [0, count) and zero elsewhere, at t = k kLowBandStep for k
// in [gapFirst, gapLast]: z^(k step) times a run of the prefix sums of taps[j] z^j.
std::vector<std::complex<double>> LowBandOfPower(std::complex<double> z, int64_t count,
                                                 int64_t gapFirst, int64_t gapLast) {
    const std::vector<double>& taps = LowBandTaps();
    std::vector<std::complex<double>> prefix(taps.size() + 1);
    std::complex<double> power = std::pow(z, -static_cast<double>(kLowBandHalf));
    for (size_t j = 0; j < taps.size(); ++j) {
        prefix[j + 1] = prefix[j] + taps[j] * power;
        power *= z;
    }
    std::vector<std::complex<double>> out(static_cast<size_t>(gapLast - gapFirst + 1));
    for (int64_t k = gapFirst; k <= gapLast; ++k) {
        const int64_t centre = k * kLowBandStep;
        const int64_t low = std::max(-kLowBandHalf, -centre);
        const int64_t high = std::min(kLowBandHalf, count - 1 - centre);
        if (high < low) {
            continue;
        }
        out[static_cast<size_t>(k - gapFirst)] =
            std::pow(z, static_cast<double>(centre)) *
            (prefix[static_cast<size_t>(high + kLowBandHalf + 1)] -
             prefix[static_cast<size_t>(low + kLowBandHalf)]);
    }
    return out;
}

// A pulse's shape: its parts' poles z (a real part each, or a cosine and a sine for a complex z).
struct Part {
    std::complex<double> z;
    bool complex;
};

struct Fit {
    std::vector<Part> parts;
    std::vector<double> amplitudes;
    double cost;
};

// The amplitudes of the parts that leave the low band's model the smallest error over the gap
// once the pulse is out, under a prior of power pulsePower on each.
Fit FitParts(const LowBand& band, int64_t count, std::vector<Part> parts, double pulsePower) {
    std::vector<std::vector<double>> columns;
    for (const Part& part : parts) {
        const auto low = LowBandOfPower(part.z, count, band.gapFirst, band.gapLast);
        std::vector<double> re(low.size());
        std::vector<double> im(low.size());
        for (size_t i = 0; i < low.size(); ++i) {
            re[i] = low[i].real();
            im[i] = low[i].imag();
        }
        columns.push_back(re);
        if (part.complex) {
            columns.push_back(im);
        }
    }
    const auto order = static_cast<int64_t>(band.b.size()) - 1;
    const size_t n = columns.size();
    std::vector<double> normal(n * n, 0.0);
    std::vector<double> rhs(n, 0.0);
    std::vector<double> row(n);
    double total = 0;
    for (int64_t e = band.gapFirst; e <= band.gapLast + order; ++e) {
        double error = 0;
        std::fill(row.begin(), row.end(), 0.0);
        for (int64_t q = 0; q <= order; ++q) {
            const int64_t k = e - q;
            const double bq = band.b[static_cast<size_t>(q)];
            error += bq * band.At(k);
            if (k >= band.gapFirst && k <= band.gapLast) {
                for (size_t i = 0; i < n; ++i) {
                    row[i] += bq * columns[i][static_cast<size_t>(k - band.gapFirst)];
                }
            }
        }
        total += error * error;
        for (size_t i = 0; i < n; ++i) {
            rhs[i] += row[i] * error;
            for (size_t j = 0; j < n; ++j) {
                normal[i * n + j] += row[i] * row[j];
            }
        }
    }
    const std::vector<double> projected = rhs;
    for (size_t i = 0; i < n; ++i) {
        normal[i * n + i] *= 1 + 1e-9;
        normal[i * n + i] += band.excitation / pulsePower + 1e-12;
    }
    SolveSymmetric(normal, rhs, n);
    double explained = 0;
    for (size_t i = 0; i < n; ++i) {
        explained += rhs[i] * projected[i];
    }
    return {std::move(parts), rhs, total - explained};
}

LowBand MeasureLowBand(const double* samples, int64_t begin, int64_t count, int64_t total,
                       bool& enough) {
    const auto step = kLowBandStep;
    LowBand band;
    band.gapFirst = -((kLowBandHalf + step - 1) / step);
    band.gapLast = (count - 1 + kLowBandHalf) / step;
    const int64_t leftMost = (kLowBandHalf - begin + step - 1) / step;
    const int64_t rightMost = (total - 1 - kLowBandHalf - begin) / step;
    band.from = std::max(band.gapFirst - kLowContext, leftMost);
    const int64_t to = std::min(band.gapLast + kLowContext, rightMost);
    enough = band.gapFirst - band.from >= 2 * kLowOrder && to - band.gapLast >= 2 * kLowOrder;
    if (!enough) {
        return band;
    }
    for (int64_t k = band.from; k <= to; ++k) {
        band.low.push_back(LowBandAt(samples, begin + k * step));
    }
    band.b = FitErrorFilter(band.low.data(), 0, band.gapFirst - band.from,
                            band.gapLast + 1 - band.from, to + 1 - band.from, kLowOrder);
    const auto order = static_cast<int64_t>(band.b.size()) - 1;
    double sum = 0;
    int64_t equations = 0;
    for (int64_t k = band.from + order; k <= to; ++k) {
        if (k >= band.gapFirst && k <= band.gapLast + order) {
            continue;
        }
        double error = 0;
        for (int64_t q = 0; q <= order; ++q) {
            error += band.b[static_cast<size_t>(q)] * band.At(k - q);
        }
        sum += error * error;
        ++equations;
    }
    band.excitation = sum / static_cast<double>(std::max<int64_t>(equations, 1));
    return band;
}

}  // namespace

int64_t ThumpContext(int32_t count) {
    return std::max<int64_t>(kLowContext * kLowBandStep + kLowBandHalf + kLowBandStep, count);
}

void RemoveThump(double* samples, size_t length, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    const auto begin = static_cast<int64_t>(first);
    const auto span = static_cast<int64_t>(count);
    bool enough = false;
    const LowBand band = MeasureLowBand(samples, begin, span, static_cast<int64_t>(length), enough);
    if (!enough) {
        InterpolateGap(samples, length, first, count);
        return;
    }
    // The pulse's size: what the low band has over the first third of the span.
    double head = 0;
    const int64_t third = std::max<int64_t>(1, band.gapLast / 3);
    for (int64_t k = 0; k < third; ++k) {
        head += band.At(k) * band.At(k);
    }
    const double pulsePower = head / static_cast<double>(third) * kPrior / 100 + 1;
    // Its decay: falling to 1 % over the span, give or take.
    const double typical = static_cast<double>(span) / std::log(100.0);
    Fit best{{}, {}, 0};
    bool have = false;
    for (int d = 0; d < kDecays; ++d) {
        const double decay = typical * std::pow(kDecayRatio / 100.0, d - (kDecays - 1) / 2.0);
        const double r = std::exp(-1 / decay);
        for (int hz = 0; hz <= kHighestHz; hz += kHzStep) {
            std::vector<Part> parts{{r, false}, {std::exp(-1.0 / kFast), false}};
            if (hz > 0) {
                parts.push_back({std::polar(r, 2 * kPi * hz / kRate), true});
            }
            Fit fit = FitParts(band, span, parts, pulsePower);
            if (!have || fit.cost < best.cost) {
                best = std::move(fit);
                have = true;
            }
        }
    }
    std::vector<double> mended(samples, samples + length);
    for (int64_t t = 0; t < span; ++t) {
        double pulse = 0;
        size_t a = 0;
        for (const Part& part : best.parts) {
            const std::complex<double> v = std::pow(part.z, static_cast<double>(t));
            pulse += best.amplitudes[a++] * v.real();
            if (part.complex) {
                pulse += best.amplitudes[a++] * v.imag();
            }
        }
        mended[static_cast<size_t>(begin + t)] -= pulse;
    }
    const int64_t onset = std::min(kOnset, span);
    if (onset > 0) {
        InterpolateGap(mended.data(), length, first, static_cast<size_t>(onset), kMendingOrder);
    }
    std::copy(mended.begin() + begin, mended.begin() + begin + span, samples + first);
}

}  // namespace detect
