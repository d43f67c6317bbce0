#include "detect/thump_removal.h"

#include <algorithm>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/damped_pulse.h"

namespace detect {

namespace {

// The music's model: long enough to carry its partials across the span's errors, fitted over
// 46 ms on each side.
constexpr int kOrder = 48;
constexpr int64_t kContext = 2048;
// The onset's edge: 0.5 ms of samples estimated as music.
constexpr int64_t kOnset = 24;
// The pulses looked for: up to 150 Hz, falling by e in 0.3 to 25 ms.
constexpr double kHighestHz = 150;
constexpr double kShortestDecay = 13;
constexpr double kLongestDecay = 1100;

}  // namespace

int64_t ThumpContext(int32_t count) {
    return std::max<int64_t>(kContext, count);
}

void RemoveThump(double* samples, size_t length, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    const auto begin = static_cast<int64_t>(first);
    const auto end = static_cast<int64_t>(first + count);
    const auto total = static_cast<int64_t>(length);
    const int64_t context = ThumpContext(static_cast<int32_t>(count));
    const int64_t before = std::min(begin, context);
    const int64_t after = std::min(total - end, context);
    if (std::min(before, after) < 4 * kOrder) {
        InterpolateGap(samples, length, first, count);
        return;
    }
    const std::vector<double> b =
        FitErrorFilter(samples, begin - before, begin, end, end + after, kOrder);
    const int64_t onset = std::min<int64_t>(kOnset, static_cast<int64_t>(count));
    const PulseSeparator separator(samples, begin, static_cast<int64_t>(count), onset, b);
    const PulseFit fit = separator.Best(kHighestHz, kShortestDecay, kLongestDecay);
    std::vector<double> music(count);
    separator.Music(fit, music.data());
    std::copy(music.begin(), music.end(), samples + first);
}

}  // namespace detect
