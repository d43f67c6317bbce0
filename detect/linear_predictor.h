#pragma once
// A linear predictor fitted to a stretch of one channel by the covariance method.

#include <array>
#include <cstdint>

namespace detect {

// Past samples a prediction is made from.
constexpr int kPredictorOrder = 8;

// c[k] = sum over the stretch's samples n of x[n] x[n - k], for k = 0..order.
using Correlations = std::array<double, kPredictorOrder + 1>;
using Predictor = std::array<float, kPredictorOrder>;

// The predictor x^[n] = sum over k of a[k] x[n - 1 - k] with the least squared error over the
// length samples from stretch, whose correlations c are given; the order samples before stretch
// must be readable. The normal equations get a ridge of white noise 50 dB under the stretch's power
// plus the rounding noise of 16-bit samples, so that silence and pure tones still give a
// predictor; a stretch that gives none anyway gets the zero predictor.
Predictor FitPredictor(const Correlations& c, const float* stretch, int64_t length);

}  // namespace detect
