// The mouse over the panels: the time under the pointer, clicks, drags and the rewind button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/opened_recording.h"
#include "view/panel_surfaces.h"

namespace {

using namespace colours;

using Pointing = OpenedRecording;

// The time under the pointer exists for x 124 to 743 and y 10 to 313. Column x - 123 is multiplied
// by 1/621 of the duration and cut to whole seconds, so x 300 is column 177 and gives 17.
// Elsewhere the time is -1.
TEST(PointerTest, TimeUnderThePointerIsAShareOfTheWholeRecording) {
    Pointing p;
    struct Case {
        int32_t x;
        int32_t y;
        int32_t seconds;
    };
    // The cases sit in pairs on either side of each edge: x 123/124 and 743/744, y 9/10 and
    // 313/314. A change to the limits by one pixel fails here.
    const Case cases[] = {
        {123, 80, -1},
        {124, 80, static_cast<int32_t>(1 * 0.001610305958132045 * kSixtySecondsDuration)},
        {300, 80, static_cast<int32_t>(177 * 0.001610305958132045 * kSixtySecondsDuration)},
        {743, 80, static_cast<int32_t>(620 * 0.001610305958132045 * kSixtySecondsDuration)},
        {744, 80, -1},
        {300, 9, -1},
        {300, 10, static_cast<int32_t>(177 * 0.001610305958132045 * kSixtySecondsDuration)},
        {300, 313, static_cast<int32_t>(177 * 0.001610305958132045 * kSixtySecondsDuration)},
        {300, 314, -1},
        // 601 / 621 of the duration is 58.04 s, where 601 / 625 would give 57.67 s.
        {724, 80, 58},
    };
    for (const Case& c : cases) {
        p.Move(c.x, c.y);
        EXPECT_EQ(p.dlg.m_nCursorSec, c.seconds) << c.x << "," << c.y;
        EXPECT_EQ(p.Window().ControlText(IDC_CURSOR_TIME), std::to_string(c.seconds));
        // The position is recorded and shown even where the time is -1, so these three checks hold
        // for the cases outside the area too.
        EXPECT_EQ(p.dlg.m_ptMouse, (platform::Point{c.x, c.y}));
        EXPECT_EQ(p.dlg.m_nMouseXShown, c.x);
        EXPECT_EQ(p.dlg.m_nMouseYShown, c.y);
    }
}

// Zoomed in, the time under the pointer and a click's play position are the time of the column, in
// whole seconds of the time that playback from that column seeks to; level 0 keeps its share of the
// whole recording over 621 pixels. The zoom-ins are made on 100..350, 300..500, 13..313, 3..303.
TEST(PointerTest, ZoomedInTheTimesShownAreTheColumnsWherePlaybackStarts) {
    struct Case {
        int32_t level;
        int32_t x;
        int32_t seconds;
        int32_t seekMs;
    };
    // Each zoom divides its range into 625 columns. At level 1, columns 100 to 350 of a recording
    // of about 59.97 s start at 9.595 s and are 0.0384 s wide, so x 133 (column 10) is 9.979 s and
    // x 134 is 10.017 s. Levels must not decrease down the table, because the loop below zooms in
    // but never out.
    const Case cases[] = {
        // 601 / 621 of the recording, where the column's time is 57,669 ms.
        {0, 724, 58, 57669},
        {0, 300, 17, 16984},
        {1, 124, 9, 9634},
        // Columns 10 and 11, on either side of a second.
        {1, 133, 9, 9979},
        {1, 134, 10, 10017},
        {1, 300, 16, 16389},
        {1, 743, 33, 33392},
        {2, 124, 21, 21122},
        {2, 743, 28, 28725},
        {3, 300, 22, 22313},
        {4, 124, 21, 21290},
        {4, 743, 23, 23042},
    };
    // Indexed by the level being left: entry 0 leads from level 0 to level 1. The columns are
    // those of the view at that level, not of the whole recording.
    const struct {
        int32_t start;
        int32_t end;
    } zooms[] = {{100, 350}, {300, 500}, {13, 313}, {3, 303}};
    Pointing p;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", x " + std::to_string(c.x));
        while (p.dlg.m_nZoomLevel < c.level) {
            // Inverts the drag rule, start = left x - 122 and end = right x - 120. Selecting
            // 100..350 therefore takes a drag from x 222 to x 470.
            p.Drag(zooms[p.dlg.m_nZoomLevel].start + 122, zooms[p.dlg.m_nZoomLevel].end + 120);
            p.Window().Command(IDC_ZOOM_IN);
        }
        ASSERT_EQ(p.dlg.m_nZoomLevel, c.level);
        p.Move(c.x);
        EXPECT_EQ(p.dlg.m_nCursorSec, c.seconds);
        EXPECT_EQ(p.Window().ControlText(IDC_CURSOR_TIME), std::to_string(c.seconds));
        p.Click(c.x);
        EXPECT_EQ(p.dlg.m_nPlayPosSec, c.seconds);
        EXPECT_EQ(p.Window().ControlText(IDC_PLAY_POS), std::to_string(c.seconds));
        // Drops what the zooming and the click sent to the device, so that index 1 below counts
        // from the commands of IDC_PLAY.
        p.media.Take();
        p.Window().Command(IDC_PLAY);
        EXPECT_EQ(p.media.TakeCommands()[1], "seek mcitest to " + std::to_string(c.seekMs));
        // The same button ends playback, so that IDC_PLAY in the next case starts it again.
        p.Window().Command(IDC_PLAY);
    }
}

