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

// A chunk id is four printable characters; anything else is no chunk.
bool IsChunkAt(const File& file, int64_t at) {
    uint8_t id[4];
    return ReadAll(file, at, id, sizeof id) &&
           std::all_of(id, id + sizeof id, [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

// 0xFFFFFFFF, or 0: the size a writer streaming to a pipe leaves; the chunk runs to the end.
bool IsStreamingSize(uint32_t size) {
    return size == 0xFFFFFFFFu || size == 0;
}

// Whether a chunk stands at at that a walk could go on from: a data chunk, or one whose body
// ends at the file's end or before another chunk, padded or not.
bool LeadsOn(const File& file, int64_t at, int64_t length) {
    uint8_t chunk[8];
    if (!IsChunkAt(file, at) || !ReadAll(file, at, chunk, sizeof chunk)) {
        return false;
    }
    if (IsId(chunk, "data")) {
        return true;
    }
    const uint32_t size = Le32(chunk + 4);
    const int64_t end = at + 8 + size;
    const int64_t padded = end + (size & 1);
    return end == length || padded == length || IsChunkAt(file, end) || IsChunkAt(file, padded);
}

constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in the file, at byte 24 of an extensible format chunk.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

std::optional<WavLayout> ReadWavLayout(const File& file) {
    const int64_t length = file.Length();

    uint8_t header[12];
    if (!ReadAll(file, 0, header, sizeof header) || !IsId(header, "RIFF") ||
        !IsId(header + 8, "WAVE")) {
        return std::nullopt;
    }

    // The RIFF size is not trusted: chunks are walked up to the real end of the file, or to an id
    // that is not four printable characters.
    std::optional<PcmFormat> format;
    int64_t at = 12;
    while (at + 8 <= length && IsChunkAt(file, at)) {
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
            // Extensible integer PCM is played as the PCM it is.
            uint8_t subFormat[sizeof kPcmSubFormat];
            if (read.formatTag == kFormatExtensible && size >= 24 + sizeof subFormat &&
                ReadAll(file, body + 24, subFormat, sizeof subFormat) &&
                std::memcmp(subFormat, kPcmSubFormat, sizeof subFormat) == 0) {
                read.formatTag = 1;
            }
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
            layout.dataBytes =
                IsStreamingSize(size) ? length - body : std::min<int64_t>(size, length - body);
            return layout;
        }
        // An odd chunk whose padded step leads nowhere, while the step without it leads on, was
        // left unpadded by its writer.
        const int64_t end = body + size;
        const int64_t padded = end + (size & 1);
        at = padded != end && !LeadsOn(file, padded, length) && LeadsOn(file, end, length) ? end
                                                                                           : padded;
    }
    return std::nullopt;
}

}  // namespace platform
