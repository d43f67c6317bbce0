/*
 * Holds a window's pixels as packed RGB bytes and tells a listener which areas changed. Fill
 * paints and reports in one step. Paint, SetPixel and direct row writes do not report, so their
 * callers follow them with ReportChange.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {

Surface::Surface(int32_t width, int32_t height, Rgb background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), background_(background) {
    // Negative sizes have become 0 by now, giving an empty buffer. Widening before the
    // multiplication keeps large sizes from overflowing 32 bits.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

Rgb Surface::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return background_;
    }
    // Three bytes per pixel: on a surface 10 wide, x 3, y 2 is pixel 23 and starts at byte 69.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 3;
    return Rgb{pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

// Not reported on its own: whoever paints a run of pixels reports the run's area once.
void Surface::SetPixel(int32_t x, int32_t y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 3;
    pixels_[at] = colour.r;
    pixels_[at + 1] = colour.g;
    pixels_[at + 2] = colour.b;
}

void Surface::Fill(const Rect& area, Rgb colour) {
    // The listener gets the clipped area, and nothing is reported when the area misses the
    // surface.
    ReportChange(Paint(area, colour));
}

Rect Surface::Paint(const Rect& area, Rgb colour) {
    const Rect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width_),
                       std::min(area.bottom, height_)};
    // Must come before the address of the first pixel is taken, as an empty area may have no pixel
    // there.
    if (clipped.IsEmpty()) {
        return Rect{};
    }
    // Clipped once. A column one pixel wide is written pixel by pixel down its rows; a wider area
    // has its first pixel doubled along the first row, and every further row copies the first.
    const size_t stride = static_cast<size_t>(width_) * 3;
    const auto rows = static_cast<size_t>(clipped.Height());
    uint8_t* const first =
        &pixels_[static_cast<size_t>(clipped.top) * stride + static_cast<size_t>(clipped.left) * 3];
    if (clipped.Width() == 1) {
        for (size_t row = 0; row < rows; ++row) {
            uint8_t* const at = first + row * stride;
            at[0] = colour.r;
            at[1] = colour.g;
            at[2] = colour.b;
        }
    } else {
        const size_t rowBytes = static_cast<size_t>(clipped.Width()) * 3;
        first[0] = colour.r;
        first[1] = colour.g;
        first[2] = colour.b;
        for (size_t done = 3; done < rowBytes;) {
            // Never more than is already written, so source and target do not overlap. A row of 5
            // pixels grows from 3 bytes to 6, 12 and then 15.
            const size_t more = std::min(done, rowBytes - done);
            std::memcpy(first + done, first, more);
            done += more;
        }
        for (size_t row = 1; row < rows; ++row) {
            std::memcpy(first + row * stride, first, rowBytes);
        }
    }
    return clipped;
}

void Surface::SetChangeListener(std::function<void(const Rect&)> listener) {
    listener_ = std::move(listener);
}

void Surface::ReportChange(const Rect& area) {
    // The listener runs at once, within the painter's call.
    if (listener_ && !area.IsEmpty()) {
        listener_(area);
    }
}

}  // namespace platform
