#include "platform/drawing_context.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// The steps i in [0, length) at which start + step * i lies in [0, limit).
void ClipSteps(int64_t start, int64_t step, int64_t length, int64_t limit, int64_t& first,
               int64_t& end) {
    if (step > 0) {
        first = -start;
        end = limit - start;
    } else {
        first = start - limit + 1;
        end = start + 1;
    }
    first = std::max<int64_t>(first, 0);
    end = std::min(end, length);
}

// i * numerator / denominator as quotient and remainder, for 0 <= numerator <= denominator,
// by doubling so that no product can overflow.
void ScaledStep(int64_t i, int64_t numerator, int64_t denominator, int64_t& quotient,
                int64_t& remainder) {
    quotient = 0;
    remainder = 0;
    for (int bit = 62; bit >= 0; --bit) {
        quotient *= 2;
        remainder *= 2;
        if (remainder >= denominator) {
            ++quotient;
            remainder -= denominator;
        }
        if ((i >> bit) & 1) {
            remainder += numerator;
            if (remainder >= denominator) {
                ++quotient;
                remainder -= denominator;
            }
        }
    }
}

// A line whose dx or dy is 0, clipped once and filled as a rectangle one pixel wide: the pixels
// and the box of the line rule, for the horizontal and vertical lines that make most of a panel.
void PaintStraightLine(Surface& surface, int64_t x0, int64_t y0, int64_t dx, int64_t dy,
                       Rgb colour) {
    // The run along the line's axis starts at the start point and stops before the end point,
    // on whichever side of the start that lies.
    const bool horizontal = dx != 0;
    const int64_t length = horizontal ? dx : dy;
    const int64_t start = horizontal ? x0 : y0;
    const int64_t first = length > 0 ? start : start + length + 1;
    const int64_t end = length > 0 ? start + length : start + 1;
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = std::min<int64_t>(end, horizontal ? surface.Width() : surface.Height());
    const int64_t across = horizontal ? y0 : x0;
    if (from >= to || across < 0 || across >= (horizontal ? surface.Height() : surface.Width())) {
        return;
    }
    const auto runFrom = static_cast<int32_t>(from);
    const auto runTo = static_cast<int32_t>(to);
    const auto at = static_cast<int32_t>(across);
    surface.Fill(horizontal ? Rect{runFrom, at, runTo, at + 1} : Rect{at, runFrom, at + 1, runTo},
                 colour);
}

}  // namespace

DrawingContext::DrawingContext(Surface& surface, Point origin)
    : surface_(surface), origin_(origin) {}

Pen DrawingContext::SelectPen(Pen pen) {
    const Pen previous = pen_;
    pen_ = pen;
    return previous;
}

void DrawingContext::MoveTo(int32_t x, int32_t y) {
    current_ = Point{x, y};
}

void DrawingContext::LineTo(int32_t x, int32_t y) {
    const int64_t x0 = static_cast<int64_t>(origin_.x) + current_.x;
    const int64_t y0 = static_cast<int64_t>(origin_.y) + current_.y;
    const int64_t dx = static_cast<int64_t>(x) - current_.x;
    const int64_t dy = static_cast<int64_t>(y) - current_.y;
    current_ = Point{x, y};
    const Rgb colour = RgbFromColorref(pen_.colorref);
    if (dx == 0 || dy == 0) {
        PaintStraightLine(surface_, x0, y0, dx, dy, colour);
    } else {
        PaintLineByRule(surface_, x0, y0, dx, dy, colour);
    }
}

void PaintLineByRule(Surface& surface, int64_t x0, int64_t y0, int64_t dx, int64_t dy, Rgb colour) {
    // Bresenham along the major axis: step i paints the minor offset i * minor / major rounded
    // half up, for i in [0, major), so the end point itself is never painted.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
    if (major == 0) {
        return;
    }
    const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorLimit = xMajor ? surface.Width() : surface.Height();
    const int64_t minorLimit = xMajor ? surface.Height() : surface.Width();

    int64_t first = 0;
    int64_t end = 0;
    ClipSteps(majorStart, majorStep, major, majorLimit, first, end);
    if (first >= end) {
        return;
    }
    int64_t quotient = 0;
    int64_t remainder = 0;
    ScaledStep(first, minor, major, quotient, remainder);

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool painted = false;
    for (int64_t i = first; i < end; ++i) {
        const int64_t offset = quotient + (2 * remainder >= major ? 1 : 0);
        const int64_t minorAt = minorStart + minorStep * offset;
        if (minorAt >= 0 && minorAt < minorLimit) {
            const auto majorAt = static_cast<int32_t>(majorStart + majorStep * i);
            const auto px = xMajor ? majorAt : static_cast<int32_t>(minorAt);
            const auto py = xMajor ? static_cast<int32_t>(minorAt) : majorAt;
            surface.SetPixel(px, py, colour);
            if (!painted) {
                left = right = px;
                top = bottom = py;
                painted = true;
            } else {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
        }
        remainder += minor;
        if (remainder >= major) {
            ++quotient;
            remainder -= major;
        }
    }
    if (painted) {
        surface.ReportChange(Rect{left, top, right + 1, bottom + 1});
    }
}

}  // namespace platform
