/*
 * Builds a windowed sinc once, on first use, after which each low-band sample is a plain dot
 * product of the shared taps with the samples around it.
 */
#include "detect/low_band.h"

#include <cmath>

namespace detect {

namespace {

constexpr double kPi = 3.141592653589793;
// The windowed sinc's cut-off, in cycles a sample: 400 Hz, half-way through the transition.
constexpr double kCutOff = 400.0 / 44100;

std::vector<double> MakeTaps() {
    std::vector<double> taps(2 * kLowBandHalf + 1);
    double sum = 0;
    for (int64_t j = -kLowBandHalf; j <= kLowBandHalf; ++j) {
        const double t = static_cast<double>(j);
        // At j = 0 the quotient would be 0/0, so its limit is used.
        const double sinc = j == 0 ? 2 * kCutOff : std::sin(2 * kPi * kCutOff * t) / (kPi * t);
        // Blackman's window.
        const double phase = kPi * t / static_cast<double>(kLowBandHalf + 1);
        const double window = 0.42 + 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
        taps[static_cast<size_t>(j + kLowBandHalf)] = sinc * window;
        sum += sinc * window;
    }
    for (double& tap : taps) {
        // Gives the filter a gain of one at zero frequency, so a constant signal passes unchanged.
        tap /= sum;
    }
    return taps;
}

}  // namespace

const std::vector<double>& LowBandTaps() {
    static const std::vector<double> taps = MakeTaps();
    return taps;
}

double LowBandAt(const double* x, int64_t n) {
    const std::vector<double>& taps = LowBandTaps();
    // The taps are symmetric, so they need no reversing for the convolution.
    const double* from = x + n - kLowBandHalf;
    double sum = 0;
    for (size_t j = 0; j < taps.size(); ++j) {
        sum += taps[j] * from[j];
    }
    return sum;
}

}  // namespace detect
