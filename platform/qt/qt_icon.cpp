/*
 * Turns icon images into Qt icons, copying pixel by pixel and leaving out null or empty images.
 */
#include "platform/qt/qt_icon.h"

#include <QPixmap>
#include <cstddef>

namespace platform {

QImage ToQImage(const IconImage& image) {
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // Pixels lie row after row: in a 16-wide image, x 1 of row 2 is at 33. Places beyond a
            // short pixel list become transparent.
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.width) + x;
            result.setPixel(x, y, at < image.pixels.size() ? image.pixels[at] : 0u);
        }
    }
    return result;
}

QIcon IconOf(std::initializer_list<const IconImage*> images) {
    QIcon icon;
    for (const IconImage* image : images) {
        if (image && image->width > 0 && image->height > 0) {
            icon.addPixmap(QPixmap::fromImage(ToQImage(*image)));
        }
    }
    return icon;
}

}  // namespace platform
