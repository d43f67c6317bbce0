/*
 * Turns the data chunk that platform::FindDataChunk reports into a 32-bit offset and a byte count
 * in whole frames. The file overload of LocateAudioData goes through the reader one, which checks
 * the sizes before AudioDataOf narrows them to int32_t. A direct caller of AudioDataOf has to make
 * that check first.
 */
#include "document/audio_data_location.h"

#include <limits>

#include "platform/file.h"

namespace {

constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();

}  // namespace

std::optional<AudioDataLayout> AudioDataOf(const platform::DataChunk& data) {
    const int64_t bytes = data.end - data.bodyOffset;
    // Without one frame the chunk is audio of no length only when it holds all it declares:
    // cut short, or outside the RIFF chunk, it is a file of a wrong length.
    if (bytes < kFrameBytes && !platform::IsStreamingSize(data.size) && bytes < data.size) {
        return std::nullopt;
    }
    // Drops a last partial frame: 1003 bytes give 1000.
    return AudioDataLayout{static_cast<int32_t>(data.bodyOffset),
                           static_cast<int32_t>(bytes - bytes % kFrameBytes)};
}

std::optional<int64_t> ClaimedRiffEnd(const uint8_t* header, size_t length,
                                      const std::optional<platform::DataChunk>& data) {
    if (data) {
        return data->riffEnd;
    }
    if (length < 8) {
        return std::nullopt;
    }
    const uint32_t size = static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
                          static_cast<uint32_t>(header[6]) << 16 |
                          static_cast<uint32_t>(header[7]) << 24;
    if (platform::IsStreamingSize(size)) {
        return std::nullopt;
    }
    // Widened before the addition: in 32 bits a size near the maximum would wrap to a small end
    // and pass the fit check.
    return int64_t{size} + 8;
}

bool FitsThirtyTwoBitOffsets(int64_t fileLength, std::optional<int64_t> claimedEnd) {
    // A header that claims no end counts as 0, so the file length alone decides.
    return fileLength <= kLargest && claimedEnd.value_or(0) <= kLargest;
}

std::optional<AudioDataLayout> LocateAudioData(const platform::ReadAt& readAt, int64_t fileLength) {
    const std::optional<platform::DataChunk> data =
        platform::FindDataChunk(readAt, fileLength, kFrameBytes);
    if (!data || !FitsThirtyTwoBitOffsets(fileLength, data->riffEnd)) {
        return std::nullopt;
    }
    return AudioDataOf(*data);
}

std::optional<AudioDataLayout> LocateAudioData(const platform::File& file) {
    return LocateAudioData(platform::ReaderOf(file), file.Length());
}
