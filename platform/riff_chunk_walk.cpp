/*
 * Walks a RIFF file from header to header, taking each step from the size the chunk declares. Next
 * hands out the chunk at next_ and works out the offset after it, and Find repeats Next until an
 * id matches, so both use up the walk. ChunkAt parses a header through the one shared buffer, and
 * LeadsOn probes with it to tell whether an offset is a believable next step. Once next_ is empty
 * the walk is over.
 */
#include "platform/riff_chunk_walk.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"

namespace platform {
namespace {

constexpr int64_t kChunkHeaderBytes = 8;

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsPrintable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

ReadAt ReaderOf(const File& file) {
    return [&file](int64_t offset, uint8_t* out, size_t count) {
        return file.ReadAt(offset, out, count);
    };
}

bool IsStreamingSize(uint32_t size) {
    return size == 0xFFFFFFFFu || size == 0;
}

bool RiffChunk::Is(const char (&name)[5]) const {
    return std::memcmp(id.data(), name, id.size()) == 0;
}

std::optional<RiffChunk> ChunkWalk::ChunkAt(int64_t at) {
    const bool buffered = at >= bufferedAt_ &&
                          at + kChunkHeaderBytes <= bufferedAt_ + static_cast<int64_t>(buffered_);
    // All 8 header bytes must lie in the buffer. With 16384 bytes held from offset 12, a header at
    // 16388 is still served, while one at 16389 causes a new read that starts at it.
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
    // Cleared before the checks, so that returning early ends the walk for good.
    next_.reset();
    if (!chunk || (chunk->Is("data") && IsStreamingSize(chunk->size))) {
        return chunk;
    }
    const int64_t end = chunk->bodyOffset + chunk->size;
    const int64_t padded = end + (chunk->size & 1);
    // A 3-byte body at 20 ends at 23, or at 24 with its pad. The walk goes to 24 unless only 23
    // leads on; when neither does, it keeps to the padded step.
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

}  // namespace platform
