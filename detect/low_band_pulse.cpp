#include "detect/low_band_pulse.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "detect/least_squares.h"
#include "detect/low_band.h"

namespace detect {

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// The low-band samples the model is fitted to on each side, at most.
constexpr int64_t kLowContext = 256;
// The highest frequency looked at, and the fast part's decay: a rounded rise or a step's edge
// that the low band sees for a millisecond.
constexpr int kHighestHz = 150;
constexpr double kFastDecay = 24;

// The decimated low band around a span: the samples at begin + k kLowBandStep, those of the gap
// being the ones whose filter meets the span; its model, and the model's error power beside it.
struct LowBand {
    int64_t from;
    int64_t gapFirst;
    int64_t gapLast;
    std::vector<double> low;
    std::vector<double> b;
    double excitation = 0;
    double At(int64_t k) const { return low[static_cast<size_t>(k - from)]; }
    int64_t Errors() const { return gapLast - gapFirst + static_cast<int64_t>(b.size()); }
};

bool MeasureLowBand(const double* samples, int64_t begin, int64_t count, int64_t total, int order,
                    LowBand& band) {
    const int64_t step = kLowBandStep;
    band.gapFirst = -((kLowBandHalf + step - 1) / step);
    band.gapLast = (count - 1 + kLowBandHalf) / step;
    const int64_t leftMost = (kLowBandHalf - begin + step - 1) / step;
    const int64_t rightMost = (total - 1 - kLowBandHalf - begin) / step;
    band.from = std::max(band.gapFirst - kLowContext, leftMost);
    const int64_t to = std::min(band.gapLast + kLowContext, rightMost);
    if (band.gapFirst - band.from < 2 * order || to - band.gapLast < 2 * order) {
        return false;
    }
    for (int64_t k = band.from; k <= to; ++k) {
        band.low.push_back(LowBandAt(samples, begin + k * step));
    }
    band.b = FitErrorFilter(band.low.data(), 0, band.gapFirst - band.from,
                            band.gapLast + 1 - band.from, to + 1 - band.from, order);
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
    return true;
}

// The low band of f(t) = z^t for t in [0, count), zero elsewhere, at the gap's samples: z^(k
// step) times a run of the prefix sums of taps[j] z^j.
std::vector<std::complex<double>> LowBandOfPower(std::complex<double> z, int64_t count,
                                                 const LowBand& band) {
    const std::vector<double>& taps = LowBandTaps();
    std::vector<std::complex<double>> prefix(taps.size() + 1);
    std::complex<double> power = std::pow(z, -static_cast<double>(kLowBandHalf));
    for (size_t j = 0; j < taps.size(); ++j) {
        prefix[j + 1] = prefix[j] + taps[j] * power;
        power *= z;
    }
    std::vector<std::complex<double>> out(static_cast<size_t>(band.gapLast - band.gapFirst + 1));
    const std::complex<double> stride = std::pow(z, static_cast<double>(kLowBandStep));
    std::complex<double> at = std::pow(z, static_cast<double>(band.gapFirst * kLowBandStep));
    for (int64_t k = band.gapFirst; k <= band.gapLast; ++k, at *= stride) {
        const int64_t centre = k * kLowBandStep;
        const int64_t low = std::max(-kLowBandHalf, -centre);
        const int64_t high = std::min(kLowBandHalf, count - 1 - centre);
        if (high >= low) {
            out[static_cast<size_t>(k - band.gapFirst)] =
                at * (prefix[static_cast<size_t>(high + kLowBandHalf + 1)] -
                      prefix[static_cast<size_t>(low + kLowBandHalf)]);
        }
    }
    return out;
}

// The model's errors over the gap, and what components of a pulse add to them.
class Weigher {
  public:
    Weigher(const LowBand& band, int64_t count) : band_(band), count_(count) {
        const auto order = static_cast<int64_t>(band.b.size()) - 1;
        for (int64_t e = band.gapFirst; e <= band.gapLast + order; ++e) {
            double error = 0;
            for (int64_t q = 0; q <= order; ++q) {
                error += band.b[static_cast<size_t>(q)] * band.At(e - q);
            }
            errors_.push_back(error);
            total_ += error * error;
        }
    }

    // The model's errors of the low band of z^t from the span's start: the real part, and the
    // imaginary part when asked.
    void AddComponent(std::complex<double> z, bool complex,
                      std::vector<std::vector<double>>& out) const {
        const std::vector<std::complex<double>> low = LowBandOfPower(z, count_, band_);
        const auto order = static_cast<int64_t>(band_.b.size()) - 1;
        const auto gap = static_cast<int64_t>(low.size());
        std::vector<double> re(errors_.size());
        std::vector<double> im(complex ? errors_.size() : 0);
        for (int64_t i = 0; i < static_cast<int64_t>(errors_.size()); ++i) {
            std::complex<double> sum = 0;
            for (int64_t q = std::max<int64_t>(0, i - gap + 1); q <= std::min(order, i); ++q) {
                sum += band_.b[static_cast<size_t>(q)] * low[static_cast<size_t>(i - q)];
            }
            re[static_cast<size_t>(i)] = sum.real();
            if (complex) {
                im[static_cast<size_t>(i)] = sum.imag();
            }
        }
        out.push_back(std::move(re));
        if (complex) {
            out.push_back(std::move(im));
        }
    }

