// tavrin-help-pages SOURCES OUTPUT: copies the help's sources from SOURCES into OUTPUT, each page
// with the places marked where its Japanese text may break a line, and writes the image that the
// marks name beside them.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_breaks.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return text.str();
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tavrin-help-pages SOURCES OUTPUT\n", stderr);
        return 64;
    }
    try {
        const fs::path sources = argv[1];
        const fs::path output = argv[2];
        fs::create_directories(output);
        for (const fs::directory_entry& entry : fs::directory_iterator(sources)) {
            const std::string text = ReadWhole(entry.path());
            const bool page = entry.path().extension() == ".html";
            WriteWhole(output / entry.path().filename(), page ? WithLineBreaks(text) : text);
        }
        const std::vector<uint8_t> image = BreakImage();
        WriteWhole(output / kBreakImageName, std::string(image.begin(), image.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavrin-help-pages: %s\n", error.what());
        return 1;
    }
    return 0;
}
