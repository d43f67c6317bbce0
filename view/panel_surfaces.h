#pragma once
// The drawing surfaces of both panel anchors, obtained for one operation and released with it.

#include "platform/drawing_context.h"
#include "platform/window_system.h"

struct PanelSurfaces {
    explicit PanelSurfaces(platform::Window& window);
    platform::DrawingContext upper;
    platform::DrawingContext lower;
};

// The drawing surface of one anchor (1001 upper, 1002 lower), whose corner is the panel's origin.
platform::DrawingContext PanelSurface(platform::Window& window, int32_t anchorId);
