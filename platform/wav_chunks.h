#pragma once
// Reads a WAV file's format and data chunks by walking its RIFF chunks, as a sound device does.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio_sink.h"

namespace platform {

struct WavLayout {
    PcmFormat format;
    int64_t dataOffset = 0;  // file offset of the first sample byte
    int64_t dataBytes = 0;   // the data chunk's size, limited to what the file holds
};

// The layout of the WAV file at path, or nothing when it is not a playable WAV file
// (no RIFF/WAVE header, no "fmt " chunk before the "data" chunk, or a format without frames).
// Throws FileError when the file cannot be read.
std::optional<WavLayout> ReadWavLayout(const std::string& path);

}  // namespace platform
