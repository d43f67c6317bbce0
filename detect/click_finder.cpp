#include "detect/click_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace detect {

namespace {

// The flag threshold at the default sensitivity, in multiples of the spread.
constexpr double kDefaultFlag = 7.5;
constexpr double kStepDb = 1.5;
constexpr float kEdge = 3;
constexpr float kLevel = 4;

}  // namespace

Thresholds ThresholdsFor(double sensitivity) {
    const double s = std::clamp(sensitivity, kLeastSensitivity, kMostSensitivity);
    const double flag = kDefaultFlag * std::pow(10.0, (kDefaultSensitivity - s) * kStepDb / 20);
    return Thresholds{static_cast<float>(flag), static_cast<float>(kLevel * flag / kDefaultFlag),
                      kEdge};
}

ClickFinder::ClickFinder(double sensitivity)
    : channels_{ChannelClickFinder(ThresholdsFor(sensitivity)),
                ChannelClickFinder(ThresholdsFor(sensitivity))} {}

void ClickFinder::Push(const int16_t* frames, size_t count, std::vector<Click>& found) {
    for (int c = 0; c < 2; ++c) {
        newly_[c].clear();
        channels_[c].Push(frames + c, count, 2, newly_[c]);
    }
    merge_.Add(newly_[0], newly_[1]);
    merge_.Drain(channels_[0].Settled(), channels_[1].Settled(), found);
}

void ClickFinder::Finish(std::vector<Click>& found) {
    for (int c = 0; c < 2; ++c) {
        newly_[c].clear();
        channels_[c].Finish(newly_[c]);
    }
    merge_.Add(newly_[0], newly_[1]);
    const int64_t never = std::numeric_limits<int64_t>::max();
    merge_.Drain(never, never, found);
}

}  // namespace detect
