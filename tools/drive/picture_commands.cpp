// The commands that look at the client area's pixels: panel pixels, panel columns, snapshots.

#include <cstdio>
#include <fstream>

#include "res/resource_ids.h"
#include "tools/drive/command_table.h"
#include "view/panel_geometry.h"

namespace {

// The anchor control that the panel is drawn on.
int32_t PanelAnchor(const std::string& panel) {
    // The match is exact, so "Upper" ends in the error below.
    if (panel == "upper") {
        return IDC_PANEL_UPPER;
    }
    if (panel == "lower") {
        return IDC_PANEL_LOWER;
    }
    throw ScenarioError("the panel is upper or lower, not " + panel);
}

std::string Hex(platform::Rgb colour) {
    // Room for '#', six hex digits and the closing zero: channels 255, 128 and 0 give #FF8000.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return text;
}

void Pixel(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(3, 3);
    const int32_t anchor = PanelAnchor(line.args[0]);
    // Both coordinates are checked before the pixel is read and before anything is printed, so a
    // bad line throws without leaving half a line of output.
    const int32_t x = line.IntIn(1, 0, kColumns - 1);
    const int32_t y = line.IntIn(2, 0, kPanelHeight - 1);
    const platform::Rgb colour = rig.PanelPixelOn(anchor, x, y);
    out << "pixel " << line.args[0] << ' ' << x << ' ' << y << ' ' << Hex(colour) << '\n';
}

void Column(MainDialogRig& rig, const ScenarioLine& line, std::ostream& out) {
    line.ExpectArgs(2, 2);
    const int32_t anchor = PanelAnchor(line.args[0]);
    const int32_t x = line.IntIn(1, 0, kColumns - 1);
    out << "column " << line.args[0] << ' ' << x;
    // Goes from the top row down and prints one colour per row, all on the same output line.
    for (int32_t y = 0; y < kPanelHeight; ++y) {
        out << ' ' << Hex(rig.PanelPixelOn(anchor, x, y));
    }
    out << '\n';
}

// The whole client area as a binary PPM.
void Snapshot(MainDialogRig& rig, const ScenarioLine& line, std::ostream&) {
    // Uses rest instead of args, so a file name may contain blanks.
    if (line.rest.empty()) {
        throw ScenarioError("snapshot takes a file name");
    }
    const platform::Surface& surface = rig.Window().ClientSurface();
    std::ofstream file(line.rest, std::ios::binary | std::ios::trunc);
    // The header gives width, height and the highest channel value; the pixels follow as three
    // bytes each with no padding between rows, so a 4 x 2 surface takes 24 bytes.
    file << "P6\n" << surface.Width() << ' ' << surface.Height() << "\n255\n";
    file.write(reinterpret_cast<const char*>(surface.Data()),
               static_cast<std::streamsize>(surface.Width()) * surface.Height() * 3);
    // Closing writes out what is still buffered, so the test below also catches a late write
    // error. A failed open ends there too, because the stream stays in its failed state.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write the snapshot " + line.rest);
    }
}

}  // namespace

void AddPictureCommands(CommandTable& table) {
    table["pixel"] = Pixel;
    table["column"] = Column;
    table["snapshot"] = Snapshot;
}
