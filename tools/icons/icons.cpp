// tavrin-icons FOLDER SIZE...: writes icon 128's picture as FOLDER/hicolor/NxN/apps/tavrin.png for
// each SIZE, for the desktop's menu and taskbar. A size that is a multiple of 32 is the 32 x 32
// image enlarged by whole pixels, any other multiple of 16 the 16 x 16 image, whose coarser
// drawing is made for that scale; enlarging by whole pixels keeps the picture sharp.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "png_file.h"
#include "res/resources.h"

namespace {

// The image enlarged by factor, each pixel repeated factor times across and down.
platform::IconImage Enlarged(const platform::IconImage& image, int32_t factor) {
    platform::IconImage result;
    result.width = image.width * factor;
    result.height = image.height * factor;
    result.pixels.reserve(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    for (int32_t y = 0; y < result.height; ++y) {
        for (int32_t x = 0; x < result.width; ++x) {
            result.pixels.push_back(
                image.pixels[static_cast<size_t>(y / factor) * image.width + x / factor]);
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrin-icons FOLDER SIZE...\n");
        return 2;
    }
    const platform::IconResource& icon = ProgramIcon();
    for (int i = 2; i < argc; ++i) {
        const int32_t size = std::atoi(argv[i]);
        if (size <= 0 || size % 16 != 0) {
            std::fprintf(stderr, "tavrin-icons: %s is no multiple of 16\n", argv[i]);
            return 2;
        }
        const platform::IconImage& image = size % 32 == 0 ? icon.large : icon.small;
        const std::string name = std::to_string(size);
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / "hicolor" / (name + "x" + name) / "apps";
        const std::string path = (folder / "tavrin.png").string();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !WritePng(Enlarged(image, size / image.width), path)) {
            std::fprintf(stderr, "tavrin-icons: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
