#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/drawing_context.h"
#include "platform/surface.h"
#include "view/column_renderer.h"
#include "view/panel_drawing.h"
#include "view/panel_geometry.h"

namespace {

constexpr platform::Rgb kGrey{192, 192, 192};

struct Envelope {
    std::vector<int16_t> maxima;
    std::vector<int16_t> minima;
};

// Maxima and minima anywhere in and beyond the panel's range, equal and crossed ones included; a
// loud column reaches at least half way to reach on both sides, so that neighbours share rows.
Envelope RandomEnvelope(std::mt19937& random, int16_t reach, int loudPercent) {
    std::uniform_int_distribution<int> value(-reach, reach);
    std::uniform_int_distribution<int> percent(0, 99);
    Envelope e;
    for (int32_t c = 0; c < kColumns; ++c) {
        int maximum = value(random);
        int minimum = value(random);
        const int kind = percent(random);
        if (kind < loudPercent) {
            maximum = reach / 2 + std::abs(maximum) / 2;
            minimum = -(reach / 2 + std::abs(minimum) / 2);
        } else if (kind < loudPercent + 5) {
            minimum = maximum;
        } else if (kind < loudPercent + 10) {
            maximum = std::min(maximum, minimum) - 1;
        } else if (maximum < minimum) {
            std::swap(maximum, minimum);
        }
        e.maxima.push_back(static_cast<int16_t>(maximum));
        e.minima.push_back(static_cast<int16_t>(minimum));
    }
    return e;
}

struct Painting {
    std::vector<uint8_t> pixels;
    platform::Rect box;
};

// How the panel is painted: column by column, all at once, or by a scan's renderer that stops
// after the first columns, as a scan whose read fails does.
enum class Road { kByColumns, kAtOnce, kStoppedScan };

constexpr int32_t kColumnsBeforeTheStop = 100;

Painting Paint(platform::Point origin, const Envelope& e, Road road, int32_t columns = kColumns) {
    platform::Surface surface(700, 420, kGrey);
    Painting result;
    surface.SetChangeListener([&](const platform::Rect& r) {
        if (result.box.IsEmpty()) {
            result.box = r;
        } else {
            result.box = platform::Rect{
                std::min(result.box.left, r.left), std::min(result.box.top, r.top),
                std::max(result.box.right, r.right), std::max(result.box.bottom, r.bottom)};
        }
    });
    platform::DrawingContext dc(surface, origin);
    if (road == Road::kByColumns) {
        DrawBackground(dc);
        dc.SelectPen(kWaveformPen);
        for (int32_t c = 0; c < columns; ++c) {
            DrawColumnSegment(dc, c, e.maxima[c], e.minima[c], true);
        }
    } else if (road == Road::kStoppedScan) {
        PanelColumnRenderer renderer(dc);
        renderer.Begin(45);
        for (int32_t c = 0; c < kColumnsBeforeTheStop; ++c) {
            renderer.Column(c, ColumnEnvelope{e.maxima[c], e.minima[c]});
        }
    } else {
        std::vector<platform::ColumnRun> runs;
        for (int32_t c = 0; c < kColumns; ++c) {
            runs.push_back(ColumnSegmentRun(e.maxima[c], e.minima[c], true));
        }
        DrawBackgroundAndSegments(dc, runs);
    }
    result.pixels.assign(surface.Data(), surface.Data() + 700 * 420 * 3);
    return result;
}

// The panel inside the surface, across each of its edges, and beyond it; envelopes that stay in
// the panel, fill it, and reach past it.
TEST(PanelSegments, PaintedAtOnceAsColumnByColumnToTheBitAndTheBox) {
    const platform::Point origins[] = {{10, 10},   {40, 200}, {-30, 100}, {300, -60},
                                       {100, 350}, {0, 0},    {800, 10},  {-700, -200}};
    const int16_t reaches[] = {3, 60, 75, 76, 200, 32766};
    std::mt19937 random(20);
    for (const platform::Point origin : origins) {
        for (const int16_t reach : reaches) {
            for (const int loudPercent : {0, 90}) {
                const Envelope e = RandomEnvelope(random, reach, loudPercent);
                const Painting byColumns = Paint(origin, e, Road::kByColumns);
                const Painting atOnce = Paint(origin, e, Road::kAtOnce);
                EXPECT_EQ(atOnce.pixels, byColumns.pixels)
                    << origin.x << "," << origin.y << " " << reach;
                EXPECT_EQ(atOnce.box, byColumns.box) << origin.x << "," << origin.y << " " << reach;
            }
        }
    }
}

// The columns a scan had before it stopped are shown on the background, the rest of the panel
// white.
TEST(PanelSegments, AScanThatStopsEarlyShowsTheColumnsItHad) {
    std::mt19937 random(21);
    const Envelope e = RandomEnvelope(random, 75, 50);
    const Painting stopped = Paint(platform::Point{10, 10}, e, Road::kStoppedScan);
    EXPECT_EQ(stopped.pixels,
              Paint(platform::Point{10, 10}, e, Road::kByColumns, kColumnsBeforeTheStop).pixels);
}

}  // namespace
