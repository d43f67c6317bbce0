/*
 * Patches a WAV header in place: the chunk search finds where the audio ends, then the data and
 * RIFF sizes are each rewritten only when their own check fails.
 */
#include "document/sound_sizes.h"

#include <array>
#include <cstdint>
#include <optional>

#include "document/audio_data_location.h"
#include "platform/file.h"
#include "platform/wav_chunks.h"

namespace {

void WriteLe32At(platform::File& file, int64_t offset, int64_t value) {
    const auto field = static_cast<uint32_t>(value);
    const std::array<uint8_t, 4> bytes = {
        static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8),
        static_cast<uint8_t>(field >> 16), static_cast<uint8_t>(field >> 24)};
    file.Seek(offset);
    file.Write(bytes.data(), bytes.size());
}

int64_t RiffSize(const platform::File& file) {
    std::array<uint8_t, 4> bytes{};
    file.ReadAt(4, bytes.data(), bytes.size());
    // Widened before shifting, so a top byte of 0x80 or more cannot make the result negative.
    return int64_t{bytes[0]} | int64_t{bytes[1]} << 8 | int64_t{bytes[2]} << 16 |
           int64_t{bytes[3]} << 24;
}

}  // namespace

void WriteSoundSizes(platform::File& file) {
    const int64_t length = file.Length();
    const std::optional<platform::DataChunk> data =
        platform::FindDataChunk(platform::ReaderOf(file), length, kFrameBytes);
    if (!data) {
        return;
    }
    const int64_t audio = data->end - data->bodyOffset;
    if (data->size != audio) {
        // A chunk's size field is the four bytes just before its body.
        WriteLe32At(file, data->bodyOffset - 4, audio);
    }
    // A RIFF end within the file is kept. Otherwise a 1044-byte file is written only if its field
    // is not already 1036.
    if ((!data->riffEnd || *data->riffEnd > length) && RiffSize(file) != length - 8) {
        WriteLe32At(file, 4, length - 8);
    }
}
