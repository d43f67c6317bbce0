/*
 * Copies an icon to the surface pixel by pixel, then reports the whole rectangle once, skipped
 * pixels included.
 */
#include "platform/icon_drawing.h"

namespace platform {

void DrawIcon(Surface& surface, const IconImage& image, Point at) {
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t argb = image.pixels[static_cast<size_t>(y * image.width + x)];
            // Only alpha 0 is skipped: a pixel of 0x01FF0000 paints full red, with no blending.
            if ((argb >> 24) == 0) {
                continue;
            }
            surface.SetPixel(at.x + x, at.y + y,
                             Rgb{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                 static_cast<uint8_t>(argb)});
        }
    }
    surface.ReportChange(Rect{at.x, at.y, at.x + image.width, at.y + image.height});
}

}  // namespace platform
