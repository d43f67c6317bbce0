#pragma once
// A decaying pulse told apart from the music in the low band of a span: the low band is
// decimated (detect/low_band.h) and an autoregressive model of it fitted on both sides of the
// span, which carries the music's bass across; of the damped pulses from the span's start that die
// out about its end, the one whose removal leaves that model the smallest error over the span is
// taken. Under a model of the low band, long enough to follow the bass for tens of milliseconds,
// a pulse that is not there costs what it takes away from the music; under the full band's
// short model it would cost almost nothing.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace detect {

// The shapes looked at, and the low band's model.
struct PulseSearch {
    int hzStep;         // frequencies from 0 to 150 Hz this far apart
    int decays;         // decays around the span's length over ln 100, this many
    double decayRatio;  // one decay to the next
    int order;          // the low band's model
    int refinements;    // rounds of halving steps around the best shape of the grid
    bool estimate;      // whether the span's low band is also estimated from the context
};

struct LowBandPulse {
    // Each component of the pulse: z^t, its real part or also its imaginary part, with its
    // amplitudes.
    struct Component {
        std::complex<double> z;
        bool complex;
    };
    std::vector<Component> components;
    std::vector<double> amplitudes;
    double decay = 0;  // samples in which the pulse falls by e
    double hz = 0;
    // The model's error over the span that the pulse takes away and the error it leaves, each
    // over what the model leaves of the music beside the span on as many samples.
    double explained = 0;
    double left = 0;
    // False where the buffer holds too little context for the model.
    bool fitted = false;
    // The span's low band as the model estimates it from the context on both sides alone, where
    // the search asks for it: the low-band samples whose filter meets the span, from the first.
    std::vector<double> estimate;

    // The pulse t samples after the span's start.
    double At(int64_t t) const;
};

// The samples of context on each side that a fit reads at most.
int64_t LowBandPulseContext();

// The pulse over samples[first .. first + count) under the search's shapes, with the context
// on both sides that the buffer holds, up to LowBandPulseContext. Deterministic.
LowBandPulse FitLowBandPulse(const double* samples, size_t length, size_t first, size_t count,
                             const PulseSearch& search);

// How far the low band of samples over the span stands out of the pulse's estimate: the sum of
// the squared differences. Reads the samples within kLowBandHalf of the span.
double LowBandDeparture(const double* samples, size_t first, size_t count,
                        const LowBandPulse& pulse);

}  // namespace detect
