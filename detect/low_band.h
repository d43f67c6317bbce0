#pragma once
// The music's low band, where a thump's pulse lies: low-passed and taken one sample in
// kLowBandStep, a rate at which a pulse or a bass line of tens of milliseconds is a few dozen
// samples that a short model follows.

#include <cstdint>
#include <vector>

namespace detect {

// One low-band sample every 32 samples (1,378 a second), from a low-pass filter of 2 x 256 + 1
// taps that passes up to about 170 Hz and stops from about 630 Hz, under the decimated rate's
// half (689 Hz).
constexpr int64_t kLowBandStep = 32;
constexpr int64_t kLowBandHalf = 256;

// The low-pass filter's taps, 2 kLowBandHalf + 1 of them, summing to 1.
const std::vector<double>& LowBandTaps();

// The low band of x at sample n: reads x[n - kLowBandHalf .. n + kLowBandHalf].
double LowBandAt(const double* x, int64_t n);

}  // namespace detect
