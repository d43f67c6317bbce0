#include "detect/linear_predictor.h"

#include <cmath>

namespace detect {

namespace {

constexpr int kP = kPredictorOrder;
constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// The lag window's bandwidth: each peak of the spectrum is widened to about this many hertz.
constexpr double kLagBandwidthHz = 40;
// The power of rounding to 16-bit integers, in squared sample units.
constexpr double kQuantisationPower = 1.0 / 12;
// A white floor 50 dB under the stretch's power, which keeps the recursion well conditioned
// when the correlations have been summed in single precision.
constexpr double kWhiteFloor = 1e-5;

struct LagWindow {
    double w[kP + 1];
    LagWindow() {
        for (int k = 0; k <= kP; ++k) {
            const double a = 2 * kPi * kLagBandwidthHz * k / kRate;
            w[k] = std::exp(-0.5 * a * a);
        }
    }
};

const LagWindow kLagWindow;

}  // namespace

Predictor FitPredictor(const Correlations& c, const float* stretch, int64_t length) {
    // The autocorrelation of the stretch alone: c less the products that reach before it.
    double r[kP + 1];
    for (int k = 0; k <= kP; ++k) {
        double outside = 0;
        for (int n = 0; n < k; ++n) {
            outside += double{stretch[n]} * stretch[n - k];
        }
        r[k] = (c[k] - outside) * kLagWindow.w[k];
    }
    r[0] = r[0] * (1 + kWhiteFloor) + kQuantisationPower * static_cast<double>(length);

    // Levinson-Durbin: a[j] is the coefficient of x[n - 1 - j] at the order reached.
    double a[kP] = {};
    double error = r[0];
    for (int i = 0; i < kP; ++i) {
        double acc = r[i + 1];
        for (int j = 0; j < i; ++j) {
            acc -= a[j] * r[i - j];
        }
        const double reflection = acc / error;
        if (!(std::abs(reflection) < 1)) {
            break;
        }
        for (int j = 0; j < i / 2 + (i & 1); ++j) {
            const double low = a[j];
            const double high = a[i - 1 - j];
            a[j] = low - reflection * high;
            a[i - 1 - j] = high - reflection * low;
        }
        a[i] = reflection;
        error *= 1 - reflection * reflection;
    }
    Predictor out{};
    for (int k = 0; k < kP; ++k) {
        out[k] = static_cast<float>(a[k]);
    }
    return out;
}

}  // namespace detect
