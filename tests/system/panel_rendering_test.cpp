// Drawing the panels from the stored envelope: modes, the one-pixel rule and paint order.

#include <gtest/gtest.h>

#include "support/dialog_rig.h"

namespace {

using namespace colours;

// Sets envelope values and view fields directly on a started dialog, calls one of its drawing
// methods and reads the panels back pixel by pixel, so no audio file is involved. A value v is
// drawn on row 75 - v of a panel 150 rows high, with the left channel in the upper panel and the
// right in the lower. Nothing appears until a drawing method runs, so tests fill the envelope
// first and redraw afterwards.
struct Panels : DialogRig {
    Panels() { Start(); }
    platform::Rgb Upper(int32_t x, int32_t y) { return PanelPixel(*this, true, x, y); }
    platform::Rgb Lower(int32_t x, int32_t y) { return PanelPixel(*this, false, x, y); }
    // Rows of column x of a panel painted in colour.
    std::vector<int32_t> RowsIn(bool upper, int32_t x, platform::Rgb colour) {
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < 150; ++y) {
            if (PanelPixel(*this, upper, x, y) == colour) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    void SetColumn(int32_t c, int16_t leftMax, int16_t leftMin, int16_t rightMax,
                   int16_t rightMin) {
        dlg.m_envelope[0][c] = leftMax;
        dlg.m_envelope[1][c] = leftMin;
        dlg.m_envelope[2][c] = rightMax;
        dlg.m_envelope[3][c] = rightMin;
    }
};

// The end is left out, as in the segments it is compared with: Range(70, 78) is rows 70 to 77.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> rows;
    for (int32_t y = from; y < to; ++y) {
        rows.push_back(y);
    }
    return rows;
}

// A segment runs from the maximum's row to the minimum's and leaves the latter out: 5 and -3 give
// rows 70 to 77, without 78. A flat column would then paint nothing, so it gets one pixel. A
// maximum of -74 with a minimum of 74 is drawn upwards, from row 149, and leaves out row 1.
TEST(PanelRenderingTest, SegmentsLeaveTheMinimumsRowAndShowOnePixelForAFlatColumn) {
    Panels p;
    p.dlg.m_nColumnStep = 48;
    p.SetColumn(10, 5, -3, 74, -74);
    p.SetColumn(11, 5, 5, -74, 74);  // flat column, and a column without samples below
    p.dlg.RedrawPanels();
    EXPECT_EQ(p.RowsIn(true, 10, kBlue), Range(70, 78));
    EXPECT_EQ(p.RowsIn(true, 11, kBlue), std::vector<int32_t>{70});
    EXPECT_EQ(p.RowsIn(false, 10, kBlue), Range(1, 149));
    EXPECT_EQ(p.RowsIn(false, 11, kBlue), Range(2, 150)) << "rows 149 up to 2";
    EXPECT_EQ(p.RowsIn(true, 12, kBlue), std::vector<int32_t>{75}) << "a zero column";
    EXPECT_EQ(p.Upper(624, 0), kWhite);
    EXPECT_EQ(p.Lower(0, 149), kWhite);
    EXPECT_EQ(PanelPixel(p, true, kColumns, 0), kFace) << "the panel ends at column 624";
}

TEST(PanelRenderingTest, StepOf4DrawsThePolylineAnd8TheSegments) {
    // 4 and 8 lie on either side of the switch. At 4 bytes a column holds one stereo frame, and
    // the polyline joins the maximums: 10 gives row 65, 20 gives row 55.
    for (int32_t step : {4, 8, 44}) {
        Panels p;
        p.dlg.m_nColumnStep = step;
        for (int32_t c = 0; c < kColumns; ++c) {
            p.SetColumn(c, 10, -10, 20, -20);
        }
        p.dlg.RedrawPanels();
        const bool segments = step > 4;
        EXPECT_EQ(p.RowsIn(true, 300, kBlue), segments ? Range(65, 85) : std::vector<int32_t>{65})
            << step;
        EXPECT_EQ(p.RowsIn(false, 300, kBlue), segments ? Range(55, 95) : std::vector<int32_t>{55})
            << step;
        // The polyline's end point is not painted.
        EXPECT_EQ(p.Upper(624, 65), segments ? kBlue : kWhite) << step;
    }
}

// The selection is painted over the cursor line, so a cursor at column 200 vanishes inside columns
// 190 to 209. Moved to 220 it shows at full height, hiding the waveform pixel on row 75 too.
TEST(PanelRenderingTest, FullRedrawCoversACursorInsideTheSelection) {
    Panels p;
    p.dlg.m_nColumnStep = 48;
    p.dlg.m_nSelStart = 190;
    p.dlg.m_nSelEnd = 210;
    p.dlg.m_nCursorCol = 200;
    p.dlg.RedrawPanels();
    EXPECT_EQ(p.Upper(200, 0), kYellow);
    EXPECT_EQ(p.Lower(200, 149), kYellow);
    EXPECT_EQ(p.Upper(209, 0), kYellow);
    EXPECT_EQ(p.Upper(210, 0), kWhite) << "the selection's end is not painted";
    // A flat column inside the selection gets no waveform pixel from the selection's redraw.
    EXPECT_EQ(p.Upper(200, 75), kYellow);
    EXPECT_EQ(p.Upper(189, 75), kBlue);

    p.dlg.m_nCursorCol = 220;
    p.dlg.RedrawPanels();
    EXPECT_EQ(p.RowsIn(true, 220, kRed), Range(0, 150));
    EXPECT_EQ(p.RowsIn(false, 220, kRed), Range(0, 150));
}

TEST(PanelRenderingTest, CursorLineColumnLinesAndColumnsAroundAnEdge) {
    Panels p;
    p.dlg.m_nColumnStep = 4;  // polyline mode: the repair still draws segments
    p.dlg.RedrawPanels();
    p.dlg.m_bCursorShown = 1;
    p.dlg.m_nCursorCol = 0;
    p.dlg.RedrawCursorLine();
    EXPECT_EQ(p.RowsIn(true, 0, kRed), Range(0, 150));
    EXPECT_EQ(p.RowsIn(false, 0, kRed), Range(0, 150));

    // Clearing the columns first means that any blue found later comes from RedrawColumnsAround.
    for (int32_t c : {622, 623, 624}) {
        p.dlg.EraseColumnLine(c);
        EXPECT_TRUE(p.RowsIn(true, c, kBlue).empty());
    }
    p.SetColumn(623, 3, 3, 3, 3);
    p.SetColumn(624, 2, -2, 2, -2);
    // The redraw reaches one column back and stops at the panel's edge. Column 622 holds zeros and
    // would show a pixel on row 75 if it were included, and column 625 keeps the dialog's face
    // colour.
    p.dlg.RedrawColumnsAround(624);
    EXPECT_TRUE(p.RowsIn(true, 622, kBlue).empty());
    EXPECT_EQ(p.RowsIn(true, 623, kBlue), std::vector<int32_t>{72});
    EXPECT_EQ(p.RowsIn(false, 624, kBlue), Range(73, 77));
    EXPECT_EQ(PanelPixel(p, true, kColumns, 75), kFace);
}

// A start of -1 means no selection, whatever the end holds. The panels have not been drawn yet, so
// the face colour remaining shows that not even a background was painted.
TEST(PanelRenderingTest, RedrawSelectionWithoutASelectionPaintsNothing) {
    Panels p;
    p.dlg.m_nSelStart = -1;
    p.dlg.m_nSelEnd = 300;
    p.dlg.RedrawSelection();
    EXPECT_EQ(p.Upper(100, 0), kFace);
    EXPECT_EQ(p.Upper(100, 75), kFace);
}

}  // namespace
