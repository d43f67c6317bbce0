#include "platform/wav_chunks.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// True when all count bytes at offset were read; false when the file ends first.
bool ReadAll(const File& file, int64_t offset, uint8_t* out, size_t count) {
    return file.ReadAt(offset, out, count) == count;
}

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

}  // namespace

std::optional<WavLayout> ReadWavLayout(const File& file) {
    const int64_t length = file.Length();

    uint8_t header[12];
    if (!ReadAll(file, 0, header, sizeof header) || !IsId(header, "RIFF") ||
        !IsId(header + 8, "WAVE")) {
        return std::nullopt;
    }

    // The RIFF size is not trusted: chunks are walked up to the real end of the file.
    std::optional<PcmFormat> format;
    int64_t at = 12;
    while (at + 8 <= length) {
        uint8_t chunk[8];
        if (!ReadAll(file, at, chunk, sizeof chunk)) {
            return std::nullopt;
        }
        const uint32_t size = Le32(chunk + 4);
        const int64_t body = at + 8;
        if (IsId(chunk, "fmt ")) {
            uint8_t fmt[16];
            if (size < sizeof fmt || !ReadAll(file, body, fmt, sizeof fmt)) {
                return std::nullopt;
            }
            PcmFormat read;
            read.formatTag = Le16(fmt);
            read.channels = Le16(fmt + 2);
            read.samplesPerSec = Le32(fmt + 4);
            read.avgBytesPerSec = Le32(fmt + 8);
            read.blockAlign = Le16(fmt + 12);
            read.bitsPerSample = Le16(fmt + 14);
            if (read.channels == 0 || read.blockAlign == 0 || read.avgBytesPerSec == 0) {
                return std::nullopt;
            }
            format = read;
        } else if (IsId(chunk, "data")) {
            if (!format) {
                return std::nullopt;
            }
            WavLayout layout;
            layout.format = *format;
            layout.dataOffset = body;
            layout.dataBytes = std::min<int64_t>(size, length - body);
            return layout;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace platform
