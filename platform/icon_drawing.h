#pragma once
// Painting an icon image onto a surface, as the window system draws an icon.

#include "platform/geometry.h"
#include "platform/resources.h"
#include "platform/surface.h"

namespace platform {

// The standard icon size of the system metrics.
constexpr int32_t kIconWidth = 32;
constexpr int32_t kIconHeight = 32;

// Paints image with its top-left corner at at; transparent pixels leave the surface as it was.
void DrawIcon(Surface& surface, const IconImage& image, Point at);

}  // namespace platform
