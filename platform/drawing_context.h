#pragma once
// A device context on a surface: one-pixel solid pens, move-to and line-to from an origin.

#include <cstdint>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace platform {

// A solid pen one pixel wide, by its COLORREF value 0x00BBGGRR.
struct Pen {
    uint32_t colorref = 0;
    bool operator==(const Pen& o) const { return colorref == o.colorref; }
};

constexpr Pen kBlackPen{0x00000000};

class DrawingContext {
  public:
    // Coordinates are relative to origin, in surface pixels; painting is clipped to the surface
    // only.
    DrawingContext(Surface& surface, Point origin);

    // Selects pen and returns the one selected before (the black pen at first).
    Pen SelectPen(Pen pen);
    void MoveTo(int32_t x, int32_t y);
    // Paints from the current point up to, not including, (x, y); (x, y) becomes the current point.
    void LineTo(int32_t x, int32_t y);

    Point CurrentPosition() const { return current_; }
    Surface& Target() const { return surface_; }
    Point Origin() const { return origin_; }

  private:
    Surface& surface_;
    Point origin_;
    Pen pen_ = kBlackPen;
    Point current_;
};

// The platform's line rule, one pixel at a time: from (x0, y0) along (dx, dy), in surface pixels,
// every pixel of the line but its end point that lies on the surface is painted in colour, and the
// box of the painted pixels is reported. LineTo paints this for every line, the horizontal and
// vertical ones by a faster road.
void PaintLineByRule(Surface& surface, int64_t x0, int64_t y0, int64_t dx, int64_t dy, Rgb colour);

}  // namespace platform