// A click is accepted one pixel further out on each side than the time is: x 123 and 744 place the
// cursor in columns 0 and 621 but leave the play position at -1.
TEST(PointerTest, ClicksPlaceTheCursorAndThePlayPosition) {
    struct Case {
        int32_t x;
        int32_t column;
        int32_t playPosSec;
    };
    const Case cases[] = {
        {123, 0, -1},
        {300, 177, static_cast<int32_t>(177 * 0.001610305958132045 * kSixtySecondsDuration)},
        {743, 620, static_cast<int32_t>(620 * 0.001610305958132045 * kSixtySecondsDuration)},
        {744, 621, -1},
    };
    for (const Case& c : cases) {
        // A fresh recording for each case keeps earlier cursor lines and device commands out of
        // the checks.
        Pointing p;
        p.Click(c.x);
        EXPECT_EQ(p.dlg.m_nCursorCol, c.column) << c.x;
        EXPECT_EQ(p.dlg.m_bCursorShown, 1) << c.x;
        EXPECT_EQ(p.dlg.m_nPlayPosSec, c.playPosSec) << c.x;
        EXPECT_EQ(p.Window().ControlText(IDC_PLAY_POS), std::to_string(c.playPosSec)) << c.x;
        EXPECT_EQ(p.Column(c.column), Filled(kRed)) << c.x;
        EXPECT_EQ(p.Column(c.column + 1), WaveColumn(kWhite)) << c.x;
        // The press stopped playback, even though nothing played.
        EXPECT_EQ(p.media.TakeCommands(),
                  (std::vector<std::string>{"stop mcitest", "close mcitest"}));
    }
}

// The old column, 177, must show its waveform again, not just lose the red line.
TEST(PointerTest, ANewClickMovesTheCursorLineAndRepairsTheOldColumn) {
    Pointing p;
    p.Click(300);
    p.Click(400);
    EXPECT_EQ(p.dlg.m_nCursorCol, 277);
    EXPECT_EQ(p.Column(177), WaveColumn(kWhite));
    EXPECT_EQ(p.Column(277), Filled(kRed));
}

// The end is exclusive and the direction of the drag does not matter. From x 300 to 301, columns
// 177 and 178, the selection is 178..181, so even a drag of one pixel marks three columns: 178,
// 179 and 180.
TEST(PointerTest, DragsSelectFromOneRightOfTheLeftColumnToTwoRightOfTheRightOne) {
    struct Case {
        int32_t from;
        int32_t to;
        int32_t start;
        int32_t end;
    };
    const Case cases[] = {
        {300, 301, 178, 181}, {301, 300, 178, 181}, {123, 744, 1, 624},
        {744, 123, 1, 624},   {400, 300, 178, 280},
    };
    for (const Case& c : cases) {
        Pointing p;
        p.Drag(c.from, c.to);
        EXPECT_EQ(p.dlg.m_nSelStart, c.start) << c.from << "->" << c.to;
        EXPECT_EQ(p.dlg.m_nSelEnd, c.end) << c.from << "->" << c.to;
        EXPECT_EQ(p.dlg.m_bDragging, 0);
        EXPECT_EQ(p.Column(c.start - 1), WaveColumn(kWhite));
        EXPECT_EQ(p.Column(c.start), WaveColumn(kYellow));
        EXPECT_EQ(p.Column(c.end - 1), WaveColumn(kYellow));
        if (c.end < 625) {
            EXPECT_EQ(p.Column(c.end), WaveColumn(kWhite));
        }
        // The density of a zoom-in on it: (end - start) x 0.0016 x 1.0 x 10584000 x 0.0016.
        const int32_t density =
            static_cast<int32_t>((c.end - c.start) * 0.0016 * 1.0 * 10584000 * 0.0016);
        // The density is cut to a whole number, then down to a multiple of 4: three columns give
        // 81.29, then 81, then 80.
        EXPECT_EQ(p.dlg.m_nDensity, density - density % 4);
        EXPECT_EQ(p.Window().ControlText(IDC_DENSITY), std::to_string(density - density % 4));
    }
}

TEST(PointerTest, DragHidesTheCursorLineAndKeepsItsColumn) {
    Pointing p;
    p.Click(200);
    p.Drag(300, 320);
    EXPECT_EQ(p.dlg.m_nCursorCol, 77);
    EXPECT_EQ(p.dlg.m_bCursorShown, 0);
    EXPECT_EQ(p.Column(77), WaveColumn(kWhite)) << "the line is erased, the waveform drawn again";
}

