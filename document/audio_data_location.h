#pragma once
// Where the audio data of a WAV file lies, in the 32-bit offsets and the 4-byte frames that the
// system counts in; the chunks are read as the media device reads them (platform/wav_chunks.h),
// so that what Open shows is what the device plays.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/wav_chunks.h"

namespace platform {
class File;
}

// Bytes of one frame of CD-quality audio: a 16-bit sample for each of two channels.
constexpr uint32_t kFrameBytes = 4;

// Where the RIFF chunk ends by the size field of a header of length bytes, where it claims an
// end: as the data chunk found reads it (DataChunk::riffEnd); without one, the field plus 8
// unless it holds a streaming size. Nothing with fewer than 8 bytes.
std::optional<int64_t> ClaimedRiffEnd(const uint8_t* header, size_t length,
                                      const std::optional<platform::DataChunk>& data);

// Whether a file fits the 32-bit offsets that the system counts in: its real length, and the
// RIFF end that its header claims where it claims one, are both at most INT32_MAX.
bool FitsThirtyTwoBitOffsets(int64_t fileLength, std::optional<int64_t> claimedEnd);

struct AudioDataLayout {
    int32_t dataOffset;
    int32_t dataBytes;
};

// The audio of a data chunk, in a file that fits the 32-bit offsets, in whole frames of 4 bytes,
// none at all for a chunk that declares less than a frame or a streaming size (a header-only
// file); nothing when the chunk holds less than it declares and not one frame.
std::optional<AudioDataLayout> AudioDataOf(const platform::DataChunk& data);

// The audio data of a file of fileLength bytes: the audio of its data chunk
// (platform::FindDataChunk) in whole frames of 4 bytes (AudioDataOf). Nothing when no data chunk
// is found, when AudioDataOf gives nothing, or when the file does not fit the 32-bit offsets.
std::optional<AudioDataLayout> LocateAudioData(const platform::ReadAt& readAt, int64_t fileLength);

// The same, read through an open file; its position is left where it was.
std::optional<AudioDataLayout> LocateAudioData(const platform::File& file);
