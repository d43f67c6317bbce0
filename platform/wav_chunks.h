#pragma once
// Reads a WAV file's format and data chunks as writers leave them: one reading for the media
// device, Open and tavrin-clicks, so that each takes the same bytes for the audio.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/audio_sink.h"
#include "platform/file.h"
#include "platform/riff_chunk_walk.h"

namespace platform {

// Bytes read from the start of a file for the search of "data" when the walk finds no data chunk.
constexpr size_t kDataSearchBytes = 4096;
// Bytes at the end of a file in which the chunks that follow an audio of unknown length are
// looked for.
constexpr size_t kTrailingChunkBytes = 65536;

// A data chunk, and where its audio really ends.
struct DataChunk {
    int64_t bodyOffset;  // the file offset of the first audio byte
    uint32_t size;       // the size its header declares
    int64_t end;         // the file offset just past the audio: bodyOffset at least
    // Where the RIFF chunk ends by its size field (plus 8, in 64 bits), where that field claims
    // anything: not for a streaming size, nor where the data size was left as a placeholder,
    // since a writer that could not come back wrote both before it knew the length.
    std::optional<int64_t> riffEnd;
};

// The first data chunk of a RIFF file of fileLength bytes: the one the walk meets, or, where the
// walk meets none, the first "data" tag of the first 4096 bytes whose chunk leads on to the
// file's end or to another chunk ("data" inside a comment does not). A size that holds (a body
// within the file) ends the audio there, or at the RIFF end where that comes first. A size left
// as a placeholder means "to the file's end": a streaming size (0 or 0xFFFFFFFF), or one past the
// file's end (lame's 0x7FFFFFFF, GStreamer's 0x7FFF0000, sox's, a file cut short); the audio then
// runs to the file's end, or to the chunks that follow it up to the file's end (a tag list that
// such a writer appends), which begin whole frames of frameBytes after the body, with a pad byte
// after an odd count. Nothing when no data chunk is found or the file has no 8-byte RIFF header.
std::optional<DataChunk> FindDataChunk(const ReadAt& readAt, int64_t fileLength,
                                       uint32_t frameBytes);

struct WavLayout {
    PcmFormat format;
    int64_t dataOffset = 0;  // file offset of the first sample byte
    int64_t dataBytes = 0;   // the audio of the data chunk (FindDataChunk), in whole frames
};

// The layout of the open WAV file, or nothing when it is not a playable WAV file (no RIFF/WAVE
// header, no "fmt " chunk, no data chunk, or a format without frames). The format chunk may stand
// anywhere the walk reaches; extensible PCM reads as format tag 1. Reads at offsets, so the
// file's position stays; throws FileError when the file cannot be read.
std::optional<WavLayout> ReadWavLayout(const File& file);

}  // namespace platform
