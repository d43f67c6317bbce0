// A click found in one channel is looked for in the other over its frames: taken there when that
// channel stands out of its interpolation too, left alone when it is only music.

#include "tools/clicks/channel_completion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/materials.h"

namespace {

struct CompletionCase {
    const char* what;
    double rightPeak;  // the click's peak in the right channel; the left's is 6,000
    bool standsOut;
};

TEST(ChannelCompletion, TheOtherChannelIsTakenOnlyWhereTheClickIsInItToo) {
    constexpr int64_t kFrames = 8000;
    constexpr int64_t kAt = 4000;
    constexpr int32_t kLength = 30;
    const CompletionCase cases[] = {
        {"in the left only", 0, false},
        {"as loud in the right", 6000, true},
        {"half as loud in the right", 3000, true},
    };
    for (const Material material : {Material::Chords, Material::Speech}) {
        const std::vector<int16_t> music = MakeMaterial(material, kFrames / kRate, 7);
        for (const CompletionCase& c : cases) {
            SCOPED_TRACE(std::string(MaterialName(material)) + ", a click " + c.what);
            std::vector<int16_t> window = music;
            for (int32_t i = 0; i < kLength; ++i) {
                // A decaying spike, as a click's tail dies away.
                const double shape = std::exp(-5.0 * i / kLength);
                const size_t frame = static_cast<size_t>(kAt + i);
                window[2 * frame] = static_cast<int16_t>(window[2 * frame] + 6000 * shape);
                window[2 * frame + 1] =
                    static_cast<int16_t>(window[2 * frame + 1] + c.rightPeak * shape);
            }
            const detect::Click click{kAt, kLength, detect::kLeft, 20};
            EXPECT_TRUE(StandsOutIn(window.data(), 0, kFrames, click, 0));
            EXPECT_EQ(StandsOutIn(window.data(), 0, kFrames, click, 1), c.standsOut);
        }
    }
}

}  // namespace
