#pragma once
// PNG files of icon images: 8-bit RGBA, rows top first, compressed with zlib.

#include <string>

#include "platform/resources.h"

// Writes image to path as a PNG file; false when the file cannot be written.
bool WritePng(const platform::IconImage& image, const std::string& path);
