#pragma once
// WAV files and raw bytes built in code for tests.

#include <cstdint>
#include <string>
#include <vector>

#include "support/whole_file.h"

struct WaveShape {
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint16_t bitsPerSample = 16;
};

// A RIFF chunk: four-character id and body (padded to even length when written).
struct Chunk {
    std::string id;
    Bytes body;
};

// "RIFF" size "WAVE", a 16-byte PCM "fmt " chunk of shape, the chunks before, "data", the chunks
// after; the RIFF size is the true length - 8.
Bytes WaveBytes(const Bytes& data, WaveShape shape = {}, const std::vector<Chunk>& before = {},
                const std::vector<Chunk>& after = {});
// The same with the "fmt " chunk's body given whole, for formats beyond the 16-byte PCM one.
Bytes WaveBytesWithFormat(const Bytes& format, const Bytes& data,
                          const std::vector<Chunk>& before = {},
                          const std::vector<Chunk>& after = {});

// Stereo 16-bit frames from left and right sample values.
Bytes StereoFrames(const std::vector<int16_t>& left, const std::vector<int16_t>& right);
// count bytes of a pattern that differs from byte to byte.
Bytes PatternBytes(size_t count, uint32_t seed = 1);

void PutLe32(Bytes& bytes, size_t offset, uint32_t value);
// Appends the characters of text, or value as width little-endian bytes.
void AppendText(Bytes& out, const std::string& text);
void AppendLe(Bytes& out, uint32_t value, int width);
