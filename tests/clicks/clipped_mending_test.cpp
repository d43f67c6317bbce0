// Clicks in clipped loud music, whose estimates run past full scale near the flattened crests:
// each mended sample is held within 16 bits, at full scale on the side the estimate ran to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "detect/ar_interpolation.h"
#include "support/materials.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

constexpr int64_t kFrames = 44100;
constexpr int32_t kClickFrames = 12;
constexpr int64_t kClickEvery = 300;

// Chords made three times too loud for 16 bits at their peak, clipped as a loud master clips them.
std::vector<int16_t> ClippedChords() {
    const Signal channels[2] = {ChordsSignal(kFrames, 5, true), ChordsSignal(kFrames, 5, false)};
    double peak = 0;
    for (const Signal& channel : channels) {
        for (const double value : channel) {
            peak = std::max(peak, std::abs(value));
        }
    }
    const double gain = 3 * 32768 / peak;
    std::vector<int16_t> frames(2 * kFrames);
    for (int64_t n = 0; n < kFrames; ++n) {
        for (int c = 0; c < 2; ++c) {
            const double loud = std::clamp(gain * channels[c][n], -32768.0, 32767.0);
            frames[2 * n + c] = static_cast<int16_t>(std::lround(loud));
        }
    }
    return frames;
}

TEST(ClippedMending, EstimatesPastFullScaleAreMendedAtFullScale) {
    const std::vector<int16_t> clipped = ClippedChords();
    int pastFullScale = 0;
    for (int64_t first = 2000; first + 2000 < kFrames; first += kClickEvery) {
        const detect::Click click{first, kClickFrames, detect::kBoth, 20};
        const FrameRange window = InterpolationWindow(click, kFrames);
        std::vector<int16_t> mended(clipped.begin() + 2 * window.from,
                                    clipped.begin() + 2 * window.to);
        InterpolateClick(mended.data(), window.from, window.to - window.from, click);
        const auto at = static_cast<size_t>(first - window.from);
        for (int c = 0; c < 2; ++c) {
            // The estimate of a click in both channels, from each channel alone.
            std::vector<double> estimate(mended.size() / 2);
            for (size_t i = 0; i < estimate.size(); ++i) {
                estimate[i] = clipped[2 * (window.from + static_cast<int64_t>(i)) + c];
            }
            detect::InterpolateGap(estimate.data(), estimate.size(), at, kClickFrames,
                                   detect::kMendingOrder);
            for (size_t i = at; i < at + kClickFrames; ++i) {
                const double held = std::clamp(std::round(estimate[i]), -32768.0, 32767.0);
                pastFullScale += held != std::round(estimate[i]);
                ASSERT_EQ(mended[2 * i + c], held)
                    << "frame " << window.from + static_cast<int64_t>(i) << ", channel " << c
                    << ": estimated " << estimate[i];
            }
        }
    }
    EXPECT_GT(pastFullScale, 0) << "no estimate ran past full scale: the material shows nothing";
}

}  // namespace
