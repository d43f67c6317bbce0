#pragma once
// Where the audio data of a WAV file lies: found by its RIFF chunk, with a search of the first
// bytes for files whose chunks cannot be walked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class File;
}

// Bytes read from the start of a file for the search of "data" when no data chunk is found.
constexpr size_t kDataSearchBytes = 4096;

// Reads up to count bytes at a file offset into out; returns how many it read, fewer only when
// the file ends first.
using ReadAt = std::function<size_t(int64_t offset, uint8_t* out, size_t count)>;

// The RIFF size field (bytes 4..7, little-endian, signed) plus 8, or nothing with fewer than 8
// bytes. Computed in 64 bits: a field near the top of the range claims more than 32 bits hold.
std::optional<int64_t> RiffTotalLength(const uint8_t* header, size_t length);

// Whether a file fits the 32-bit offsets that the system counts in: its real length, and the total
// length that its RIFF size field claims (read unsigned, as the format means it, plus 8), are both
// at most INT32_MAX. Fewer than 8 header bytes claim nothing.
bool FitsThirtyTwoBitOffsets(const uint8_t* header, size_t length, int64_t fileLength);

// The position of the first "data" that lies wholly within the bytes, or nothing.
std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length);

struct AudioDataLayout {
    int32_t dataOffset;
    int32_t dataBytes;
};

// The audio data of a file: the body of its data chunk, cut at the RIFF total length; when the
// walk finds no data chunk, everything from the first "data" tag of the first 4096 bytes up to the
// RIFF total. Nothing when neither is found, when no byte of audio lies before the RIFF total,
// or when the total does not fit the 32-bit offsets.
std::optional<AudioDataLayout> LocateAudioData(const ReadAt& readAt);

// The same, read through an open file; its position is left where it was.
std::optional<AudioDataLayout> LocateAudioData(const platform::File& file);
