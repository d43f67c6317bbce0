#pragma once
// The road from a time on the window's clock to a view of its frame, on plain values: the frame
// that holds the time, the selections of the zoom-ins towards it, and the selection left around
// it for the repair.

#include <cstdint>
#include <optional>
#include <vector>

// A view of the audio as the zoom commands leave it: which bytes its columns show.
struct ViewOfData {
    int32_t dataBytes;    // m_nDataBytes
    double viewFraction;  // m_dViewFraction
    int32_t viewStart;    // m_nViewStart: the data offset of column 0
    int32_t columnStep;   // m_nColumnStep: bytes a column
    int32_t zoomLevel;    // m_nZoomLevel
};

// Columns start .. end - 1: m_nSelStart and m_nSelEnd.
struct ColumnSpan {
    int32_t start;
    int32_t end;
};

// The data bytes [first, end) of a run of whole frames: a click's.
struct DataSpan {
    int32_t first;
    int32_t end;
};

// A view whose columns hold at most 4 frames is close enough: no more zoom-ins are made.
constexpr int32_t kCloseEnoughColumnStep = 16;

// The data offset of the frame that holds the time seconds on the window's clock, 176,480 bytes
// of audio a second: TruncateTo4(trunc(seconds x 176480)). Nothing when no frame of dataBytes
// holds it: a time below 0, at or past the end, or not a number.
std::optional<int32_t> FrameOffsetAt(double seconds, int32_t dataBytes);

// Whether a column of the view shows the byte at data offset target: column c shows the bytes
// from viewStart + c x columnStep, for columnStep bytes.
bool Shows(const ViewOfData& view, int32_t target);

// The view that a zoom-in on columns leaves, as OnZoomIn and its scan leave it; nothing when
// the zoom-in is rolled back, its new step being 0, or cannot be made (at level 4, or from a
// view that shows no bytes).
std::optional<ViewOfData> ViewAfterZoomIn(const ViewOfData& view, ColumnSpan columns);

// The selections of the zoom-ins, in their order, that bring the view from view onto the frame
// at data offset target, each view on the way showing it and each step smaller than the one
// before: at best until a column holds at most 4 frames, else as close as views that still show
// it come, and none when view does not show it. Where it can, each zoom-in narrows the view by
// about the same share, the one that takes the column step to one frame at zoom level 4, and
// never so far that it would be rolled back. A selection is centred on the target's column and
// shifted, never cut, where it would leave the columns or leave the target out of the next view.
// Near the file's end, where the truncated steps of the views cover a little less than their
// selections, the widths that leave the target room are searched for.
std::vector<ColumnSpan> ZoomPathTo(const ViewOfData& view, int32_t target);

// The zoom-ins, in their order, that bring the view from view onto a click's frames, as
// ZoomPathTo brings it onto one frame but with every view on the way showing all of them, their
// middle frame in the middle: at best until the step is the finest, a multiple of 4 bytes, at
// which the frames take at most four fifths of the columns (one frame a column for up to 500
// frames), else as close as views that still show them all come; none when view does not show
// them all.
std::vector<ColumnSpan> ZoomPathOnto(const ViewOfData& view, DataSpan frames);

// The least selection that holds a click's frames, which view shows from the first: the
// columns from the one that shows its first frame to the one that shows its last, cut at the
// last column. The crossfade of the repair reads the audio on either side of the selection and
// replaces the selection only, so that it needs no frame of margin.
ColumnSpan SelectionOfFrames(const ViewOfData& view, DataSpan frames);

// The selection left for the repair around the frame at data offset target, which view shows:
// the longest click that tavrin-clicks lists (66 frames) from any first frame that the time of
// its list, rounded to the millisecond, can stand for: the target's frame with 22 frames before
// it and 88 after it, in whole columns and within the 625 columns.
ColumnSpan SelectionAroundFrame(const ViewOfData& view, int32_t target);
