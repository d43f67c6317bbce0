// Icon 128: a waveform panel with a selected click and the cursor line, 16 colours,
// in a 32 x 32 and a 16 x 16 image.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "res/resources.h"

namespace {

// The colours of the icon, from the 16-colour palette; '.' is transparent.
uint32_t PaletteColour(char key) {
    // Each value holds alpha, red, green and blue from the high byte to the low one. 'R' is
    // 0xFFFF0000, opaque red, and '.' has alpha 0.
    switch (key) {
        case 'K':
            return 0xFF000000;
        case 'W':
            return 0xFFFFFFFF;
        case 'B':
            return 0xFF0000FF;
        case 'R':
            return 0xFFFF0000;
        case 'Y':
            return 0xFFFFFF00;
        case '.':
            return 0x00000000;
    }
    // A mistyped key in the rows ends here. The exception passes through Build, so the static icon
    // stays unbuilt and the next call tries again.
    throw std::logic_error(std::string("icon colour ") + key);
}

// Pixels are stored row by row from the top, so (x, y) is at y * width + x. In the small image the
// red pixel (4, 2) is at 2 * 16 + 4 = 36. There must be at least one row, and each must be as long
// as the first, which gives the width; a shorter one would shift all pixels after it.
platform::IconImage FromRows(const std::vector<const char*>& rows) {
    platform::IconImage image;
    image.height = static_cast<int32_t>(rows.size());
    image.width = static_cast<int32_t>(std::string(rows.front()).size());
    for (const char* row : rows) {
        for (const char* p = row; *p; ++p) {
            image.pixels.push_back(PaletteColour(*p));
        }
    }
    return image;
}

platform::IconResource Build() {
    platform::IconResource icon;
    icon.id = IDR_MAINFRAME;
    // Two rows stand on each source line, read left to right and then down. The red line is at
    // column 8, the yellow band at columns 17 to 23.
    icon.large = FromRows({
        "................................", ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
        ".KWWWWWWRWWWWWWWWYYYYYYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.",
        ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.",
        ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.",
        ".KWWWWWWRWWWWWWWWYYYBYYYWWWWWWK.", ".KWWWBBWRWWWWWWWWYYBBYYYWWWWWWK.",
        ".KWWBBBBRWWWWWWWWYBBBYYYWWWWWWK.", ".KWWBBBBRWWWWWWWWYBBBYYYWWWWWWK.",
        ".KWWBBBBRWWWWWWWWYBBBYYYWWWWWWK.", ".KWBBBBBRWWWWWWWWBBBBYBYWWWWWWK.",
        ".KWBBBBBRWWWWWWWWBBBBYBYWWWWWWK.", ".KWBBBBBRWWWWWWWWBBBBYBYWWWWWWK.",
        ".KBBBBBBRBBBBBBBBBBBBBBBBBBBBBK.", ".KWWWWWWRWBBBBBBWYYYYBYYBBBBBBK.",
        ".KWWWWWWRWBBBBBBWYYYYBYYBBBBBBK.", ".KWWWWWWRWBBBBBBWYYYYBYYBBBBBBK.",
        ".KWWWWWWRWWBBBBWWYYYYBYYWBBBBWK.", ".KWWWWWWRWWBBBBWWYYYYBYYWBBBBWK.",
        ".KWWWWWWRWWBBBBWWYYYYBYYWBBBBWK.", ".KWWWWWWRWWWBBWWWYYYYBYYWWBBWWK.",
        ".KWWWWWWRWWWWWWWWYYYYBYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYYBYYWWWWWWK.",
        ".KWWWWWWRWWWWWWWWYYYYBYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYYBYYWWWWWWK.",
        ".KWWWWWWRWWWWWWWWYYYYBYYWWWWWWK.", ".KWWWWWWRWWWWWWWWYYYYYYYWWWWWWK.",
        ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.", "................................",
    });
    // This image has its own rows and is not scaled from the large one. The red line is at column
    // 4, half of 8, so a change to one picture must be repeated here by hand.
    icon.small = FromRows({
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KWWRWWWYYBYWWK.",
        ".KWWRWWWYYBYWWK.",
        ".KWWRWWWYYBYWWK.",
        ".KWBRWWWYBBYWWK.",
        ".KWBRWWWYBBYWWK.",
        ".KWBRWWWYBBYWWK.",
        ".KBBRBBBBBBBBBK.",
        ".KWWRWBBYYYYBBK.",
        ".KWWRWBBYYYYBBK.",
        ".KWWRWBBYYYYBBK.",
        ".KWWRWWWYYYYWWK.",
        ".KWWRWWWYYYYWWK.",
        ".KKKKKKKKKKKKKK.",
        "................",
    });
    return icon;
}

}  // namespace

// Both images are converted once, on the first call; later calls return the same object.
const platform::IconResource& ProgramIcon() {
    static const platform::IconResource icon = Build();
    return icon;
}
