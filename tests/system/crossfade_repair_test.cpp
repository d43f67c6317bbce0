// The crossfade of a repair window.

#include "repair/crossfade.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/wave_file.h"

namespace {

TEST(CrossfadeTest, TheWorkedExampleInEitherChannel) {
    // Frames -4 .. 7 of the selection's channel; the other channel holds values of its own.
    const std::vector<int16_t> repaired = {100,  200,   301,  400,  9000, -9000,
                                           9000, -9000, -103, -200, -301, -400};
    const std::vector<int16_t> other = {11, -12, 13, -14, 15, -16, 17, -18, 19, -20, 21, -22};
    const uint8_t stored[4][2] = {{0x90, 0x01}, {0x96, 0x00}, {0x00, 0x00}, {0xCC, 0xFF}};
    for (int channel : {0, 1}) {
        Bytes window = channel == 0 ? StereoFrames(repaired, other) : StereoFrames(other, repaired);
        Bytes expected = window;
        for (int k = 0; k < 4; ++k) {
            expected[16 + 4 * k + 2 * channel] = stored[k][0];
            expected[16 + 4 * k + 2 * channel + 1] = stored[k][1];
        }
        CrossfadeMiddleThird(window.data(), 16, channel);
        EXPECT_EQ(window, expected) << "channel " << channel;
    }
}

TEST(CrossfadeTest, AnEmptySelectionWritesNothing) {
    Bytes window = PatternBytes(48);
    const Bytes before = window;
    CrossfadeMiddleThird(window.data(), 0, 0);
    CrossfadeMiddleThird(window.data(), 0, 1);
    EXPECT_EQ(window, before);
}

}  // namespace
