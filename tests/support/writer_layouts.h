#pragma once
// WAV files laid out byte for byte as writers leave them: chunks in any order, odd chunks left
// unpadded, streaming sizes, and the layouts that ffmpeg writes (observed from ffmpeg 5.1's
// pcm_s16le output, 10 ms of stereo).

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/audio_data_location.h"
#include "support/wave_file.h"

namespace layouts {

inline void AppendLe(Bytes& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Reads from bytes held in memory, as a file of those bytes would; the bytes must outlive it.
inline platform::ReadAt MemoryReader(const Bytes& file) {
    return [&file](int64_t offset, uint8_t* out, size_t count) -> size_t {
        if (offset >= static_cast<int64_t>(file.size())) {
            return 0;
        }
        const size_t n = std::min(count, file.size() - static_cast<size_t>(offset));
        std::copy_n(file.begin() + offset, n, out);
        return n;
    };
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// id, size, body, and the pad byte of an odd body unless the writer left it out.
inline Bytes ChunkBytes(const Chunk& chunk, bool padded = true) {
    Bytes out = Text(chunk.id);
    AppendLe(out, static_cast<uint32_t>(chunk.body.size()), 4);
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    if (padded && chunk.body.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

// id ("RIFF" unless told), the size of what follows, "WAVE", then the pieces as they are.
inline Bytes RiffWave(const std::vector<Bytes>& pieces, const std::string& id = "RIFF") {
    Bytes out = Text(id + "    WAVE");
    for (const Bytes& piece : pieces) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    PutLe32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

// The 16 bytes of a PCM format chunk, under format tag tag.
inline Chunk FormatChunk(WaveShape shape = {}, uint16_t tag = 1) {
    const uint32_t blockAlign = shape.channels * shape.bitsPerSample / 8u;
    Bytes body;
    AppendLe(body, tag, 2);
    AppendLe(body, shape.channels, 2);
    AppendLe(body, shape.samplesPerSec, 4);
    AppendLe(body, shape.samplesPerSec * blockAlign, 4);
    AppendLe(body, blockAlign, 2);
    AppendLe(body, shape.bitsPerSample, 2);
    return Chunk{"fmt ", body};
}

using Guid = std::array<uint8_t, 16>;
// The sub-formats of WAVE_FORMAT_EXTENSIBLE, as they lie in the file: integer PCM, IEEE float.
inline constexpr Guid kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
inline constexpr Guid kFloatSubFormat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The 40-byte format chunk of WAVE_FORMAT_EXTENSIBLE: front left and right, all bits valid.
inline Chunk ExtensibleFormatChunk(const Guid& subFormat, WaveShape shape = {}) {
    Chunk chunk = FormatChunk(shape, 0xFFFE);
    AppendLe(chunk.body, 22, 2);
    AppendLe(chunk.body, shape.bitsPerSample, 2);
    AppendLe(chunk.body, 3, 4);
    chunk.body.insert(chunk.body.end(), subFormat.begin(), subFormat.end());
    return chunk;
}

// ffmpeg's INFO list: the software tag "Lavf59.27.100" and its NUL.
inline Bytes FfmpegInfoList() {
    Bytes body = Text("INFOISFT");
    AppendLe(body, 14, 4);
    const Bytes software = Text(std::string("Lavf59.27.100") + '\0');
    body.insert(body.end(), software.begin(), software.end());
    return ChunkBytes(Chunk{"LIST", body});
}

enum class Ffmpeg {
    ToFile,      // fmt, LIST, data, every size written
    Rf64Auto,    // -rf64 auto: a JUNK chunk of 28 zeros first, kept for a ds64 chunk
    ToPipe,      // written to a pipe: RIFF and data sizes left at 0xFFFFFFFF
    Rf64Always,  // -rf64 always: "RF64", a ds64 chunk with the 64-bit sizes
};

inline Bytes FfmpegWav(const Bytes& audio, Ffmpeg how) {
    const uint32_t bytes = static_cast<uint32_t>(audio.size());
    Bytes first;
    if (how == Ffmpeg::Rf64Auto) {
        first = ChunkBytes(Chunk{"JUNK", Bytes(28, 0)});
    } else if (how == Ffmpeg::Rf64Always) {
        Bytes ds64;
        AppendLe(ds64, 4 + 36 + 24 + 34 + 8 + bytes, 8);  // the RIFF size
        AppendLe(ds64, bytes, 8);                         // the data size
        AppendLe(ds64, bytes / 4, 8);                     // frames
        AppendLe(ds64, 0, 4);                             // no table
        first = ChunkBytes(Chunk{"ds64", ds64});
    }
    Bytes file = RiffWave(
        {first, ChunkBytes(FormatChunk()), FfmpegInfoList(), ChunkBytes(Chunk{"data", audio})},
        how == Ffmpeg::Rf64Always ? "RF64" : "RIFF");
    if (how == Ffmpeg::ToPipe || how == Ffmpeg::Rf64Always) {
        PutLe32(file, 4, 0xFFFFFFFFu);
        PutLe32(file, file.size() - audio.size() - 4, 0xFFFFFFFFu);
    }
    return file;
}

}  // namespace layouts
