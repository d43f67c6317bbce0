// The two channels' clicks put together: a left and a right click that overlap, touch or come
// within eight frames of each other are one click in both channels; farther apart, two.

#include "detect/channel_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using detect::ChannelClick;
using detect::ChannelMerge;
using detect::Click;

constexpr int64_t kNothingMoreToFind = std::numeric_limits<int64_t>::max();

std::vector<Click> Merged(const ChannelClick& left, const ChannelClick& right) {
    ChannelMerge merge;
    merge.Add({left}, {right});
    std::vector<Click> found;
    merge.Drain(kNothingMoreToFind, kNothingMoreToFind, found);
    return found;
}

TEST(ChannelMerge, ClicksOneToEightFramesApartAreOneClickInBothChannels) {
    // The second click starts gap frames after the first one's last frame, in either channel.
    for (int64_t gap = 1; gap <= 8; ++gap) {
        for (bool leftFirst : {true, false}) {
            const ChannelClick early{1000, 3, 12.5f};
            const ChannelClick late{1002 + gap, 2, 20.0f};
            const std::vector<Click> found = leftFirst ? Merged(early, late) : Merged(late, early);
            SCOPED_TRACE("gap " + std::to_string(gap) +
                         (leftFirst ? ", left first" : ", right first"));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].firstFrame, 1000);
            EXPECT_EQ(found[0].frames, 4 + gap);
            EXPECT_EQ(found[0].channels, detect::kBoth);
            EXPECT_EQ(found[0].strength, 20.0f);
        }
    }
}

TEST(ChannelMerge, ClicksNineFramesApartAreTwoClicksEachInItsChannel) {
    const std::vector<Click> found = Merged({1000, 3, 12.5f}, {1011, 2, 20.0f});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].firstFrame, 1000);
    EXPECT_EQ(found[0].frames, 3);
    EXPECT_EQ(found[0].channels, detect::kLeft);
    EXPECT_EQ(found[0].strength, 12.5f);
    EXPECT_EQ(found[1].firstFrame, 1011);
    EXPECT_EQ(found[1].frames, 2);
    EXPECT_EQ(found[1].channels, detect::kRight);
}

TEST(ChannelMerge, AClickWaitsWhileTheOtherChannelCouldStillFindOneWithinEightFrames) {
    ChannelMerge merge;
    std::vector<Click> found;
    merge.Add({{1000, 3, 12.5f}}, {});
    // The right channel has settled up to frame 1010: a click of it could still start at 1010.
    merge.Drain(kNothingMoreToFind, 1010, found);
    EXPECT_TRUE(found.empty());
    merge.Add({}, {{1010, 2, 20.0f}});
    merge.Drain(kNothingMoreToFind, 1011, found);
    EXPECT_TRUE(found.empty()) << "the joined click could still grow";
    merge.Drain(kNothingMoreToFind, 1020, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].channels, detect::kBoth);
    EXPECT_EQ(found[0].frames, 12);
}

}  // namespace
