/*
 * Builds a PNG file in memory and writes it out in one go. The pixels become rows of bytes, zlib
 * packs them into a single IDAT chunk, and PutChunk frames that chunk and the header and end
 * chunks around it. The output is opened only after compression has succeeded, so a rejected image
 * leaves an existing file as it was.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    // Highest byte first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A chunk: its length, its type and data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    // The checksum leaves out the length field, so it starts here and covers the four type bytes
    // plus the data.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBigEndian32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const platform::IconImage& image, const std::string& path) {
    const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // The exact pixel count keeps the indexing below within the vector.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != pixelCount) {
        return false;
    }
    // Each row starts with filter type 0 (none); each pixel is 0xAARRGGBB as R, G, B, A bytes.
    std::vector<uint8_t> raw;
    // One filter byte per row on top of four bytes per pixel: 16 x 16 takes 1024 + 16 = 1040
    // bytes.
    raw.reserve(pixelCount * 4 + static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t argb = image.pixels[static_cast<size_t>(y) * image.width + x];
            raw.push_back(static_cast<uint8_t>(argb >> 16));
            raw.push_back(static_cast<uint8_t>(argb >> 8));
            raw.push_back(static_cast<uint8_t>(argb));
            raw.push_back(static_cast<uint8_t>(argb >> 24));
        }
    }
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 takes
    // packedSize as the room available and sets it to the bytes used, hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBigEndian32(header, static_cast<uint32_t>(image.width));
    PutBigEndian32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Flushing before the state is read brings out late write errors; a failed open also gives
    // false.
    return static_cast<bool>(out.flush());
}
