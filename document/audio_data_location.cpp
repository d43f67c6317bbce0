/*
 * Turns the header bytes of a WAV file into the offset and length of its audio. LocateAudioData
 * first bounds the file by its RIFF size field, then lets a ChunkWalk step from header to header
 * until it meets "data", and falls back on a plain byte search when the walk finds none. The walk
 * keeps its place in next_ and shares one read buffer among its header look-ups, so it runs
 * forward once and cannot be rewound.
 */
#include "document/audio_data_location.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/file.h"

namespace {

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr int64_t kChunkHeaderBytes = 8;
constexpr int64_t kFrameBytes = 4;
constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();

bool IsPrintable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

bool IsStreamingSize(uint32_t size) {
    return size == 0xFFFFFFFFu || size == 0;
}

std::optional<int64_t> RiffEnd(const uint8_t* header, size_t length, int64_t fileLength) {
    if (length < 8) {
        return std::nullopt;
    }
    const uint32_t size = Le32(header + 4);
    if (IsStreamingSize(size)) {
        return fileLength;
    }
    // Widened before the addition, since in 32 bits a size of 0xFFFFFFFE plus 8 would wrap to 6.
    return int64_t{size} + 8;
}

bool FitsThirtyTwoBitOffsets(const uint8_t* header, size_t length, int64_t fileLength) {
    if (fileLength > kLargest) {
        return false;
    }
    const std::optional<int64_t> end = RiffEnd(header, length, fileLength);
    return !end || *end <= kLargest;
}

std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length) {
    // The sum stays on the left because length - 4 would wrap for fewer than 4 bytes.
    for (size_t i = 0; i + 4 <= length; ++i) {
        if (std::memcmp(bytes + i, "data", 4) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

bool RiffChunk::Is(const char (&name)[5]) const {
    return std::memcmp(id.data(), name, id.size()) == 0;
}

std::optional<RiffChunk> ChunkWalk::ChunkAt(int64_t at) {
    // The whole header must lie in the buffer. With bytes 0 to 16383 held, a header at 16380 would
    // end at 16388, so the buffer is refilled from 16380.
    const bool buffered = at >= bufferedAt_ &&
                          at + kChunkHeaderBytes <= bufferedAt_ + static_cast<int64_t>(buffered_);
    if (!buffered) {
        bufferedAt_ = at;
        buffered_ = readAt_(at, buffer_.data(), buffer_.size());
        if (buffered_ < static_cast<size_t>(kChunkHeaderBytes)) {
            return std::nullopt;
        }
    }
    const uint8_t* header = buffer_.data() + (at - bufferedAt_);
    if (!std::all_of(header, header + 4, IsPrintable)) {
        return std::nullopt;
    }
    RiffChunk chunk{{}, at + kChunkHeaderBytes, Le32(header + 4)};
    std::copy_n(header, 4, chunk.id.begin());
    return chunk;
}

// Looks a single header ahead, without recursion. A data chunk passes whatever its size, which may
// be a streaming one.
bool ChunkWalk::LeadsOn(int64_t at) {
    const std::optional<RiffChunk> chunk = ChunkAt(at);
    if (!chunk) {
        return false;
    }
    if (chunk->Is("data")) {
        return true;
    }
    const int64_t end = chunk->bodyOffset + chunk->size;
    const int64_t padded = end + (chunk->size & 1);
    return end == fileLength_ || padded == fileLength_ || ChunkAt(end) || ChunkAt(padded);
}

std::optional<RiffChunk> ChunkWalk::Next() {
    if (!next_) {
        return std::nullopt;
    }
    const std::optional<RiffChunk> chunk = ChunkAt(*next_);
    // Cleared first, so that each return below leaves the walk ended unless a next position is
    // set.
    next_.reset();
    if (!chunk || (chunk->Is("data") && IsStreamingSize(chunk->size))) {
        return chunk;
    }
    const int64_t end = chunk->bodyOffset + chunk->size;
    const int64_t padded = end + (chunk->size & 1);
    // A 5-byte body at 20 ends at 25, padded 26: the walk goes to 25 only if 26 leads nowhere and
    // 25 does.
    next_ = padded != end && !LeadsOn(padded) && LeadsOn(end) ? end : padded;
    return chunk;
}

std::optional<RiffChunk> ChunkWalk::Find(const char (&name)[5]) {
    while (const std::optional<RiffChunk> chunk = Next()) {
        if (chunk->Is(name)) {
            return chunk;
        }
    }
    return std::nullopt;
}

std::optional<AudioDataLayout> LocateAudioData(const ReadAt& readAt, int64_t fileLength) {
    std::array<uint8_t, kDataSearchBytes> start{};
    const size_t read = readAt(0, start.data(), start.size());
    const std::optional<int64_t> riffEnd = RiffEnd(start.data(), read, fileLength);
    if (!riffEnd || !FitsThirtyTwoBitOffsets(start.data(), read, fileLength)) {
        return std::nullopt;
    }
    int64_t offset = 0;
    int64_t end = 0;
    if (const std::optional<RiffChunk> chunk = ChunkWalk(readAt, fileLength).Find("data")) {
        offset = chunk->bodyOffset;
        end = IsStreamingSize(chunk->size) ? fileLength : offset + chunk->size;
    } else if (const std::optional<int32_t> tag = FindDataTag(start.data(), read)) {
        // Skips the tag and the 4 size bytes after it, unread: a tag at 36 puts the audio at 44.
        offset = *tag + kChunkHeaderBytes;
        end = *riffEnd;
    } else {
        return std::nullopt;
    }
    end = std::min({end, *riffEnd, fileLength});
    const int64_t bytes = end - offset;
    // Also catches a negative count, when the body starts past the clamped end. Beyond this test
    // offset lies below end, which is at most INT32_MAX, so the casts below lose nothing.
    if (bytes < kFrameBytes) {
        return std::nullopt;
    }
    return AudioDataLayout{static_cast<int32_t>(offset),
                           static_cast<int32_t>(bytes - bytes % kFrameBytes)};
}

// The reader holds a reference, so the file must outlive it.
ReadAt ReaderOf(const platform::File& file) {
    return [&file](int64_t offset, uint8_t* out, size_t count) {
        return file.ReadAt(offset, out, count);
    };
}

std::optional<AudioDataLayout> LocateAudioData(const platform::File& file) {
    return LocateAudioData(ReaderOf(file), file.Length());
}
