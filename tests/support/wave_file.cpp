/*
 * Assembles RIFF/WAVE files in memory, chunk by chunk, from little-endian pieces, and makes the
 * sample bytes to put in them. The plain builder encodes a format body and hands it to the general
 * one, which fixes the chunk order and fills in the total size last.
 */
#include "support/wave_file.h"

namespace {

void AppendChunk(Bytes& out, const Chunk& chunk) {
    AppendText(out, chunk.id);
    AppendLe(out, static_cast<uint32_t>(chunk.body.size()), 4);
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    // An odd body gets a padding byte that the size field above does not count.
    if (chunk.body.size() % 2 != 0) {
        out.push_back(0);
    }
}

}  // namespace

Bytes WaveBytes(const Bytes& data, WaveShape shape, const std::vector<Chunk>& before,
                const std::vector<Chunk>& after) {
    const uint16_t blockAlign = static_cast<uint16_t>(shape.channels * shape.bitsPerSample / 8);
    Bytes fmt;
    AppendLe(fmt, 1, 2);
    AppendLe(fmt, shape.channels, 2);
    AppendLe(fmt, shape.samplesPerSec, 4);
    AppendLe(fmt, shape.samplesPerSec * blockAlign, 4);
    AppendLe(fmt, blockAlign, 2);
    AppendLe(fmt, shape.bitsPerSample, 2);
    return WaveBytesWithFormat(fmt, data, before, after);
}

Bytes WaveBytesWithFormat(const Bytes& format, const Bytes& data, const std::vector<Chunk>& before,
                          const std::vector<Chunk>& after) {
    Bytes out;
    AppendText(out, "RIFF");
    // Holds the place of the size, known only once all chunks are in.
    AppendLe(out, 0, 4);
    AppendText(out, "WAVE");
    AppendChunk(out, Chunk{"fmt ", format});
    for (const Chunk& chunk : before) {
        AppendChunk(out, chunk);
    }
    AppendChunk(out, Chunk{"data", data});
    for (const Chunk& chunk : after) {
        AppendChunk(out, chunk);
    }
    // The size leaves out the first 8 bytes: 4 data bytes and no extra chunks make 48 bytes, so 40
    // is stored.
    PutLe32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

Bytes StereoFrames(const std::vector<int16_t>& left, const std::vector<int16_t>& right) {
    Bytes out;
    // The longer channel is cut to the shorter.
    for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
        AppendLe(out, static_cast<uint16_t>(left[i]), 2);
        AppendLe(out, static_cast<uint16_t>(right[i]), 2);
    }
    return out;
}

Bytes PatternBytes(size_t count, uint32_t seed) {
    Bytes out(count);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : out) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

void AppendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void AppendLe(Bytes& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Overwrites four existing bytes; at() throws if they reach past the end.
void PutLe32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}
