#include "tools/clicks/scan.h"

#include <algorithm>
#include <array>

#include "detect/click_finder.h"

namespace {

// 64 KiB of audio at a time: 16384 frames.
constexpr int64_t kBufferFrames = 16384;

}  // namespace

std::vector<detect::Click> ScanClicks(Recording& recording, double sensitivity,
                                      const ScanProgress& progress) {
    std::array<uint8_t, 4 * kBufferFrames> bytes;
    std::array<int16_t, 2 * kBufferFrames> samples;
    detect::ClickFinder finder(sensitivity);
    std::vector<detect::Click> clicks;
    recording.file.Seek(recording.dataOffset);
    for (int64_t done = 0; done < recording.frames;) {
        const int64_t want = std::min(kBufferFrames, recording.frames - done);
        const size_t read = recording.file.Read(bytes.data(), static_cast<size_t>(4 * want));
        const int64_t frames = static_cast<int64_t>(read / 4);
        // Signed 16-bit little-endian samples, whatever the machine's own order.
        for (int64_t i = 0; i < 2 * frames; ++i) {
            samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        finder.Push(samples.data(), static_cast<size_t>(frames), clicks);
        done += frames;
        if (progress) {
            progress(done, recording.frames);
        }
        if (frames < want) {
            break;
        }
    }
    finder.Finish(clicks);
    return clicks;
}
