#pragma once
// Where the audio data of a WAV file lies: found by walking its RIFF chunks, with a search of the
// first bytes for files whose chunks cannot be walked. Sizes are read as writers leave them: the
// size that a writer streaming to a pipe leaves runs to the end of the file, and no audio reaches
// past the file's end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace platform {
class File;
}

// Bytes read from the start of a file for the search of "data" when no data chunk is found.
constexpr size_t kDataSearchBytes = 4096;
// Bytes the chunk walk reads at a time: one read serves the headers of many small chunks.
constexpr size_t kChunkWalkBufferBytes = 16384;

// Reads up to count bytes at a file offset into out; returns how many it read, fewer only when
// the file ends first.
using ReadAt = std::function<size_t(int64_t offset, uint8_t* out, size_t count)>;

// Whether a chunk size is one that a writer streaming to a pipe leaves, unable to come back and
// write the real one: 0xFFFFFFFF, or 0. Such a chunk runs to the end of the file.
bool IsStreamingSize(uint32_t size);

// Where the RIFF chunk ends by its size field (bytes 4..7, unsigned, plus 8), or the end of the
// file when the field holds a streaming size. Nothing with fewer than 8 bytes. In 64 bits: a
// field near the top of the range claims more than 32 bits hold.
std::optional<int64_t> RiffEnd(const uint8_t* header, size_t length, int64_t fileLength);

// Whether a file fits the 32-bit offsets that the system counts in: its real length, and the end
// that its RIFF size field claims (RiffEnd), are both at most INT32_MAX. Fewer than 8 header
// bytes claim nothing.
bool FitsThirtyTwoBitOffsets(const uint8_t* header, size_t length, int64_t fileLength);

// The position of the first "data" that lies wholly within the bytes, or nothing.
std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length);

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

  private:
    std::optional<RiffChunk> ChunkAt(int64_t at);
    // Whether a chunk stands at at that the walk could go on from: a data chunk, or one whose
    // body ends at the file's end or before another chunk, padded or not.
    bool LeadsOn(int64_t at);

    ReadAt readAt_;
    int64_t fileLength_;
    std::optional<int64_t> next_ = 12;
    std::array<uint8_t, kChunkWalkBufferBytes> buffer_{};
    int64_t bufferedAt_ = 0;
    size_t buffered_ = 0;
};

struct AudioDataLayout {
    int32_t dataOffset;
    int32_t dataBytes;
};

// The audio data of a file of fileLength bytes: the body of its first data chunk, or, when the
// walk finds none, everything from the first "data" tag of the first 4096 bytes up to the RIFF
// end. It ends at the smallest of the chunk's end, the RIFF end and the file's end, in whole
// frames of 4 bytes. Nothing when neither is found, when not one frame is left, or when the file
// does not fit the 32-bit offsets.
std::optional<AudioDataLayout> LocateAudioData(const ReadAt& readAt, int64_t fileLength);

// The same, read through an open file; its position is left where it was.
std::optional<AudioDataLayout> LocateAudioData(const platform::File& file);

// Reads through an open file at offsets, leaving its position where it was.
ReadAt ReaderOf(const platform::File& file);
