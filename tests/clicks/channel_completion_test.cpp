// A defect found in one channel is looked for in the other over its frames: taken there when that
// channel stands out of its interpolation too, left alone when it is only music; a long one under
// the long model, against what it misses of the music beside it; a drop-out where the music
// falls there too.

#include "tools/clicks/channel_completion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "detect/long_gap_interpolation.h"
#include "support/materials.h"

namespace {

struct CompletionCase {
    const char* what;
    double rightPeak;  // the defect's peak in the right channel; the left's is 6,000
    bool standsOut;
};

// A defect's shape at frame i of length: a decaying spike, as a click's tail dies away, or for
// a long one a burst of noise, as a scratch leaves.
double Shape(int32_t i, int32_t length) {
    if (length < detect::kLongGapFrom) {
        return std::exp(-5.0 * i / length);
    }
    const double noise = std::sin(12.9898 * i + 0.5) * 43758.5453;
    return 2 * (noise - std::floor(noise)) - 1;
}

TEST(ChannelCompletion, TheOtherChannelIsTakenOnlyWhereTheDefectIsInItToo) {
    constexpr int64_t kFrames = 8000;
    constexpr int64_t kAt = 4000;
    const CompletionCase cases[] = {
        {"in the left only", 0, false},
        {"as loud in the right", 6000, true},
        {"half as loud in the right", 3000, true},
    };
    // A click, and a scratch long enough to be judged under the long model.
    for (const int32_t length : {30, 300}) {
        for (const Material material : {Material::Chords, Material::Speech}) {
            const std::vector<int16_t> music = MakeMaterial(material, kFrames / kRate, 7);
            for (const CompletionCase& c : cases) {
                SCOPED_TRACE(std::string(MaterialName(material)) + ", " + std::to_string(length) +
                             " frames " + c.what);
                std::vector<int16_t> window = music;
                for (int32_t i = 0; i < length; ++i) {
                    const double shape = Shape(i, length);
                    const size_t frame = static_cast<size_t>(kAt + i);
                    window[2 * frame] = static_cast<int16_t>(window[2 * frame] + 6000 * shape);
                    window[2 * frame + 1] =
                        static_cast<int16_t>(window[2 * frame + 1] + c.rightPeak * shape);
                }
                const detect::Click click{kAt, length, detect::kLeft, 20};
                EXPECT_TRUE(StandsOutIn(window.data(), 0, kFrames, click, 0));
                EXPECT_EQ(StandsOutIn(window.data(), 0, kFrames, click, 1), c.standsOut);
            }
        }
    }
}

}  // namespace

TEST(ChannelCompletion, ADropOutFoundInOneChannelIsTakenInTheOtherWhereTheMusicFallsThereToo) {
    // Chords on the left, falling to 5 % over 200 frames; noise, unlike them, on the right,
    // falling to the share given there, or not at all.
    constexpr int64_t kFrames = 8000;
    constexpr int64_t kAt = 4000;
    constexpr int32_t kLength = 200;
    const std::vector<int16_t> chords = MakeMaterial(Material::Chords, kFrames / kRate, 7);
    const std::vector<int16_t> noise = MakeMaterial(Material::Noise, kFrames / kRate, 7);
    const struct {
        double rightShare;
        bool standsOut;
    } cases[] = {{1.0, false}, {0.6, true}, {0.05, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rightShare);
        std::vector<int16_t> window(2 * kFrames);
        for (int64_t f = 0; f < kFrames; ++f) {
            const bool dropped = f >= kAt && f < kAt + kLength;
            window[2 * f] = static_cast<int16_t>(std::lround(chords[2 * f] * (dropped ? 0.05 : 1)));
            window[2 * f + 1] =
                static_cast<int16_t>(std::lround(noise[2 * f] * (dropped ? c.rightShare : 1)));
        }
        const detect::Click click{kAt, kLength, detect::kLeft, 20};
        EXPECT_EQ(StandsOutIn(window.data(), 0, kFrames, click, 1), c.standsOut);
    }
}
