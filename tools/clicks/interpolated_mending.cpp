#include "tools/clicks/interpolated_mending.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "document/replace_with_copy.h"
#include "platform/file.h"

void InterpolateClick(int16_t* window, int64_t windowFirst, int64_t windowFrames,
                      const detect::Click& click) {
    const auto length = static_cast<size_t>(windowFrames);
    const auto first = static_cast<size_t>(click.firstFrame - windowFirst);
    const auto count = static_cast<size_t>(click.frames);
    std::vector<double> channel(length);
    for (int c = 0; c < 2; ++c) {
        if ((click.channels & (c == 0 ? detect::kLeft : detect::kRight)) == 0) {
            continue;
        }
        for (size_t i = 0; i < length; ++i) {
            channel[i] = window[2 * i + c];
        }
        detect::InterpolateGap(channel.data(), length, first, count);
        for (size_t i = first; i < first + count; ++i) {
            const double rounded = std::round(std::clamp(channel[i], -32768.0, 32767.0));
            window[2 * i + c] = static_cast<int16_t>(rounded);
        }
    }
}

void InterpolateClicksInFile(platform::File& file, const AudioSpan& audio,
                             const std::vector<detect::Click>& clicks) {
    std::vector<uint8_t> bytes;
    std::vector<int16_t> frames;
    for (const detect::Click& click : clicks) {
        if (click.firstFrame < 0 || click.firstFrame + click.frames > audio.frames) {
            continue;
        }
        const int64_t context = detect::InterpolationContext(click.frames);
        const int64_t from = std::max<int64_t>(0, click.firstFrame - context);
        const int64_t to = std::min(audio.frames, click.firstFrame + click.frames + context);
        const auto count = static_cast<size_t>(to - from);
        bytes.assign(4 * count, 0);
        file.ReadAt(audio.dataOffset + 4 * from, bytes.data(), bytes.size());
        frames.resize(2 * count);
        // Signed 16-bit little-endian samples, whatever the machine's own order.
        for (size_t i = 0; i < 2 * count; ++i) {
            frames[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        InterpolateClick(frames.data(), from, to - from, click);
        const auto at = static_cast<size_t>(click.firstFrame - from);
        for (size_t i = 2 * at; i < 2 * (at + static_cast<size_t>(click.frames)); ++i) {
            const auto v = static_cast<uint16_t>(frames[i]);
            bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        file.Seek(audio.dataOffset + 4 * click.firstFrame);
        file.Write(bytes.data() + 4 * at, 4 * static_cast<size_t>(click.frames));
    }
}

void WriteInterpolatedCopy(const std::string& input, const std::string& output,
                           const AudioSpan& audio, const std::vector<detect::Click>& clicks) {
    ReplaceFileWithCopy(input, output, SyncBeforeRename::Yes, [&](platform::File& copy) {
        InterpolateClicksInFile(copy, audio, clicks);
    });
}
