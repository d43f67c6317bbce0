#pragma once
// The walk over a RIFF file's chunks, as writers leave them: reads at offsets, through a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

class File;

// Reads up to count bytes at a file offset into out; returns how many it read, fewer only when
// the file ends first.
using ReadAt = std::function<size_t(int64_t offset, uint8_t* out, size_t count)>;

// Reads through an open file at offsets, leaving its position where it was.
ReadAt ReaderOf(const File& file);

// Bytes the chunk walk reads at a time: one read serves the headers of many small chunks.
constexpr size_t kChunkWalkBufferBytes = 16384;

// Whether a chunk size is one that a writer streaming to a pipe leaves, unable to come back and
// write the real one: 0xFFFFFFFF, or 0. Such a chunk runs to the end of the file.
bool IsStreamingSize(uint32_t size);

// A chunk met by the walk: its id, the file offset of its body and the size its header declares.
struct RiffChunk {
    std::array<char, 4> id;
    int64_t bodyOffset;
    uint32_t size;

    bool Is(const char (&name)[5]) const;
};

// The chunks of a RIFF file of fileLength bytes, walked from byte 12 with their headers read
// through a buffer. A chunk is a whole header whose id is four printable characters: the walk ends
// where none stands, at the end of the file, and after a data chunk of a streaming size, whose
// body is the rest of the file. A step passes the body padded to an even length; after an odd
// body, when the padded step leads to no chunk that the walk could go on from and the step
// without the pad does, the walk takes that one, since some writers leave odd chunks unpadded.
class ChunkWalk {
  public:
    ChunkWalk(ReadAt readAt, int64_t fileLength)
        : readAt_(std::move(readAt)), fileLength_(fileLength) {}

    // The next chunk, or nothing once the walk has ended.
    std::optional<RiffChunk> Next();

    // The first chunk from here on with that id, or nothing.
    std::optional<RiffChunk> Find(const char (&name)[5]);

    // The chunk whose header stands at at, wherever that is, or nothing; the walk goes on as it
    // was.
    std::optional<RiffChunk> ChunkAt(int64_t at);

    // Whether a chunk stands at at that a walk could go on from: a data chunk, or one whose
    // body ends at the file's end or before another chunk, padded or not.
    bool LeadsOn(int64_t at);

  private:
    ReadAt readAt_;
    int64_t fileLength_;
    std::optional<int64_t> next_ = 12;
    std::array<uint8_t, kChunkWalkBufferBytes> buffer_{};
    int64_t bufferedAt_ = 0;
    size_t buffered_ = 0;
};

}  // namespace platform
