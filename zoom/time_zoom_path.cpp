#include "zoom/time_zoom_path.h"

#include <algorithm>
#include <cmath>

#include "app/column_count.h"
#include "document/audio_clocks.h"
#include "zoom/view_arithmetic.h"

namespace {

constexpr int32_t kDeepestLevel = 4;
// The unrounded column step that the last zoom-in aims at: within [4, 8), so one frame a column.
constexpr double kAimedRawStep = 6;
// The columns that a click's frames may take, so that a fifth of the view shows the music around
// them, and their bytes at one frame a column.
constexpr int64_t kColumnsForFrames = int64_t{kColumns} * 4 / 5;
constexpr int64_t kBytesForFramesAtOneFrame = kColumnsForFrames * 4;
// The selection around a target covers, before the target's frame, the most by which a time
// rounded to the millisecond lies after its frame: half a millisecond, 88.24 bytes, in whole
// frames. After it, the most by which such a time lies before its frame, 92 bytes once truncated
// to a frame, and the longest click that tavrin-clicks lists, 66 frames, less the target's own
// frame.
constexpr int64_t kBeforeBytes = 22 * 4;
constexpr int64_t kAfterBytes = 23 * 4 + 66 * 4 - 4;
// The zoom-ins that a search for a path may weigh: in the middle of a file the first width at
// each level serves, and where no path reaches a fine step the search ends soon all the same.
constexpr int kTriableZoomIns = 400000;

int64_t CeilDiv(int64_t count, int64_t by) {
    return (count + by - 1) / by;
}

// The column that shows the data offset, which may lie past the last one; 0 before the view.
int64_t ColumnOf(const ViewOfData& view, int32_t target) {
    return std::max<int64_t>(0, (int64_t{target} - view.viewStart) / view.columnStep);
}

// What a path must keep in view, the byte it centres, and where it aims and may stop.
struct Goal {
    int32_t first;            // the first byte of the frames kept in view
    int32_t middle;           // the byte that each zoom-in puts in the middle of its view
    int32_t last;             // the first byte of the last frame kept in view
    double aimedRawStep;      // the unrounded step that the last zoom-in aims at
    int32_t closeEnoughStep;  // a view of this step or finer needs no more zoom-ins
};

// The width that, zoomed into at every level left, takes the step from here to the aimed one.
int32_t AimedWidth(const ViewOfData& view, double aimedRawStep) {
    const int32_t levelsLeft = std::max(1, kDeepestLevel - view.zoomLevel);
    const double rawStep = view.dataBytes * view.viewFraction * kColumnShare;
    const double share = std::pow(aimedRawStep / rawStep, 1.0 / levelsLeft);
    return static_cast<int32_t>(
        std::clamp(std::round(kColumns * share), 1.0, static_cast<double>(kColumns)));
}

// A selection of width columns around the goal's middle, placed so that the view it zooms into
// has the middle in its middle (that view, of truncated steps, may be narrower than the
// selection); then shifted so that the view starts at or before the goal's first byte and still
// reaches its last frame, and so that it stays within the columns.
ColumnSpan PlacedAround(const ViewOfData& view, int32_t width, const Goal& goal) {
    const int64_t column = ColumnOf(view, goal.first);
    const int64_t reach = int64_t{kColumns} *
                          ColumnStep(view.dataBytes, NarrowedFraction(0, width, view.viewFraction));
    const int64_t beyondReach = int64_t{goal.last} - view.viewStart - reach;
    const int64_t reachingFrom = beyondReach < 0 ? 0 : beyondReach / view.columnStep + 1;
    const int64_t beforeMiddle = int64_t{goal.middle} - view.viewStart - reach / 2;
    int64_t start = beforeMiddle < 0 ? 0 : beforeMiddle / view.columnStep;
    start = std::max(start, reachingFrom);
    start = std::min({start, column, int64_t{kColumns - width}});
    start = std::max<int64_t>(start, 0);
    return {static_cast<int32_t>(start), static_cast<int32_t>(start + width)};
}

// A depth-first search of the zoom-ins; it keeps the path to the finest view that shows the
// goal's frames. At each level the widths nearest the aimed one are tried first among those whose
// views leave the target room enough before their end for the zoom-ins after them, whose truncated
// steps can each lose up to 4 bytes a column there; the others follow, the roomiest first.
class PathSearch {
  public:
    PathSearch(const ViewOfData& view, const Goal& goal) : goal_(goal), finest_(view) {}

    // Whether a path from view reaches a close-enough step; path_ then leads there.
    bool From(const ViewOfData& view) {
        if (view.columnStep < finest_.columnStep) {
            finest_ = view;
            finestPath_ = path_;
        }
        if (view.columnStep <= goal_.closeEnoughStep) {
            return true;
        }
        if (view.zoomLevel >= kDeepestLevel) {
            return false;
        }
        for (const Candidate& candidate : CandidatesFrom(view)) {
            path_.push_back(candidate.columns);
            if (From(candidate.view)) {
                return true;
            }
            path_.pop_back();
        }
        return false;
    }

    std::vector<ColumnSpan> Result(bool reached) const { return reached ? path_ : finestPath_; }