TEST(PointerTest, DragGoesOnOnlyInsideThePointerAreaAndAwayFromTheAnchor) {
    Pointing p;
    p.Move(300);
    p.Window().LeftButtonDown();
    p.Move(320);
    // 320 - 120 = 200: the selection follows each move while the button is still down.
    ASSERT_EQ(p.dlg.m_nSelEnd, 200);
    // Back on the anchor: the last selection stays.
    p.Move(300);
    EXPECT_EQ(p.dlg.m_nSelStart, 178);
    EXPECT_EQ(p.dlg.m_nSelEnd, 200);
    EXPECT_EQ(p.dlg.m_bDragging, 1);
    // Out of the area the drag ends; coming back with the button held changes nothing.
    p.Move(320, 8);
    EXPECT_EQ(p.dlg.m_bDragging, 0);
    p.Move(340);
    EXPECT_EQ(p.dlg.m_nSelEnd, 200);
    // A release at the anchor's x, after the drag ended, still places the cursor.
    p.Move(300, 300);
    // Only x has to match the anchor, since y is now 300 instead of 80. The release then counts as
    // a click, which also removes the selection.
    p.Window().LeftButtonUp();
    EXPECT_EQ(p.dlg.m_nCursorCol, 177);
    EXPECT_EQ(p.dlg.m_nSelStart, -1);
}

TEST(PointerTest, PressOutsideThePointerAreaDoesNothing) {
    Pointing p;
    p.Drag(300, 310);
    p.media.Take();
    // x 122 lies one pixel outside even the wider area in which clicks are accepted.
    p.Move(122);
    p.Window().LeftButtonDown();
    EXPECT_EQ(p.dlg.m_nDragAnchorX, -1);
    EXPECT_EQ(p.dlg.m_bDragging, 0);
    EXPECT_TRUE(p.media.Take().empty()) << "playback is not stopped";
    p.Window().LeftButtonUp();
    // With no anchor set, the release is ignored too: the selection of the earlier drag stays, and
    // so does the cursor column, which that drag never set.
    EXPECT_EQ(p.dlg.m_nSelStart, 178);
    EXPECT_EQ(p.dlg.m_nCursorCol, 0);
}

TEST(PointerTest, ClickRemovesTheSelectionAndOneColumnMore) {
    Pointing p;
    p.Drag(300, 310);
    ASSERT_EQ(p.dlg.m_nSelEnd, 190);
    // Paint left at the column after the selection is wiped with it.
    {
        // The selection covers columns 178 to 189, so 190 is the first one outside it. Without
        // this paint, column 190 would look right even if the wipe stopped at 189.
        platform::DrawingContext dc = PanelSurface(p.Window(), IDC_PANEL_UPPER);
        dc.SelectPen(platform::Pen{0x000000FF});
        dc.MoveTo(190, 0);
        dc.LineTo(190, 150);
    }
    // Column 377 is far from the selection, so the new cursor line cannot hide what the wipe did.
    p.Click(500);
    EXPECT_EQ(p.dlg.m_nSelStart, -1);
    for (int32_t c : {178, 185, 189, 190}) {
        EXPECT_EQ(p.Column(c), WaveColumn(kWhite)) << c;
    }
    EXPECT_EQ(p.Column(377), Filled(kRed));
}

// The rig is started without a recording. The same gesture on an opened one would select 178..200;
// here not even the pointer position is recorded.
TEST(PointerTest, NothingHappensBeforeAFileIsOpened) {
    DialogRig rig;
    platform::HeadlessWindow& window = rig.Start();
    window.MovePointer({300, 80});
    window.LeftButtonDown();
    window.MovePointer({320, 80});
    window.LeftButtonUp();
    EXPECT_EQ(rig.dlg.m_ptMouse, (platform::Point{-1, -1}));
    EXPECT_EQ(rig.dlg.m_nSelStart, -1);
    EXPECT_EQ(rig.dlg.m_nCursorCol, 0);
    EXPECT_EQ(rig.dlg.m_nDragAnchorX, -1);
    EXPECT_TRUE(rig.media.Take().empty());
}

TEST(RewindTest, ClearsCursorAndSelectionAndRescans) {
    Pointing p;
    p.Click(200);
    p.Drag(300, 310);
    // Discards the stop and close commands that the two presses sent, so that those checked below
    // come from the rewind alone.
    p.media.Take();
    p.Window().Command(IDC_REWIND);
    EXPECT_EQ(p.dlg.m_nCursorCol, 0);
    EXPECT_EQ(p.dlg.m_nSelStart, -1);
    EXPECT_EQ(p.dlg.m_dPlayX, -0.1);
    // A start of -1 alone means that there is no selection; the end may hold an old value and must
    // not be read without checking the start.
    EXPECT_EQ(p.dlg.m_nSelEnd, 190) << "kept";
    EXPECT_EQ(p.media.TakeCommands(), (std::vector<std::string>{"stop mcitest", "close mcitest"}));
    // Column 185 lay inside the selection 178..190, so white shows that the highlight was
    // repainted and not merely forgotten.
    EXPECT_EQ(p.Column(185), WaveColumn(kWhite));
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY), "再生");
}

}  // namespace
