#pragma once
// Reads a WAV file's format and data chunks by walking its RIFF chunks, as a sound device does.

#include <cstdint>
#include <optional>

#include "platform/audio_sink.h"
#include "platform/file.h"

namespace platform {

struct WavLayout {
    PcmFormat format;
    int64_t dataOffset = 0;  // file offset of the first sample byte
    int64_t dataBytes = 0;   // the data chunk's size, limited to what the file holds
};

// The layout of the open WAV file, or nothing when it is not a playable WAV file (no RIFF/WAVE
// header, no "fmt " chunk before the "data" chunk, or a format without frames). Extensible PCM
// reads as format tag 1; a data size of 0xFFFFFFFF or 0, which a writer streaming to a pipe
// leaves, runs to the end of the file; an odd chunk left unpadded is stepped over. Reads at
// offsets, so the file's position stays; throws FileError when the file cannot be read.
std::optional<WavLayout> ReadWavLayout(const File& file);

}  // namespace platform
