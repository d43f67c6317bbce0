/*
 * Gives each panel a context on the window's client surface with its origin at the anchor's
 * corner, so both panels use the same column and row numbers.
 */
#include "view/panel_surfaces.h"

#include "res/resource_ids.h"

platform::DrawingContext PanelSurface(platform::Window& window, int32_t anchorId) {
    const platform::Rect anchor = window.ControlRect(anchorId);
    return platform::DrawingContext(window.ClientSurface(),
                                    platform::Point{anchor.left, anchor.top});
}

PanelSurfaces::PanelSurfaces(platform::Window& window)
    : upper(PanelSurface(window, IDC_PANEL_UPPER)), lower(PanelSurface(window, IDC_PANEL_LOWER)) {}
