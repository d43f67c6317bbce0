#pragma once
// The road from a time on the window's clock to a view of its frame, on plain values: the frame
// that holds the time, the selection of each zoom-in towards it, and the selection left around
// it for the repair.

#include <cstdint>
#include <optional>

// A view of the audio as the zoom commands leave it: which bytes its columns show.
struct ViewOfData {
    int32_t dataBytes;    // m_nDataBytes
    double viewFraction;  // m_dViewFraction
    int32_t viewStart;    // m_nViewStart: the data offset of column 0
    int32_t columnStep;   // m_nColumnStep: bytes a column, more than 0
    int32_t zoomLevel;    // m_nZoomLevel, 0 to 3 for a zoom-in
};

// Columns start .. end - 1: m_nSelStart and m_nSelEnd.
struct ColumnSpan {
    int32_t start;
    int32_t end;
};

// A view whose columns hold at most 4 frames is close enough: no more zoom-ins are made.
constexpr int32_t kCloseEnoughColumnStep = 16;

// The data offset of the frame that holds the time seconds on the window's clock, 176,480 bytes
// of audio a second: TruncateTo4(trunc(seconds x 176480)). Nothing when no frame of dataBytes
// holds it: a time below 0, at or past the end, or not a number.
std::optional<int32_t> FrameOffsetAt(double seconds, int32_t dataBytes);

// The selection of the next zoom-in onto the frame at data offset target. Each zoom-in narrows
// the view by the same share, the one that brings the column step from where it is to about one
// frame at zoom level 4, but never so narrow that the new step would be 0, which the zoom-in
// would roll back. The selection is centred on the target's column and shifted, never cut,
// where it would leave the columns, so that near the file's ends it keeps its width; and it is
// placed so that the new view still holds the target wherever a view of that width can.
ColumnSpan ZoomInSelection(const ViewOfData& view, int32_t target);

// The selection left for the repair around the frame at data offset target: the longest click
// that tavrin-clicks lists (66 frames) from any first frame that a time rounded to the
// millisecond can stand for, so 23 frames before the target and 89 after it, in whole columns
// and within the 625 columns. A target past the view's last column gets the last columns.
ColumnSpan SelectionAroundFrame(const ViewOfData& view, int32_t target);
