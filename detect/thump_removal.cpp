#include "detect/thump_removal.h"

#include <algorithm>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/low_band_pulse.h"

namespace detect {

namespace {

// Shapes 3 Hz apart, their decay the span's, refined four times; a model of 64 low-band
// samples (46 ms), and the span's low band estimated for the guard.
constexpr PulseSearch kRemovalSearch{3, 1, 1.0, 64, 4, true};
// The onset's edge: samples estimated as music once the pulse is out.
constexpr int64_t kOnset = 32;

}  // namespace

int64_t ThumpContext(int32_t count) {
    return std::max<int64_t>(LowBandPulseContext(), count);
}

void RemoveThump(double* samples, size_t length, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    const LowBandPulse pulse = FitLowBandPulse(samples, length, first, count, kRemovalSearch);
    if (!pulse.fitted) {
        InterpolateGap(samples, length, first, count);
        return;
    }
    std::vector<double> mended(samples, samples + length);
    for (size_t t = 0; t < count; ++t) {
        mended[first + t] -= pulse.At(static_cast<int64_t>(t));
    }
    InterpolateGap(mended.data(), length, first,
                   static_cast<size_t>(std::min<int64_t>(kOnset, static_cast<int64_t>(count))),
                   kMendingOrder);
    // A span found off the thump may make the low band stand further out of the music's path
    // than it did: then it is left as it was.
    if (!(LowBandDeparture(mended.data(), first, count, pulse) <
          LowBandDeparture(samples, first, count, pulse))) {
        return;
    }
    std::copy(mended.begin() + static_cast<long>(first),
              mended.begin() + static_cast<long>(first + count), samples + first);
}

}  // namespace detect
