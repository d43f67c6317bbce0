// The defects of several finders in one list: those that meet and share a channel, or are of one
// kind, are one defect over the frames, channels and strength of both, a thump when either is.

#include "detect/defect_merge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using detect::Click;
using detect::Defect;

constexpr auto L = detect::kLeft;
constexpr auto R = detect::kRight;
constexpr auto LR = detect::kBoth;

// ExpectSame compares by position, so merged is written in order of first frame, while found may
// stand in any order.
struct MergeCase {
    const char* name;
    std::vector<Click> found;
    std::vector<Click> merged;
};

// Returns void because a failed ASSERT leaves its function by a plain return. Differing sizes thus
// end only this call, before got is indexed past its end, and the cases that follow still run.
void ExpectSame(const std::vector<Click>& got, const std::vector<Click>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].firstFrame, want[i].firstFrame);
        EXPECT_EQ(got[i].frames, want[i].frames);
        EXPECT_EQ(got[i].channels, want[i].channels);
        EXPECT_EQ(got[i].strength, want[i].strength);
        EXPECT_EQ(got[i].kind, want[i].kind);
    }
}

TEST(DefectMerge, DefectsThatMeetAreOneAsTheirChannelsAndKindsSay) {
    const Defect C = Defect::Click;
    const Defect T = Defect::Thump;
    // A span ends before firstFrame + frames, so 1000 + 10 touches a start at 1010 and misses one
    // at 1011. In the case of the widening join, 100 to 150 in L and 140 to 1140 in R overlap but
    // share neither channel nor kind. The click in both channels at 1100 joins the thump through
    // R; the result then holds L too, meets the first click, and runs from 100 to 1140: 1040
    // frames.
    const std::vector<MergeCase> cases{
        {"a click inside a scratch of its channel",
         {{1000, 300, L, 20, C}, {1100, 5, L, 30, C}},
         {{1000, 300, L, 30, C}}},
        {"a click at a thump's onset is mended with it",
         {{995, 10, R, 40, C}, {1000, 900, R, 18, T}},
         {{995, 905, R, 40, T}}},
        {"a thump in each channel is one in both",
         {{1000, 900, L, 18, T}, {1010, 700, R, 12, T}},
         {{1000, 900, LR, 18, T}}},
        {"a click in the other channel of a thump stays a click",
         {{1000, 900, L, 18, T}, {1200, 6, R, 25, C}},
         {{1000, 900, L, 18, T}, {1200, 6, R, 25, C}}},
        {"spans that touch meet",
         {{1000, 10, L, 20, C}, {1010, 10, R, 21, C}},
         {{1000, 20, LR, 21, C}}},
        {"a frame apart they do not",
         {{1000, 10, L, 20, C}, {1011, 10, L, 21, C}},
         {{1000, 10, L, 20, C}, {1011, 10, L, 21, C}}},
        {"a long defect reaches back past shorter ones to an early one",
         {{100, 2000, L, 15, C}, {1500, 4, R, 22, T}, {1900, 400, L, 20, C}},
         {{100, 2200, L, 20, C}, {1500, 4, R, 22, T}}},
        {"a join that widens a defect makes it meet one it missed",
         {{100, 50, L, 20, C}, {140, 1000, R, 9, T}, {1100, 10, LR, 25, C}},
         {{100, 1040, LR, 25, T}}},
        {"out of order, sorted",
         {{5000, 3, R, 20, C}, {1000, 3, L, 20, C}},
         {{1000, 3, L, 20, C}, {5000, 3, R, 20, C}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(detect::MergeDefects(c.found), c.merged);
    }
}

}  // namespace
