/*
 * Interleaved stereo samples go out to a WAV file through two channel vectors and come back by
 * locating the data chunk and decoding its bytes, with failed reads turned into an empty result.
 */
#include "wave_frames.h"

#include "document/audio_data_location.h"
#include "platform/file.h"
#include "support/wave_file.h"

void WriteWaveFrames(const std::string& path, const std::vector<int16_t>& samples) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    // An odd last sample has no partner and is dropped.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
    }
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
}

std::optional<WaveAudio> ReadWaveAudio(const std::string& path) {
    // A failed allocation for the buffers also ends as nullopt.
    try {
        const platform::File file(path, platform::File::Mode::ReadShared);
        const std::optional<AudioDataLayout> layout = LocateAudioData(file);
        if (!layout) {
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(layout->dataBytes / 4 * 4));
        // A short read shrinks the buffer to whole 4-byte frames: 10 bytes read leave 8, so 4
        // samples.
        bytes.resize(file.ReadAt(layout->dataOffset, bytes.data(), bytes.size()) / 4 * 4);
        WaveAudio audio{layout->dataOffset, std::vector<int16_t>(bytes.size() / 2)};
        for (size_t i = 0; i < audio.samples.size(); ++i) {
            // Low byte first: 0x34, 0x12 give 0x1234.
            audio.samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        return audio;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<int16_t>> ReadWaveFrames(const std::string& path, size_t expected) {
    std::optional<WaveAudio> audio = ReadWaveAudio(path);
    if (!audio || audio->samples.size() < expected) {
        return std::nullopt;
    }
    audio->samples.resize(expected);
    return std::move(audio->samples);
}
