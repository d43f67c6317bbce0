#pragma once
// The RGB pixels of a window's client area, painted directly and read back by tests.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry.h"

namespace platform {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// A COLORREF value 0x00BBGGRR as RGB.
constexpr Rgb RgbFromColorref(uint32_t colorref) {
    return Rgb{static_cast<uint8_t>(colorref & 0xFF), static_cast<uint8_t>((colorref >> 8) & 0xFF),
               static_cast<uint8_t>((colorref >> 16) & 0xFF)};
}

class Surface {
  public:
    Surface(int32_t width, int32_t height, Rgb background);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Pixels outside the surface read as the background and are never written.
    Rgb Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, Rgb colour);
    void Fill(const Rect& area, Rgb colour);
    // Fill without the report; returns the area painted, area clipped to the surface.
    Rect Paint(const Rect& area, Rgb colour);

    // Rows of width * 3 bytes, red first.
    const uint8_t* Data() const { return pixels_.data(); }
    // Row y, for y in [0, Height()), to be written directly; its writer reports the change.
    uint8_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_ * 3; }

    // Told the area of every change, so that the window system can show it soon after.
    void SetChangeListener(std::function<void(const Rect&)> listener);
    void ReportChange(const Rect& area);

  private:
    int32_t width_;
    int32_t height_;
    Rgb background_;
    std::vector<uint8_t> pixels_;
    std::function<void(const Rect&)> listener_;
};

}  // namespace platform
