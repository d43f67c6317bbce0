#include "zoom/time_zoom_path.h"

#include <algorithm>
#include <cmath>

#include "app/column_count.h"
#include "document/wav_acceptance.h"
#include "zoom/view_arithmetic.h"

namespace {

constexpr int32_t kDeepestLevel = 4;
// The unrounded column step that the last zoom-in aims at: within [4, 8), so one frame a column.
constexpr double kAimedRawStep = 6;
// Half a millisecond on the window's clock (88.24 bytes) in whole frames, the most by which a
// time rounded to the millisecond misses its frame; and the longest click, 66 frames.
constexpr int64_t kRoundingBytes = 23 * 4;
constexpr int64_t kLongestClickBytes = 66 * 4;

int64_t CeilDiv(int64_t count, int64_t by) {
    return (count + by - 1) / by;
}

// The column that shows the data offset, which may lie past the last one; 0 before the view.
int64_t ColumnOf(const ViewOfData& view, int32_t target) {
    return std::max<int64_t>(0, (int64_t{target} - view.viewStart) / view.columnStep);
}

}  // namespace

std::optional<int32_t> FrameOffsetAt(double seconds, int32_t dataBytes) {
    const double bytes = seconds * kBytesPerSecond;
    if (!(bytes >= 0 && bytes < dataBytes)) {
        return std::nullopt;
    }
    return TruncateTo4(Trunc(bytes));
}

ColumnSpan ZoomInSelection(const ViewOfData& view, int32_t target) {
    const int32_t levelsLeft = std::max(1, kDeepestLevel - view.zoomLevel);
    const double rawStep = view.dataBytes * view.viewFraction * kColumnShare;
    const double share = std::pow(kAimedRawStep / rawStep, 1.0 / levelsLeft);
    int32_t width = static_cast<int32_t>(
        std::clamp(std::round(kColumns * share), 1.0, static_cast<double>(kColumns)));
    // The zoom-in multiplies the fraction by the width x 0.0016, in this order.
    const auto stepAfter = [&view](int32_t columns) {
        return ColumnStep(view.dataBytes, columns * kColumnShare * view.viewFraction);
    };
    while (width < kColumns && stepAfter(width) <= 0) {
        ++width;
    }

    // The new view starts at the first byte of the selection's first column and holds reach
    // bytes: the first column from which it still reaches the target, and the last that is not
    // past it.
    const int64_t reach = int64_t{kColumns} * stepAfter(width);
    const int64_t column = ColumnOf(view, target);
    const int64_t beyondReach = int64_t{target} - view.viewStart - reach;
    const int64_t reachingFrom = beyondReach < 0 ? 0 : beyondReach / view.columnStep + 1;
    int64_t start = column - width / 2;
    start = std::max(start, reachingFrom);
    start = std::min({start, column, int64_t{kColumns - width}});
    start = std::max<int64_t>(start, 0);
    return {static_cast<int32_t>(start), static_cast<int32_t>(start + width)};
}

ColumnSpan SelectionAroundFrame(const ViewOfData& view, int32_t target) {
    const int64_t column = std::min<int64_t>(ColumnOf(view, target), kColumns - 1);
    const int64_t start = std::max<int64_t>(0, column - CeilDiv(kRoundingBytes, view.columnStep));
    const int64_t end = std::min<int64_t>(
        kColumns, column + 1 + CeilDiv(kRoundingBytes + kLongestClickBytes, view.columnStep));
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}
