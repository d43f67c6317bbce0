#include "document/audio_data_location.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/file.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr int64_t kFirstChunk = 12;
constexpr int64_t kChunkHeaderBytes = 8;

// A chunk's body: the file offset of its first byte and the size its header declares.
struct ChunkBody {
    int64_t offset;
    uint32_t size;
};

// The first "data" chunk met by walking the chunks from byte 12 to the end of the file, each
// chunk's body padded to an even length; nothing when the walk ends without one.
std::optional<ChunkBody> FindDataChunk(const ReadAt& readAt) {
    int64_t at = kFirstChunk;
    uint8_t header[kChunkHeaderBytes];
    while (readAt(at, header, sizeof header) == sizeof header) {
        const ChunkBody body{at + kChunkHeaderBytes, Le32(header + 4)};
        if (std::memcmp(header, "data", 4) == 0) {
            return body;
        }
        at = body.offset + body.size + (body.size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> RiffTotalLength(const uint8_t* header, size_t length) {
    if (length < 8) {
        return std::nullopt;
    }
    return static_cast<int64_t>(static_cast<int32_t>(Le32(header + 4))) + 8;
}

bool FitsThirtyTwoBitOffsets(const uint8_t* header, size_t length, int64_t fileLength) {
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    if (fileLength > kLargest) {
        return false;
    }
    return length < 8 || int64_t{Le32(header + 4)} + 8 <= kLargest;
}

std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i + 4 <= length; ++i) {
        if (std::memcmp(bytes + i, "data", 4) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

std::optional<AudioDataLayout> LocateAudioData(const ReadAt& readAt) {
    std::array<uint8_t, kDataSearchBytes> start{};
    const size_t read = readAt(0, start.data(), start.size());
    const std::optional<int64_t> total = RiffTotalLength(start.data(), read);
    if (!total || *total > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    int64_t offset = 0;
    int64_t bytes = 0;
    if (const std::optional<ChunkBody> chunk = FindDataChunk(readAt)) {
        offset = chunk->offset;
        bytes = std::min<int64_t>(chunk->size, *total - offset);
    } else if (const std::optional<int32_t> tag = FindDataTag(start.data(), read)) {
        offset = *tag + kChunkHeaderBytes;
        bytes = *total - offset;
    } else {
        return std::nullopt;
    }
    if (bytes <= 0) {
        return std::nullopt;
    }
    return AudioDataLayout{static_cast<int32_t>(offset), static_cast<int32_t>(bytes)};
}

std::optional<AudioDataLayout> LocateAudioData(const platform::File& file) {
    return LocateAudioData([&file](int64_t offset, uint8_t* out, size_t count) {
        return file.ReadAt(offset, out, count);
    });
}
