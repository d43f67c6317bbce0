// Columns to bytes and milliseconds: the column step, the narrowing of the view, column times.

#include <gtest/gtest.h>

#include <cmath>

#include "support/dialog_rig.h"
#include "zoom/view_arithmetic.h"

namespace {

TEST(ViewWindowTest, TruncateTo4MovesTowardZero) {
    const std::pair<int32_t, int32_t> cases[] = {{7, 4},  {6, 4},   {3, 0},   {0, 0},
                                                 {-3, 0}, {-6, -4}, {-7, -4}, {8, 8}};
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(TruncateTo4(n), expected) << n;
    }
}

TEST(ViewWindowTest, ColumnStepAtLevelZero) {
    const std::pair<int32_t, int32_t> cases[] = {
        {1001875, 1600}, {2499, 0}, {2500, 4}, {0, 0}, {10584000, 16932}};
    for (const auto& [bytes, step] : cases) {
        EXPECT_EQ(ColumnStep(bytes, 1.0), step) << bytes;
    }
    EXPECT_EQ(Trunc(3.0e9), INT32_MIN);
    EXPECT_EQ(Trunc(-7.9), -7);
}

// The worked sixty-second recording, at level 0 with its first scan done.
struct SixtySeconds : DialogRig {
    SixtySeconds() {
        Start();
        dlg.m_nDataBytes = 10584000;
        dlg.m_nDataOffset = 44;
        dlg.SetDuration();
        dlg.m_nColumnStep = dlg.ComputeColumnStep();
        dlg.m_nViewStart = 0;
        dlg.m_nViewEnd = dlg.m_nDataOffset + 625 * dlg.m_nColumnStep + dlg.m_nViewStart;
    }
    // The view steps of a zoom-in on the selection from..to.
    void ZoomOn(int32_t from, int32_t to) {
        dlg.m_nSelStart = from;
        dlg.m_nSelEnd = to;
        dlg.m_dLevelStartMs[dlg.m_nZoomLevel] = dlg.ColumnTimeMs(from);
        dlg.m_nZoomLevel += 1;
        dlg.m_dViewFraction = (to - from) * kColumnShare * dlg.m_dViewFraction;
        dlg.NarrowView();
        dlg.m_nColumnStep = dlg.ComputeColumnStep();
        dlg.m_nViewEnd = dlg.m_nDataOffset + 625 * dlg.m_nColumnStep + dlg.m_nViewStart;
    }
};

TEST(ViewWindowTest, NarrowingOnTheWorkedSelections) {
    SixtySeconds s;
    EXPECT_EQ(s.dlg.m_nColumnStep, 16932);
    EXPECT_EQ(s.dlg.m_nViewEnd, 10582544);
    EXPECT_EQ(s.dlg.ColumnTimeMs(0), 0.0);

    s.ZoomOn(100, 350);
    EXPECT_DOUBLE_EQ(s.dlg.m_dViewFraction, 0.4);
    EXPECT_EQ(s.dlg.m_nViewStart, 1693204);
    EXPECT_DOUBLE_EQ(s.dlg.m_dLevelScale[0], 0.4);
    EXPECT_EQ(s.dlg.m_nColumnStep, 6772);
    EXPECT_NEAR(s.dlg.m_dLevelStartMs[0], 9595.648, 0.001);
    EXPECT_NEAR(s.dlg.ColumnTimeMs(200), 17272.17, 0.01);
    EXPECT_EQ(Trunc(s.dlg.ColumnTimeMs(200)), 17272);
    EXPECT_EQ(s.dlg.ColumnTimeMs(0), s.dlg.m_dLevelStartMs[0]);

    EXPECT_EQ(s.dlg.m_nViewEnd, 5925748);
    s.ZoomOn(300, 500);
    EXPECT_DOUBLE_EQ(s.dlg.m_dViewFraction, 0.128);
    EXPECT_EQ(s.dlg.m_nViewStart, 3724824);
    EXPECT_EQ(s.dlg.m_nColumnStep, 2164);
    EXPECT_NEAR(s.dlg.m_dLevelStartMs[1], 21110.43, 0.01);
}

TEST(ViewWindowTest, ColumnTimesMultiplyTheScalesFromTheHighestLevelDown) {
    SixtySeconds s;
    s.dlg.m_nZoomLevel = 3;
    s.dlg.m_dLevelScale[0] = 0.4;
    s.dlg.m_dLevelScale[1] = 0.3;
    s.dlg.m_dLevelScale[2] = 0.7;
    s.dlg.m_dLevelStartMs[2] = 1234.5;
    const double expected = 77 * 0.0016 * 0.7 * 0.3 * 0.4 * s.dlg.m_dDurationSec * 1000 + 1234.5;
    EXPECT_EQ(s.dlg.ColumnTimeMs(77), expected);
}

TEST(ViewWindowTest, DensityIsTheStepThatAZoomInWouldGiveAndIsShown) {
    SixtySeconds s;
    s.dlg.m_nSelStart = 100;
    s.dlg.m_nSelEnd = 350;
    s.dlg.m_dViewFraction = 1.0;
    s.dlg.UpdateDensity();
    EXPECT_EQ(s.dlg.m_nDensity, 6772);
    EXPECT_EQ(s.Window().ControlText(1026), "6772");
}

TEST(ViewWindowTest, InitViewWindowStartsAtTheFirstAudioByte) {
    SixtySeconds s;
    s.dlg.m_nViewStart = 4000;
    s.dlg.InitViewWindow();
    EXPECT_EQ(s.dlg.m_nViewStart, 0);
}

}  // namespace
