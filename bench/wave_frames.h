#pragma once
// The click benchmarks' audio, interleaved 16-bit stereo samples, written to WAV files and read
// back from the files that the menders write.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes the samples (left, right, left, ...) as a 44.1 kHz 16-bit stereo WAV file.
void WriteWaveFrames(const std::string& path, const std::vector<int16_t>& samples);

// The samples of a WAV file's data chunk, found by its header, and the file offset of the first.
struct WaveAudio {
    int64_t dataOffset;
    std::vector<int16_t> samples;
};
// All of its data chunk's whole frames; nothing when it cannot be read.
std::optional<WaveAudio> ReadWaveAudio(const std::string& path);

// Its first expected samples; nothing when it cannot be read or holds fewer.
std::optional<std::vector<int16_t>> ReadWaveFrames(const std::string& path, size_t expected);
