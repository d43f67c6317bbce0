// Columns to bytes and milliseconds: the column step, the narrowing of the view, column times,
// the density. The cases of the doubles sit where c x 0.0016 and c / 625, or two orders of the
// same factors, give different doubles, and the values are compared bit for bit.

#include <gtest/gtest.h>

#include <string>

#include "res/resource_ids.h"
#include "support/opened_recording.h"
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
        {1001875, 1600}, {2499, 0}, {2500, 4}, {0, 0}, {kSixtySecondsBytes, 16932}};
    for (const auto& [bytes, step] : cases) {
        EXPECT_EQ(ColumnStep(bytes, 1.0), step) << bytes;
    }
    EXPECT_EQ(Trunc(3.0e9), INT32_MIN);
    EXPECT_EQ(Trunc(-7.9), -7);
}

TEST(ViewWindowTest, InitViewWindowStartsAtTheFirstAudioByte) {
    DialogRig rig;
    rig.dlg.m_nViewStart = 4000;
    rig.dlg.InitViewWindow();
    EXPECT_EQ(rig.dlg.m_nViewStart, 0);
}

// Each case is the view as a scan left it, just after the zoom-in raised the level. The new view
// starts at the first byte that the scan drew in the selection's first column, viewStart +
// selStart x step, whatever the chunks before the audio and the end the scan stored.
TEST(ViewWindowTest, NarrowViewStartsAtTheFirstByteOfTheSelectedColumnAndKeepsItsScale) {
    struct Case {
        const char* name;
        int32_t levelBefore;
        int32_t dataOffset;
        int32_t viewStart;
        int32_t columnStep;
        int32_t selStart;
        int32_t selEnd;
        int32_t newStart;
    };
    const Case cases[] = {
        // 100 x 16,932.
        {"sixty seconds, level 0", 0, 44, 0, 16932, 100, 350, 1693200},
        // 1,693,200 + 300 x 6,772.
        {"sixty seconds, level 1", 1, 44, 1693200, 6772, 300, 500, 3724800},
        // 70 KB of chunks before the audio move nothing: 430 x 16,932.
        {"sixty seconds behind 70 KB of chunks, level 0", 0, 71732, 0, 16932, 430, 443, 7280760},
        // 3,724,800 + 13 x 2,164.
        {"sixty seconds, level 2", 2, 44, 3724800, 2164, 13, 313, 3752932},
        // 3,752,932 + 3 x 1,040, one frame a column next.
        {"sixty seconds, level 3", 3, 44, 3752932, 1040, 3, 303, 3756052},
        // 2,106,250,884 + 20 x 49,016, just within 32 bits.
        {"near 2^31, level 1", 1, 20000052, 2106250884, 49016, 20, 25, 2107231204},
        // 2,140,000,000 + 600 x 49,016 = 2,169,409,600, past all audio: the view stays at the
        // last multiple of 4 that 32 bits hold.
        {"start past 32 bits, level 1", 1, 20000052, 2140000000, 49016, 600, 622, 2147483644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        CWaveRepairDlg& dlg = rig.dlg;
        dlg.m_nDataOffset = c.dataOffset;
        dlg.m_nZoomLevel = c.levelBefore + 1;
        dlg.m_nViewStart = c.viewStart;
        dlg.m_nColumnStep = c.columnStep;
        dlg.m_nViewEnd = static_cast<int32_t>(static_cast<uint32_t>(c.dataOffset) +
                                              static_cast<uint32_t>(c.viewStart) +
                                              625u * static_cast<uint32_t>(c.columnStep));
        dlg.m_nSelStart = c.selStart;
        dlg.m_nSelEnd = c.selEnd;
        for (double& scale : dlg.m_dLevelScale) {
            scale = -1.0;
        }
        dlg.NarrowView();
        EXPECT_EQ(dlg.m_nViewStart, c.newStart);
        for (int32_t k = 0; k < 4; ++k) {
            const double expected = k == c.levelBefore ? (c.selEnd - c.selStart) * 0.0016 : -1.0;
            EXPECT_EQ(dlg.m_dLevelScale[k], expected) << "scale " << k;
        }
    }
}

// The members that ColumnTimeMs reads: the worked recording, and level scales whose products
// differ by the order in which they are taken.
struct Times : DialogRig {
    Times() {
        dlg.m_dDurationSec = kSixtySecondsDuration;
        const double scales[4] = {0.4756, 0.6697, 0.6076, 0.4};
        const double starts[4] = {1234.5, 2345.25, 3456.125, 0.0};
        for (int32_t k = 0; k < 4; ++k) {
            dlg.m_dLevelScale[k] = scales[k];
            dlg.m_dLevelStartMs[k] = starts[k];
        }
    }
};

TEST(ViewWindowTest, ColumnTimesMultiplyTheColumnShareAndTheScalesFromTheHighestLevelDown) {
    struct Case {
        int32_t level;
        int32_t column;
        double expected;
    };
    const double d = kSixtySecondsDuration;
    const Case cases[] = {
        {0, 0, 0.0},
        {0, 3, 3 * 0.0016 * d * 1000},
        {0, 13, 13 * 0.0016 * d * 1000},
        {0, 300, 300 * 0.0016 * d * 1000},
        {1, 3, 3 * 0.0016 * 0.4756 * d * 1000 + 1234.5},
        {1, 300, 300 * 0.0016 * 0.4756 * d * 1000 + 1234.5},
        {2, 200, 200 * 0.0016 * 0.6697 * 0.4756 * d * 1000 + 2345.25},
        {3, 3, 3 * 0.0016 * 0.6076 * 0.6697 * 0.4756 * d * 1000 + 3456.125},
        {3, 300, 300 * 0.0016 * 0.6076 * 0.6697 * 0.4756 * d * 1000 + 3456.125},
        {4, 13, 13 * 0.0016 * 0.4 * 0.6076 * 0.6697 * 0.4756 * d * 1000 + 0.0},
        {4, 200, 200 * 0.0016 * 0.4 * 0.6076 * 0.6697 * 0.4756 * d * 1000 + 0.0},
    };
    Times t;
    for (const Case& c : cases) {
        t.dlg.m_nZoomLevel = c.level;
        EXPECT_EQ(t.dlg.ColumnTimeMs(c.column), c.expected)
            << "level " << c.level << ", column " << c.column;
    }
}

TEST(ViewWindowTest, PlaybackFromColumn200OfTheFirstZoomSeeksTo17272Ms) {
    DialogRig rig;
    CWaveRepairDlg& dlg = rig.dlg;
    dlg.m_dDurationSec = kSixtySecondsDuration;
    dlg.m_nZoomLevel = 1;
    dlg.m_dLevelScale[0] = 250 * 0.0016;
    // Column 100 of level 0, where the zoom on the selection 100..350 began.
    const double start = 100 * 0.0016 * kSixtySecondsDuration * 1000;
    dlg.m_dLevelStartMs[0] = start;
    const double expected = 200 * 0.0016 * (250 * 0.0016) * kSixtySecondsDuration * 1000 + start;
    EXPECT_EQ(dlg.ColumnTimeMs(200), expected);
    EXPECT_EQ(Trunc(dlg.ColumnTimeMs(200)), 17272);
    EXPECT_EQ(dlg.ColumnTimeMs(0), start);
}

// The same, with the first zoom made by the zoom-in command on the recording itself.
TEST(ViewWindowTest, PlaybackFromColumn200AfterZoomingOn100To350SeeksTo17272Ms) {
    OpenedRecording rig;
    rig.Drag(100 + 122, 350 + 120);
    rig.Window().Command(IDC_ZOOM_IN);
    ASSERT_EQ(rig.dlg.m_nZoomLevel, 1);
    rig.Click(200 + 123);
    rig.media.Take();
    rig.Window().Command(IDC_PLAY);
    const double start = 100 * 0.0016 * kSixtySecondsDuration * 1000;
    const double expected = 200 * 0.0016 * (250 * 0.0016) * kSixtySecondsDuration * 1000 + start;
    EXPECT_EQ(rig.dlg.m_dPlayStartMs, expected);
    EXPECT_EQ(rig.media.TakeCommands()[1], "seek mcitest to 17272");
}

TEST(ViewWindowTest, DensityIsTheStepThatAZoomInWouldGiveAndIsShown) {
    struct Case {
        int32_t selStart;
        int32_t selEnd;
        double viewFraction;
        int32_t dataBytes;
        int32_t density;
    };
    const Case cases[] = {
        // 250 x 0.0016 x 1 x 10,584,000 x 0.0016 = 6773.76.
        {100, 350, 1.0, kSixtySecondsBytes, 6772},
        // 155 x 0.6 x 23,437,500 / 390,625 is 5580 exactly. Width, 0.0016, fraction, bytes,
        // 0.0016 in this order come to just below it; every order that does not start with the
        // product of width and 0.0016 reaches 5580.
        {200, 355, 375 * 0.0016, 23437500, 5576},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        rig.Start();
        rig.dlg.m_nSelStart = c.selStart;
        rig.dlg.m_nSelEnd = c.selEnd;
        rig.dlg.m_dViewFraction = c.viewFraction;
        rig.dlg.m_nDataBytes = c.dataBytes;
        rig.dlg.UpdateDensity();
        EXPECT_EQ(rig.dlg.m_nDensity, c.density) << c.dataBytes;
        EXPECT_EQ(rig.Window().ControlText(IDC_DENSITY), std::to_string(c.density));
    }
}

}  // namespace
