/*
 * Separates a decaying sinusoid from the signal it was added to, by least squares on the errors of
 * the prediction filter b. The first onset_ samples of the span count as unknown, the later ones
 * as music plus pulse. The constructor does the work that no pulse shape changes: the errors
 * without the onset, the Cholesky factor and the residual with no pulse. Fit solves the two
 * amplitudes of one shape, Best searches the shapes through Fit, and Music turns a chosen fit into
 * the samples that remain.
 */
#include "detect/damped_pulse.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace detect {

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// The grid's frequency step and decay ratio, and the finer search's rounds around its best point.
constexpr double kGridHz = 6;
constexpr double kGridRatio = 1.25;
constexpr int kRefineRounds = 5;

// The lower Cholesky factor of the symmetric positive definite m (size n, row-major).
std::vector<double> CholeskyFactor(std::vector<double> m, size_t n) {
    for (size_t j = 0; j < n; ++j) {
        double diagonal = m[j * n + j];
        for (size_t k = 0; k < j; ++k) {
            diagonal -= m[j * n + k] * m[j * n + k];
        }
        // A pivot at or below zero is replaced by 1, which keeps the root real and the division
        // below finite.
        const double pivot = diagonal > 0 ? std::sqrt(diagonal) : 1.0;
        m[j * n + j] = pivot;
        for (size_t i = j + 1; i < n; ++i) {
            double value = m[i * n + j];
            for (size_t k = 0; k < j; ++k) {
                value -= m[i * n + k] * m[j * n + k];
            }
            m[i * n + j] = value / pivot;
        }
        for (size_t i = 0; i < j; ++i) {
            m[i * n + j] = 0;
        }
    }
    return m;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

}  // namespace

// Reads x from order samples before first to order samples after the span, so the buffer must
// reach that far. onset must not exceed count, or GapProjection would index past the errors.
PulseSeparator::PulseSeparator(const double* x, int64_t first, int64_t count, int64_t onset,
                               std::vector<double> b)
    : x_(x), first_(first), count_(count), onset_(onset), b_(std::move(b)) {
    const auto order = static_cast<int64_t>(b_.size()) - 1;
    // The span's last sample still enters the order errors after it: 100 samples under order 8
    // give 108 errors.
    errors_ = count_ + order;
    known_.assign(static_cast<size_t>(errors_), 0.0);
    for (int64_t i = 0; i < errors_; ++i) {
        double error = 0;
        for (int64_t k = 0; k <= order; ++k) {
            const int64_t t = i - k;
            // An onset sample counts as zero here; its share of each error is what the normal
            // equations solve for.
            if (t < 0 || t >= onset_) {
                error += b_[static_cast<size_t>(k)] * x_[first_ + t];
            }
        }
        known_[static_cast<size_t>(i)] = error;
    }
    // The onset's normal equations: the autocorrelation of b, banded.
    const auto n = static_cast<size_t>(onset_);
    std::vector<double> normal(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            // An entry depends only on the distance from the diagonal: b = {1, -0.5} gives 1.25 on
            // it, -0.5 beside it and 0 beyond.
            const size_t d = i > j ? i - j : j - i;
            double sum = 0;
            for (size_t k = 0; k + d < b_.size(); ++k) {
                sum += b_[k] * b_[k + d];
            }
            normal[i * n + j] = sum;
        }
    }
    factor_ = CholeskyFactor(std::move(normal), n);
    knownGap_ = GapProjection(known_);
    // The squared error left with the best onset samples and no pulse, from which Fit subtracts
    // what a pulse explains.
    unfitted_ = Dot(known_, known_) - Dot(knownGap_, knownGap_);
}

// Correlates v with the filter at each onset sample, then solves forward through the factor. The
// dot product of two such results is the part of their errors' product that free onset samples
// absorb, so Fit can drop the onset without solving for it.
std::vector<double> PulseSeparator::GapProjection(const std::vector<double>& v) const {
    const auto n = static_cast<size_t>(onset_);
    std::vector<double> out(n);
    for (size_t j = 0; j < n; ++j) {
        double sum = 0;
        for (size_t k = 0; k < b_.size(); ++k) {
            sum += b_[k] * v[j + k];
        }
        for (size_t k = 0; k < j; ++k) {
            sum -= factor_[j * n + k] * out[k];
        }
        out[j] = sum / factor_[j * n + j];
    }
    return out;
}

void PulseSeparator::Filtered(PulseShape shape, std::vector<std::complex<double>>& out) const {
    const auto order = static_cast<int64_t>(b_.size()) - 1;
    const std::complex<double> z = std::polar(std::exp(-1 / shape.decay), shape.frequency);
    // The error at t sums b[k] z^(t - k) over the k that reach a pulse sample, t - k in
    // [onset, count): z^t times a run of the prefix sums of b[k] z^-k.
    std::vector<std::complex<double>> prefix(b_.size() + 1);
    std::complex<double> inverse = 1;
    const std::complex<double> step = 1.0 / z;
    for (size_t k = 0; k < b_.size(); ++k) {
        prefix[k + 1] = prefix[k] + b_[k] * inverse;
        inverse *= step;
    }
    // Errors before the onset's end stay zero: the pulse's part within the onset is absorbed by
    // the unknown samples there.
    out.assign(static_cast<size_t>(errors_), 0.0);
    std::complex<double> power = std::pow(z, static_cast<double>(onset_));
    for (int64_t t = onset_; t < errors_; ++t) {
        // With order 8, count 100 and onset 10, t = 12 takes k from 0 to 2, and t = 105 takes k
        // from 6 to 8.
        const int64_t low = std::max<int64_t>(0, t - count_ + 1);
        const int64_t high = std::min(order, t - onset_);
        out[static_cast<size_t>(t)] =
            power * (prefix[static_cast<size_t>(high) + 1] - prefix[static_cast<size_t>(low)]);
        power *= z;
    }
}