  private:
    struct Candidate {
        ColumnSpan columns;
        ViewOfData view;
        int64_t room;  // bytes of the view after the goal's last frame's first
    };

    std::vector<Candidate> CandidatesFrom(const ViewOfData& view) {
        const int32_t aimed = AimedWidth(view, goal_.aimedRawStep);
        std::vector<Candidate> candidates;
        // In the order of their nearness to the aimed width: aimed, aimed - 1, aimed + 1 ...
        for (int32_t rank = 0; rank <= 2 * kColumns; ++rank) {
            const int32_t width = rank % 2 == 1 ? aimed - (rank + 1) / 2 : aimed + rank / 2;
            if (width < 1 || width > kColumns) {
                continue;
            }
            if (tried_ == kTriableZoomIns) {
                break;
            }
            ++tried_;
            const ColumnSpan columns = PlacedAround(view, width, goal_);
            const std::optional<ViewOfData> next = ViewAfterZoomIn(view, columns);
            // A zoom-in that leaves the step as it was would spend a level on nothing.
            if (next && next->columnStep < view.columnStep && Shows(*next, goal_.first) &&
                Shows(*next, goal_.last)) {
                const int64_t end = int64_t{next->viewStart} + int64_t{kColumns} * next->columnStep;
                candidates.push_back({columns, *next, end - goal_.last});
            }
        }
        const int64_t enough = int64_t{kColumns} * 4 * (kDeepestLevel - view.zoomLevel - 1);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [enough](const Candidate& a, const Candidate& b) {
                             if ((a.room >= enough) != (b.room >= enough)) {
                                 return a.room >= enough;
                             }
                             return a.room < enough && a.room > b.room;
                         });
        return candidates;
    }

    Goal goal_;
    int tried_ = 0;
    std::vector<ColumnSpan> path_;
    ViewOfData finest_;
    std::vector<ColumnSpan> finestPath_;
};

}  // namespace

std::optional<int32_t> FrameOffsetAt(double seconds, int32_t dataBytes) {
    const double bytes = seconds * kWindowBytesPerSecond;
    if (!(bytes >= 0 && bytes < dataBytes)) {
        return std::nullopt;
    }
    return TruncateTo4(Trunc(bytes));
}

bool Shows(const ViewOfData& view, int32_t target) {
    return view.columnStep > 0 && target >= view.viewStart &&
           target < int64_t{view.viewStart} + int64_t{kColumns} * view.columnStep;
}

std::optional<ViewOfData> ViewAfterZoomIn(const ViewOfData& view, ColumnSpan columns) {
    if (view.zoomLevel >= kDeepestLevel || view.columnStep <= 0 || columns.start < 0) {
        return std::nullopt;
    }
    const double fraction = NarrowedFraction(columns.start, columns.end, view.viewFraction);
    const int32_t step = ColumnStep(view.dataBytes, fraction);
    if (step <= 0) {
        return std::nullopt;
    }
    return ViewOfData{view.dataBytes, fraction,
                      NarrowedViewStart(view.viewStart, columns.start, view.columnStep), step,
                      view.zoomLevel + 1};
}

std::vector<ColumnSpan> ZoomPathTo(const ViewOfData& view, int32_t target) {
    if (!Shows(view, target)) {
        return {};
    }
    PathSearch search(view, {target, target, target, kAimedRawStep, kCloseEnoughColumnStep});
    return search.Result(search.From(view));
}

std::vector<ColumnSpan> ZoomPathOnto(const ViewOfData& view, DataSpan frames) {
    const int32_t last = frames.end - 4;
    if (frames.end <= frames.first || !Shows(view, frames.first) || !Shows(view, last)) {
        return {};
    }
    const int64_t bytes = int64_t{frames.end} - frames.first;
    const int32_t step = static_cast<int32_t>(4 * CeilDiv(bytes, kBytesForFramesAtOneFrame));
    // Aimed at the middle of the unrounded steps that truncate to step, as 6 is of 4's.
    const double aimedRawStep = step + (kAimedRawStep - 4);
    const int32_t middle = frames.first + TruncateTo4(static_cast<int32_t>(bytes / 2));
    PathSearch search(view, {frames.first, middle, last, aimedRawStep, step});
    return search.Result(search.From(view));
}

ColumnSpan SelectionOfFrames(const ViewOfData& view, DataSpan frames) {
    const int64_t start = ColumnOf(view, frames.first);
    const int64_t end = std::min<int64_t>(
        kColumns, (int64_t{frames.end} - 1 - view.viewStart) / view.columnStep + 1);
    return {static_cast<int32_t>(start), static_cast<int32_t>(std::max(start, end))};
}

ColumnSpan SelectionAroundFrame(const ViewOfData& view, int32_t target) {
    const int64_t column = std::min<int64_t>(ColumnOf(view, target), kColumns - 1);
    const int64_t start = std::max<int64_t>(0, column - CeilDiv(kBeforeBytes, view.columnStep));
    const int64_t end =
        std::min<int64_t>(kColumns, column + 1 + CeilDiv(kAfterBytes, view.columnStep));
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}
