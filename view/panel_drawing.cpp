/*
 * Builds the panel pictures from straight lines, placing a scaled sample v at row kMidline - v, so
 * 74 falls on row 1 and -74 on row 149. DrawBackground, DrawColumnLine and DrawWaveforms select
 * their own pens and put the previous ones back, while DrawBackgroundRow and DrawColumnSegment use
 * whatever pen the caller has selected.
 */
#include "view/panel_drawing.h"

#include "view/panel_geometry.h"

void DrawBackgroundRow(platform::DrawingContext& dc, int32_t y) {
    dc.MoveTo(0, y);
    dc.LineTo(kColumns, y);
}

void DrawBackground(platform::DrawingContext& dc) {
    const platform::Pen previous = dc.SelectPen(kBackgroundPen);
    for (int32_t y = 0; y < kPanelHeight; ++y) {
        DrawBackgroundRow(dc, y);
    }
    dc.SelectPen(previous);
}

void DrawColumnLine(platform::DrawingContext& dc, int32_t c, platform::Pen pen) {
    const platform::Pen previous = dc.SelectPen(pen);
    dc.MoveTo(c, 0);
    dc.LineTo(c, kPanelHeight);
    dc.SelectPen(previous);
}

void DrawColumnSegment(platform::DrawingContext& dc, int32_t c, int16_t maximum, int16_t minimum,
                       bool onePixelRule) {
    dc.MoveTo(c, kMidline - maximum);
    if (onePixelRule && maximum == minimum) {
        // A line leaves out its end point, so equal extremes would paint nothing; ending one row
        // lower paints just the start row.
        dc.LineTo(c, kMidline - minimum + 1);
    } else {
        dc.LineTo(c, kMidline - minimum);
    }
}

platform::ColumnRun ColumnSegmentRun(int16_t maximum, int16_t minimum, bool onePixelRule) {
    // A vertical line paints from its start up to its end, or down to just after it.
    const int32_t start = kMidline - maximum;
    // Maximum 10 and minimum -5 give start 65 and end 80, which paints rows 65 to 79. Equal
    // extremes without the one-pixel rule give an empty run.
    const int32_t end = kMidline - minimum + (onePixelRule && maximum == minimum ? 1 : 0);
    if (end >= start) {
        return platform::ColumnRun{start, end};
    }
    // The upward case, where the start row is painted and the end row is not. A column without
    // samples has maximum -74 and minimum 74, so start is 149, end is 1 and the run is 2 up to
    // 150.
    return platform::ColumnRun{end + 1, start + 1};
}

void DrawBackgroundAndSegments(platform::DrawingContext& dc,
                               const std::vector<platform::ColumnRun>& runs) {
    platform::PaintColumnRuns(dc.Target(), dc.Origin(), kPanelHeight,
                              platform::RgbFromColorref(kBackgroundPen.colorref),
                              platform::RgbFromColorref(kWaveformPen.colorref), runs);
}

void DrawWaveforms(platform::DrawingContext& upper, platform::DrawingContext& lower,
                   const int16_t (&envelope)[4][kColumns], bool segmentMode, bool onePixelRule) {
    const platform::Pen previousUpper = upper.SelectPen(kWaveformPen);
    const platform::Pen previousLower = lower.SelectPen(kWaveformPen);
    if (segmentMode) {
        for (int32_t c = 0; c < kColumns; ++c) {
            DrawColumnSegment(upper, c, envelope[0][c], envelope[1][c], onePixelRule);
            DrawColumnSegment(lower, c, envelope[2][c], envelope[3][c], onePixelRule);
        }
    } else {
        upper.MoveTo(0, kMidline - envelope[0][0]);
        lower.MoveTo(0, kMidline - envelope[2][0]);
        for (int32_t c = 1; c < kColumns; ++c) {
            upper.LineTo(c, kMidline - envelope[0][c]);
            lower.LineTo(c, kMidline - envelope[2][c]);
        }
    }
    upper.SelectPen(previousUpper);
    lower.SelectPen(previousLower);
}
