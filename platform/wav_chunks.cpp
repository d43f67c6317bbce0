#include "platform/wav_chunks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr int64_t kChunkHeaderBytes = 8;

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsPrintable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

// The first "data" of the bytes read from the file's start whose chunk ends at the file's end, or
// where a chunk stands that leads on, padded or not; a streaming size runs to the end.
std::optional<RiffChunk> SearchedDataChunk(const uint8_t* start, size_t read, ChunkWalk& walk,
                                           int64_t fileLength) {
    for (size_t i = 0; i + 4 <= read; ++i) {
        if (std::memcmp(start + i, "data", 4) != 0) {
            continue;
        }
        const std::optional<RiffChunk> chunk = walk.ChunkAt(static_cast<int64_t>(i));
        if (!chunk) {
            continue;
        }
        const int64_t end = chunk->bodyOffset + chunk->size;
        const int64_t padded = end + (chunk->size & 1);
        if (IsStreamingSize(chunk->size) || end == fileLength || padded == fileLength ||
            walk.LeadsOn(end) || walk.LeadsOn(padded)) {
            return chunk;
        }
    }
    return std::nullopt;
}

// Whether audio bytes from the body make whole frames, or whole frames and the pad byte of their
// odd count.
bool IsWholeFrames(int64_t audio, uint32_t frameBytes) {
    return audio % frameBytes == 0 || ((audio - 1) % 2 == 1 && (audio - 1) % frameBytes == 0);
}

// Where the chunks begin that follow the audio of a body at body up to the end of the file, each
// ending, padded or not, where the next begins; the first of them whole frames after the body.
// Nothing when the last kTrailingChunkBytes of the file end in no such chunks.
std::optional<int64_t> TrailingChunksStart(const ReadAt& readAt, int64_t body, int64_t length,
                                           uint32_t frameBytes) {
    const int64_t from = std::max(body, length - static_cast<int64_t>(kTrailingChunkBytes));
    const auto n = static_cast<size_t>(length - from);
    std::vector<uint8_t> tail(n);
    if (readAt(from, tail.data(), n) != n) {
        return std::nullopt;
    }
    // reaches[i]: chunks from offset from + i run on to the end of the file.
    std::vector<bool> reaches(n + 1, false);
    reaches[n] = true;
    std::optional<int64_t> first;
    for (int64_t i = static_cast<int64_t>(n) - kChunkHeaderBytes; i >= 0; --i) {
        const uint8_t* header = tail.data() + i;
        if (!std::all_of(header, header + 4, IsPrintable)) {
            continue;
        }
        const uint32_t size = Le32(header + 4);
        const uint64_t end = static_cast<uint64_t>(i) + kChunkHeaderBytes + size;
        const bool endsOn =
            (end <= n && reaches[end]) || ((size & 1) != 0 && end + 1 <= n && reaches[end + 1]);
        if (!endsOn) {
            continue;
        }
        reaches[static_cast<size_t>(i)] = true;
        if (IsWholeFrames(from + i - body, frameBytes)) {
            first = from + i;
        }
    }
    return first;
}

constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in the file, at byte 24 of an extensible format chunk.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The format of a format chunk, or nothing when it is too short or holds no frames.
std::optional<PcmFormat> ReadFormat(const File& file, const RiffChunk& chunk) {
    uint8_t fmt[16];
    if (chunk.size < sizeof fmt || file.ReadAt(chunk.bodyOffset, fmt, sizeof fmt) != sizeof fmt) {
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
    if (read.formatTag == kFormatExtensible && chunk.size >= 24 + sizeof subFormat &&
        file.ReadAt(chunk.bodyOffset + 24, subFormat, sizeof subFormat) == sizeof subFormat &&
        std::memcmp(subFormat, kPcmSubFormat, sizeof subFormat) == 0) {
        read.formatTag = 1;
    }
    if (read.channels == 0 || read.blockAlign == 0 || read.avgBytesPerSec == 0) {
        return std::nullopt;
    }
    return read;
}

}  // namespace

std::optional<DataChunk> FindDataChunk(const ReadAt& readAt, int64_t fileLength,
                                       uint32_t frameBytes) {
    std::array<uint8_t, kDataSearchBytes> start{};
    const size_t read = readAt(0, start.data(), start.size());
    if (read < kChunkHeaderBytes) {
        return std::nullopt;
    }
    ChunkWalk walk(readAt, fileLength);
    std::optional<RiffChunk> chunk = walk.Find("data");
    if (!chunk) {
        chunk = SearchedDataChunk(start.data(), read, walk, fileLength);
    }
    if (!chunk) {
        return std::nullopt;
    }
    DataChunk data{chunk->bodyOffset, chunk->size, fileLength, std::nullopt};
    const int64_t declaredEnd = chunk->bodyOffset + chunk->size;
    if (IsStreamingSize(chunk->size) || declaredEnd > fileLength) {
        data.end = TrailingChunksStart(readAt, data.bodyOffset, fileLength,
                                       std::max<uint32_t>(frameBytes, 1))
                       .value_or(fileLength);
        return data;
    }
    const uint32_t riffSize = Le32(start.data() + 4);
    if (!IsStreamingSize(riffSize)) {
        data.riffEnd = int64_t{riffSize} + kChunkHeaderBytes;
    }
    data.end = std::clamp(std::min(declaredEnd, data.riffEnd.value_or(declaredEnd)),
                          data.bodyOffset, fileLength);
    return data;
}

std::optional<WavLayout> ReadWavLayout(const File& file) {
    const int64_t length = file.Length();
    uint8_t header[12];
    if (file.ReadAt(0, header, sizeof header) != sizeof header ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    const std::optional<RiffChunk> chunk = ChunkWalk(ReaderOf(file), length).Find("fmt ");
    const std::optional<PcmFormat> format = chunk ? ReadFormat(file, *chunk) : std::nullopt;
    if (!format) {
        return std::nullopt;
    }
    const std::optional<DataChunk> data = FindDataChunk(ReaderOf(file), length, format->blockAlign);
    if (!data) {
        return std::nullopt;
    }
    const int64_t bytes = data->end - data->bodyOffset;
    return WavLayout{*format, data->bodyOffset, bytes - bytes % format->blockAlign};
}

}  // namespace platform