    // The amplitudes of the columns that leave the model the smallest error over the gap once
    // the pulse is out, each held near pulsePower by a prior; and the error they leave.
    double Fit(const std::vector<std::vector<double>>& columns, double pulsePower,
               std::vector<double>& amplitudes) const {
        const size_t n = columns.size();
        std::vector<double> normal(n * n);
        std::vector<double> rhs(n);
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j <= i; ++j) {
                double sum = 0;
                for (size_t t = 0; t < errors_.size(); ++t) {
                    sum += columns[i][t] * columns[j][t];
                }
                normal[i * n + j] = sum;
                normal[j * n + i] = sum;
            }
            double sum = 0;
            for (size_t t = 0; t < errors_.size(); ++t) {
                sum += columns[i][t] * errors_[t];
            }
            rhs[i] = sum;
        }
        const std::vector<double> projected = rhs;
        for (size_t i = 0; i < n; ++i) {
            normal[i * n + i] += kRelativeRidge * normal[i * n + i] + band_.excitation / pulsePower;
        }
        SolveSymmetric(normal, rhs, n);
        double explained = 0;
        for (size_t i = 0; i < n; ++i) {
            explained += rhs[i] * projected[i];
        }
        amplitudes = std::move(rhs);
        return total_ - explained;
    }

    double Total() const { return total_; }

  private:
    const LowBand& band_;
    int64_t count_;
    std::vector<double> errors_;
    double total_ = 0;
};

}  // namespace

double LowBandPulse::At(int64_t t) const {
    double value = 0;
    size_t a = 0;
    for (const Component& component : components) {
        const std::complex<double> v = std::pow(component.z, static_cast<double>(t));
        value += amplitudes[a++] * v.real();
        if (component.complex) {
            value += amplitudes[a++] * v.imag();
        }
    }
    return value;
}

int64_t LowBandPulseContext() {
    return kLowContext * kLowBandStep + kLowBandHalf + kLowBandStep;
}

LowBandPulse FitLowBandPulse(const double* samples, size_t length, size_t first, size_t count,
                             const PulseSearch& search) {
    LowBandPulse best;
    LowBand band;
    const auto span = static_cast<int64_t>(count);
    if (count == 0 || !MeasureLowBand(samples, static_cast<int64_t>(first), span,
                                      static_cast<int64_t>(length), search.order, band)) {
        return best;
    }
    // The pulse's size, for its prior: the low band's power over the span's first third.
    double head = 0;
    const int64_t third = std::max<int64_t>(1, band.gapLast / 3);
    for (int64_t k = 0; k < third; ++k) {
        head += band.At(k) * band.At(k);
    }
    const double pulsePower = head / static_cast<double>(third) + 1;
    const double noise = band.excitation * static_cast<double>(band.Errors()) + 1e-9;
    // A pulse that falls to 1 % over the span, give or take.
    const double typical = static_cast<double>(span) / std::log(100.0);
    double bestLeft = 0;
    const Weigher weigher(band, span);
    // The fast part is the same in every shape, and the plain decay's in every frequency.
    std::vector<std::vector<double>> fast;
    weigher.AddComponent(std::exp(-1 / kFastDecay), false, fast);
    double plainDecay = 0;
    std::vector<std::vector<double>> plain;
    const auto consider = [&](double decay, double hz) {
        const double r = std::exp(-1 / decay);
        if (decay != plainDecay) {
            plain.clear();
            weigher.AddComponent(r, false, plain);
            plainDecay = decay;
        }
        std::vector<std::vector<double>> columns{plain[0], fast[0]};
        LowBandPulse pulse;
        pulse.components = {{r, false}, {std::exp(-1 / kFastDecay), false}};
        if (hz > 0) {
            pulse.components.push_back({std::polar(r, 2 * kPi * hz / kRate), true});
            weigher.AddComponent(pulse.components.back().z, true, columns);
        }
        const double left = weigher.Fit(columns, pulsePower, pulse.amplitudes);
        if (!best.fitted || left < bestLeft) {
            bestLeft = left;
            best = std::move(pulse);
            best.fitted = true;
            best.decay = decay;
            best.hz = hz;
        }
    };
    for (int d = 0; d < search.decays; ++d) {
        const double decay = typical * std::pow(search.decayRatio, d - (search.decays - 1) / 2.0);
        for (int hz = 0; hz <= kHighestHz; hz += search.hzStep) {
            consider(decay, hz);
        }
    }
    // Then halving steps of frequency and of decay around the best shape.
    double hzStep = search.hzStep / 2.0;
    double ratio = std::sqrt(search.decayRatio > 1 ? search.decayRatio : 1.25);
    for (int round = 0; round < search.refinements; ++round) {
        const double decay = best.decay;
        const double hz = best.hz;
        for (const double h : {hz - hzStep, hz + hzStep}) {
            if (h > 0) {
                consider(decay, h);
            }
        }
        for (const double d : {decay / ratio, decay * ratio}) {
            consider(d, best.hz);
        }
        hzStep /= 2;
        ratio = std::sqrt(ratio);
    }
    if (search.estimate) {
        GapEquations equations = GapNormalEquations(band.low.data(), band.gapFirst - band.from,
                                                    band.gapLast + 1 - band.from, band.b);
        best.estimate = std::move(equations.rhs);
        SolveSymmetric(equations.normal, best.estimate, best.estimate.size());
    }
    best.explained = (weigher.Total() - bestLeft) / noise;
    best.left = bestLeft / noise;
    return best;
}

double LowBandDeparture(const double* samples, size_t first, size_t count,
                        const LowBandPulse& pulse) {
    const auto begin = static_cast<int64_t>(first);
    const int64_t gapFirst = -((kLowBandHalf + kLowBandStep - 1) / kLowBandStep);
    const int64_t gapLast = (static_cast<int64_t>(count) - 1 + kLowBandHalf) / kLowBandStep;
    double sum = 0;
    for (int64_t k = gapFirst; k <= gapLast; ++k) {
        const double d = LowBandAt(samples, begin + k * kLowBandStep) -
                         pulse.estimate[static_cast<size_t>(k - gapFirst)];
        sum += d * d;
    }
    return sum;
}

}  // namespace detect
