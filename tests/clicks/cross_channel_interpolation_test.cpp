// A gap in one channel filled with help of the other, which shares its music: against the truth
// where the damaged channel's own past cannot tell it (noise that the other channel carries too),
// and the channel alone wherever the other cannot help.

#include "detect/cross_channel_interpolation.h"
#include "detect/long_gap_interpolation.h"
#include "detect/thump_removal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/rms_error.h"
#include "support/seeded_random.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr size_t kLength = 6000;

double Tone(double hertz, double amplitude, size_t n) {
    return amplitude * std::sin(2 * kPi * hertz * static_cast<double>(n) / 44100);
}

// The left channel a tone under white noise, which no model of its past predicts; the right half
// of the left over a chord of its own, as the two channels of a record share their music.
struct Pair {
    std::vector<double> left;
    std::vector<double> right;
};
Pair TonesUnderNoise() {
    SeededRandom random(19);
    Pair pair{std::vector<double>(kLength), std::vector<double>(kLength)};
    for (size_t n = 0; n < kLength; ++n) {
        const double left = Tone(440, 3000, n) + 300 * random.Normal();
        const double chord = Tone(330, 2000, n) + Tone(523.3, 1200, n);
        pair.left[n] = std::round(left);
        pair.right[n] = std::round(0.5 * left + 0.6 * chord);
    }
    return pair;
}

// In sample units: the rounding of both channels carried through the model, against a tone of
// 3,000 under noise of 300 (-48 dB), where the channel alone misses by 150 or more.
constexpr double kMostGuidedError = 12;

TEST(CrossChannelInterpolation, TheOtherChannelBringsBackWhatTheChannelsPastCannot) {
    const Pair pair = TonesUnderNoise();
    struct Case {
        bool inLeft;
        size_t count;
    };
    for (const Case c :
         {Case{true, 1}, Case{true, 12}, Case{true, 40}, Case{false, 12}, Case{false, 40}}) {
        SCOPED_TRACE(std::string(c.inLeft ? "left" : "right") + ", gap of " +
                     std::to_string(c.count));
        const std::vector<double>& truth = c.inLeft ? pair.left : pair.right;
        const std::vector<double>& other = c.inLeft ? pair.right : pair.left;
        const size_t first = 3000;
        std::vector<double> damaged = truth;
        for (size_t n = first; n < first + c.count; ++n) {
            damaged[n] = 25000;
        }
        std::vector<double> guided = damaged;
        ASSERT_TRUE(detect::InterpolateGapWithOtherChannel(guided.data(), other.data(), kLength,
                                                           first, c.count));
        std::vector<double> alone = damaged;
        detect::InterpolateGap(alone.data(), kLength, first, c.count, detect::kMendingOrder);
        const double guidedError = RmsError(guided, truth, first, c.count);
        EXPECT_LT(guidedError, kMostGuidedError);
        EXPECT_LT(guidedError, RmsError(alone, truth, first, c.count) / 10);
        for (size_t n = 0; n < kLength; ++n) {
            if (n < first || n >= first + c.count) {
                ASSERT_EQ(guided[n], damaged[n]) << n;
            }
        }
    }
}

TEST(CrossChannelInterpolation, AnOtherChannelThatExplainsNothingOrTooLittleRoomLeavesTheGap) {
    const Pair pair = TonesUnderNoise();
    const std::vector<double> silence(kLength, 0.0);
    struct Case {
        const char* name;
        const std::vector<double>& other;
        size_t first;
    };
    for (const Case c : {Case{"a silent other channel", silence, 3000},
                         Case{"too near the start for the model", pair.right, 10}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = pair.left;
        x[c.first] = 25000;
        const std::vector<double> damaged = x;
        EXPECT_FALSE(
            detect::InterpolateGapWithOtherChannel(x.data(), c.other.data(), kLength, c.first, 12));
        EXPECT_EQ(x, damaged);
    }
}

// The pair as a window of interleaved 16-bit frames, 25,000 over the frames [first, first + count)
// of the given channels.
std::vector<int16_t> DamagedFrames(const Pair& pair, int64_t first, int32_t count,
                                   detect::ChannelSet channels) {
    std::vector<int16_t> frames(2 * kLength);
    for (size_t n = 0; n < kLength; ++n) {
        const bool inClick =
            static_cast<int64_t>(n) >= first && static_cast<int64_t>(n) < first + count;
        frames[2 * n] =
            static_cast<int16_t>(inClick && (channels & detect::kLeft) ? 25000 : pair.left[n]);
        frames[2 * n + 1] =
            static_cast<int16_t>(inClick && (channels & detect::kRight) ? 25000 : pair.right[n]);
    }
    return frames;
}

std::vector<double> Channel(const std::vector<int16_t>& frames, int c) {
    std::vector<double> samples(kLength);
    for (size_t n = 0; n < kLength; ++n) {
        samples[n] = frames[2 * n + c];
    }
    return samples;
}

TEST(CrossChannelInterpolation, AClickIsMendedWithTheOtherChannelOnlyWhereThatIsClean) {
    const Pair pair = TonesUnderNoise();
    const int64_t first = 3000;
    // A click, one long enough for the long model, and a thump.
    const struct {
        int32_t count;
        detect::Defect kind;
    } defects[] = {
        {20, detect::Defect::Click}, {300, detect::Defect::Click}, {1000, detect::Defect::Thump}};
    for (const auto [count, kind] : defects) {
        const bool isLong = count >= detect::kLongGapFrom;
        for (const detect::ChannelSet channels : {detect::kLeft, detect::kRight, detect::kBoth}) {
            SCOPED_TRACE(std::to_string(count) + " frames, channels " +
                         std::to_string(static_cast<int>(channels)));
            const std::vector<int16_t> damaged = DamagedFrames(pair, first, count, channels);
            std::vector<int16_t> mended = damaged;
            InterpolateClick(mended.data(), 0, kLength,
                             detect::Click{first, count, channels, 20, kind});
            for (int c = 0; c < 2; ++c) {
                std::vector<double> expected = Channel(damaged, c);
                const auto at = static_cast<size_t>(first);
                const auto n = static_cast<size_t>(count);
                if (kind == detect::Defect::Thump) {
                    // Each channel it is in on its own, whatever the other shows.
                    if (channels & (c == 0 ? detect::kLeft : detect::kRight)) {
                        detect::RemoveThump(expected.data(), kLength, at, n);
                    }
                } else if (channels == detect::kBoth) {
                    // The other channel is damaged too: each channel alone.
                    if (isLong) {
                        detect::InterpolateLongGap(expected.data(), kLength, at, n);
                    } else {
                        detect::InterpolateGap(expected.data(), kLength, at, n,
                                               detect::kMendingOrder);
                    }
                } else if (channels & (c == 0 ? detect::kLeft : detect::kRight)) {
                    const std::vector<double> other = Channel(damaged, 1 - c);
                    ASSERT_TRUE(isLong ? detect::InterpolateLongGapWithOtherChannel(
                                             expected.data(), other.data(), kLength, at, n)
                                       : detect::InterpolateGapWithOtherChannel(
                                             expected.data(), other.data(), kLength, at, n));
                }
                for (double& v : expected) {
                    v = std::round(v);
                }
                EXPECT_EQ(Channel(mended, c), expected) << "channel " << c;
            }
        }
    }
}

}  // namespace
