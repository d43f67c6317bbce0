#include "platform/drawing_column_runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// Columns whose common rows are filled together: 48 bytes of a row.
constexpr size_t kTileColumns = 16;

void Include(Rect& box, const Rect& painted) {
    if (painted.IsEmpty()) {
        return;
    }
    if (box.IsEmpty()) {
        box = painted;
        return;
    }
    box = Rect{std::min(box.left, painted.left), std::min(box.top, painted.top),
               std::max(box.right, painted.right), std::max(box.bottom, painted.bottom)};
}

}  // namespace

void PaintColumnRuns(Surface& surface, Point origin, int32_t height, Rgb background, Rgb ink,
                     const std::vector<ColumnRun>& runs) {
    Rect box;
    // A rectangle relative to origin, painted on the surface.
    auto paint = [&](int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb colour) {
        if (right <= left || bottom <= top) {
            return;
        }
        auto clip = [](int64_t v) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        };
        Include(box, surface.Paint(Rect{clip(origin.x + left), clip(origin.y + top),
                                        clip(origin.x + right), clip(origin.y + bottom)},
                                   colour));
    };
    for (size_t tile = 0; tile < runs.size(); tile += kTileColumns) {
        const size_t end = std::min(runs.size(), tile + kTileColumns);
        // The rows of the band that every run of the tile covers, or none.
        int32_t coreTop = 0;
        int32_t coreBottom = height;
        for (size_t c = tile; c < end; ++c) {
            coreTop = std::max(coreTop, runs[c].from);
            coreBottom = std::min(coreBottom, runs[c].to);
        }
        if (coreBottom <= coreTop) {
            coreTop = coreBottom = 0;
        }
        const auto left = static_cast<int64_t>(tile);
        const auto right = static_cast<int64_t>(end);
        paint(left, 0, right, coreTop, background);
        paint(left, coreTop, right, coreBottom, ink);
        paint(left, coreBottom, right, height, background);
        for (size_t c = tile; c < end; ++c) {
            const auto x = static_cast<int64_t>(c);
            paint(x, runs[c].from, x + 1, std::min(runs[c].to, coreTop), ink);
            paint(x, std::max(runs[c].from, coreBottom), x + 1, runs[c].to, ink);
        }
    }
    surface.ReportChange(box);
}

}  // namespace platform
