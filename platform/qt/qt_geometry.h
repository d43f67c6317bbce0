#pragma once
// Pixel rectangles of the platform interfaces to and from Qt's.

#include <QRect>

#include "platform/geometry.h"

namespace platform {

inline QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

inline Rect FromQRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace platform
