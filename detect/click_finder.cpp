#include "detect/click_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace detect {

namespace {

// The flag threshold at the default sensitivity, in multiples of the spread.
constexpr double kDefaultFlag = 7.5;
constexpr double kStepDb = 1;
constexpr float kEdge = 3;
constexpr float kLevel = 2.5;
// Beyond 35 spreads a sample stands out of what the music predicts so far that only a click
// makes it, however loud the music around: a click as loud as the music is still plain.
constexpr double kCertain = 35;
// The share of the thresholds at which a click of one channel is looked for in the other.
constexpr float kCoincidentShare = 0.5f;

}  // namespace

Thresholds ThresholdsFor(double sensitivity) {
    const double s = std::clamp(sensitivity, kLeastSensitivity, kMostSensitivity);
    const double flag = kDefaultFlag * std::pow(10.0, (kDefaultSensitivity - s) * kStepDb / 20);
    return Thresholds{static_cast<float>(flag), static_cast<float>(kLevel * flag / kDefaultFlag),
                      kEdge, static_cast<float>(kCertain * flag / kDefaultFlag)};
}

ClickFinder::ClickFinder(double sensitivity)
    : channels_{ChannelClickFinder(ThresholdsFor(sensitivity)),
                ChannelClickFinder(ThresholdsFor(sensitivity))} {}

void ClickFinder::Push(const int16_t* frames, size_t count, std::vector<Click>& found) {
    for (int c = 0; c < 2; ++c) {
        newly_[c].clear();
        channels_[c].Push(frames + c, count, 2, newly_[c]);
    }
    AddCoincident();
    merge_.Add(newly_[0], newly_[1]);
    merge_.Drain(channels_[0].Settled(), channels_[1].Settled(), found);
}

void ClickFinder::Finish(std::vector<Click>& found) {
    for (int c = 0; c < 2; ++c) {
        newly_[c].clear();
        channels_[c].Finish(newly_[c]);
    }
    AddCoincident();
    merge_.Add(newly_[0], newly_[1]);
    const int64_t never = std::numeric_limits<int64_t>::max();
    merge_.Drain(never, never, found);
}

int64_t ClickFinder::Searched() const {
    return std::min(channels_[0].Searched(), channels_[1].Searched());
}

bool ClickFinder::Idle() const {
    return channels_[0].IdleFor(kIdleFrames) && channels_[1].IdleFor(kIdleFrames) &&
           channels_[0].Searched() == channels_[1].Searched();
}

void ClickFinder::AddCoincident() {
    // A click of one channel is looked for in the other at half the thresholds: the two channels
    // of a record or a tape are struck together more often than not, one of them less.
    std::vector<ChannelClick> coincident[2];
    for (int c = 0; c < 2; ++c) {
        const int other = 1 - c;
        for (const ChannelClick& click : newly_[c]) {
            const bool known =
                std::any_of(newly_[other].begin(), newly_[other].end(), [&](const ChannelClick& o) {
                    return o.first <= click.first + click.frames - 1 + kJoin &&
                           o.first + o.frames - 1 >= click.first - kJoin;
                });
            if (known) {
                continue;
            }
            if (const std::optional<ChannelClick> found =
                    channels_[other].CoincidentClick(click, kCoincidentShare)) {
                coincident[other].push_back(*found);
            }
        }
    }
    for (int c = 0; c < 2; ++c) {
        newly_[c].insert(newly_[c].end(), coincident[c].begin(), coincident[c].end());
        std::sort(newly_[c].begin(), newly_[c].end(),
                  [](const ChannelClick& a, const ChannelClick& b) { return a.first < b.first; });
    }
}

}  // namespace detect
