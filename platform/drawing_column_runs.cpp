#include "platform/drawing_column_runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Columns whose common rows are filled together: 48 bytes of a row.
constexpr size_t kTileColumns = 16;
constexpr size_t kTileBytes = kTileColumns * 3;

// The rows of the band that every run of a tile covers, [top, bottom), or none.
struct TileCore {
    int32_t top = 0;
    int32_t bottom = 0;
};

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

int32_t Clip32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A row of count pixels of colour, count * 3 bytes.
std::vector<uint8_t> RowOf(Rgb colour, size_t count) {
    std::vector<uint8_t> row(count * 3);
    for (size_t at = 0; at < row.size(); at += 3) {
        row[at] = colour.r;
        row[at + 1] = colour.g;
        row[at + 2] = colour.b;
    }
    return row;
}

// The band's rows that lie on the surface, written a row at a time: each tile's part of a row is
// ink in its core and background elsewhere, and neighbouring tiles alike are copied as one span of
// a whole row of that colour. For a band whose columns all lie on the surface.
Rect PaintBandRows(Surface& surface, Point origin, int32_t height, Rgb background, Rgb ink,
                   size_t columns, const std::vector<TileCore>& cores) {
    const int32_t from = std::max(origin.y, 0);
    const auto to = static_cast<int32_t>(
        std::min<int64_t>(int64_t{origin.y} + height, int64_t{surface.Height()}));
    if (from >= to || columns == 0) {
        return Rect{};
    }
    const std::vector<uint8_t> inkRow = RowOf(ink, columns);
    const std::vector<uint8_t> backgroundRow = RowOf(background, columns);
    const size_t rowBytes = columns * 3;
    for (int32_t y = from; y < to; ++y) {
        const int32_t row = y - origin.y;
        uint8_t* const line = surface.Row(y) + static_cast<size_t>(origin.x) * 3;
        size_t spanStart = 0;
        bool spanInk = cores[0].top <= row && row < cores[0].bottom;
        for (size_t tile = 1; tile <= cores.size(); ++tile) {
            const bool inCore =
                tile < cores.size() && cores[tile].top <= row && row < cores[tile].bottom;
            if (tile < cores.size() && inCore == spanInk) {
                continue;
            }
            const size_t spanEnd = std::min(tile * kTileBytes, rowBytes);
            std::memcpy(line + spanStart, (spanInk ? inkRow : backgroundRow).data() + spanStart,
                        spanEnd - spanStart);
            spanStart = spanEnd;
            spanInk = inCore;
        }
    }
    return Rect{origin.x, from, Clip32(int64_t{origin.x} + static_cast<int64_t>(columns)), to};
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
        Include(box, surface.Paint(Rect{Clip32(origin.x + left), Clip32(origin.y + top),
                                        Clip32(origin.x + right), Clip32(origin.y + bottom)},
                                   colour));
    };
    std::vector<TileCore> cores;
    for (size_t tile = 0; tile < runs.size(); tile += kTileColumns) {
        const size_t end = std::min(runs.size(), tile + kTileColumns);
        TileCore core{0, height};
        for (size_t c = tile; c < end; ++c) {
            core.top = std::max(core.top, runs[c].from);
            core.bottom = std::min(core.bottom, runs[c].to);
        }
        if (core.bottom <= core.top) {
            core = TileCore{};
        }
        cores.push_back(core);
    }
    const bool columnsOnSurface =
        origin.x >= 0 && int64_t{origin.x} + static_cast<int64_t>(runs.size()) <= surface.Width();
    if (columnsOnSurface) {
        Include(box, PaintBandRows(surface, origin, height, background, ink, runs.size(), cores));
    } else {
        for (size_t tile = 0; tile < runs.size(); tile += kTileColumns) {
            const TileCore& core = cores[tile / kTileColumns];
            const auto left = static_cast<int64_t>(tile);
            const auto right = static_cast<int64_t>(std::min(runs.size(), tile + kTileColumns));
            paint(left, 0, right, core.top, background);
            paint(left, core.top, right, core.bottom, ink);
            paint(left, core.bottom, right, height, background);
        }
    }
    // What the cores leave of each run, a column at a time.
    for (size_t c = 0; c < runs.size(); ++c) {
        const TileCore& core = cores[c / kTileColumns];
        const auto x = static_cast<int64_t>(c);
        paint(x, runs[c].from, x + 1, std::min(runs[c].to, core.top), ink);
        paint(x, std::max(runs[c].from, core.bottom), x + 1, runs[c].to, ink);
    }
    surface.ReportChange(box);
}

}  // namespace platform
