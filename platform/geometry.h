#pragma once
// Points and rectangles in pixels or dialog units.

#include <cstdint>

namespace platform {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// Left, top inclusive; right, bottom exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// A rectangle in dialog units: x, y, width, height as a dialog template writes it.
struct DluRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Dialog base units of the main dialog's font, fixed so that every control's pixel rectangle
// is the same on every machine, whatever its fonts.
constexpr int32_t kBaseUnitX = 7;
constexpr int32_t kBaseUnitY = 12;

// The pixels of 4 horizontal and 8 vertical dialog units: the average width of a Latin letter
// and the height of the dialog's font.
struct BaseUnits {
    int32_t x = kBaseUnitX;
    int32_t y = kBaseUnitY;
};

// MulDiv: a * b / c rounded half away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Converts a dialog-unit rectangle into client pixels, edge by edge, as the dialog manager does.
Rect DluToPixels(const DluRect& r, BaseUnits units = {});

}  // namespace platform