// The real and imaginary parts are the filtered cosine and sine pulses, so phase and size come
// from a linear solve and only frequency and decay need searching.
PulseFit PulseSeparator::Fit(PulseShape shape) const {
    std::vector<std::complex<double>> filtered;
    Filtered(shape, filtered);
    std::vector<double> a(filtered.size());
    std::vector<double> s(filtered.size());
    for (size_t i = 0; i < filtered.size(); ++i) {
        a[i] = filtered[i].real();
        s[i] = filtered[i].imag();
    }
    const std::vector<double> wa = GapProjection(a);
    const std::vector<double> ws = GapProjection(s);
    // The pulse's normal equations once the onset's samples are solved for.
    double aa = Dot(a, a) - Dot(wa, wa);
    const double as = Dot(a, s) - Dot(wa, ws);
    double ss = Dot(s, s) - Dot(ws, ws);
    const double ta = Dot(a, known_) - Dot(wa, knownGap_);
    const double ts = Dot(s, known_) - Dot(ws, knownGap_);
    // At frequency 0 the sine column is all zeros; the ridge then keeps ss positive, and sine
    // comes out as 0 instead of 0/0. The tiny constant does the same where both columns vanish.
    const double ridge = 1e-12 * (aa + ss) + 1e-300;
    aa += ridge;
    ss += ridge;
    const double determinant = aa * ss - as * as;
    PulseFit fit{shape, 0, 0, unfitted_};
    // Where the two columns are almost parallel the split between them is ill-determined, so the
    // cosine alone is fitted and sine stays 0. The negated comparison sends a NaN here too.
    if (!(determinant > 1e-9 * aa * ss)) {
        fit.cosine = ta / aa;
        fit.residual = unfitted_ - ta * fit.cosine;
        return fit;
    }
    fit.cosine = (ss * ta - as * ts) / determinant;
    fit.sine = (aa * ts - as * ta) / determinant;
    fit.residual = unfitted_ - ta * fit.cosine - ts * fit.sine;
    return fit;
}

PulseFit PulseSeparator::Best(double highestHz, double shortest, double longest) const {
    PulseFit best = Fit({0, shortest});
    for (double hz = 0; hz <= highestHz; hz += kGridHz) {
        // Decay is in samples. The small margin keeps a last step that rounding has pushed just
        // above longest.
        for (double decay = shortest; decay <= longest * 1.0001; decay *= kGridRatio) {
            const PulseFit fit = Fit({2 * kPi * hz / kRate, decay});
            if (fit.residual < best.residual) {
                best = fit;
            }
        }
    }
    double hzStep = kGridHz / 2;
    double ratio = std::sqrt(kGridRatio);
    for (int round = 0; round < kRefineRounds; ++round) {
        // The centre is copied so that the round's neighbours stay around one point while best
        // moves. Frequency steps of 3, 1.5, 0.75, 0.375 and 0.1875 Hz add up to less than one grid
        // step.
        const PulseShape centre = best.shape;
        for (const int df : {-1, 0, 1}) {
            for (const int dd : {-1, 0, 1}) {
                const double w = centre.frequency + df * 2 * kPi * hzStep / kRate;
                const double decay = centre.decay * std::pow(ratio, dd);
                if ((df == 0 && dd == 0) || w < 0) {
                    continue;
                }
                const PulseFit fit = Fit({w, std::clamp(decay, shortest, longest)});
                if (fit.residual < best.residual) {
                    best = fit;
                }
            }
        }
        hzStep /= 2;
        ratio = std::sqrt(ratio);
    }
    return best;
}

double PulseSeparator::Pulse(const PulseFit& fit, int64_t t) const {
    if (t < 0 || t >= count_) {
        return 0;
    }
    const double envelope = std::exp(-static_cast<double>(t) / fit.shape.decay);
    const double phase = fit.shape.frequency * static_cast<double>(t);
    return envelope * (fit.cosine * std::cos(phase) + fit.sine * std::sin(phase));
}

void PulseSeparator::Music(const PulseFit& fit, double* out) const {
    std::vector<std::complex<double>> filtered;
    Filtered(fit.shape, filtered);
    // The onset's samples: -M^-1 (the gap's columns transposed times the errors left once the
    // pulse is out), M = L L^T.
    std::vector<double> left(known_);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] -= fit.cosine * filtered[i].real() + fit.sine * filtered[i].imag();
    }
    std::vector<double> onset = GapProjection(left);
    const auto n = static_cast<size_t>(onset_);
    // Solves back through the transposed factor, in place and from the last sample to the first,
    // as each value needs those after it.
    for (size_t j = n; j-- > 0;) {
        double value = onset[j];
        for (size_t k = j + 1; k < n; ++k) {
            value -= factor_[k * n + j] * onset[k];
        }
        onset[j] = value / factor_[j * n + j];
    }
    for (int64_t t = 0; t < count_; ++t) {
        // The onset is the solved estimate with its sign turned, as it must cancel the errors
        // left; x's own values there are not used. Later samples keep x less the pulse.
        out[t] = t < onset_ ? -onset[static_cast<size_t>(t)] : x_[first_ + t] - Pulse(fit, t);
    }
}

}  // namespace detect
