/*
 * Reads a range of a recording piece by piece, feeds the samples to a click finder and gathers its
 * clicks together with the frames at which it was idle. The finder counts from the start of the
 * range, so both are shifted to frames of the recording. A scan of the whole is the same run from
 * frame 0 to the end.
 */
#include "tools/clicks/scan.h"

#include <algorithm>
#include <array>

#include "detect/click_finder.h"

static_assert(kReadFrames % kPushFrames == 0 && kPushFrames % detect::kBlock == 0,
              "pushes on one grid of blocks");

FramesScan ScanFrames(const Recording& recording, double sensitivity, int64_t from, int64_t to,
                      const std::function<void(int64_t frames)>& read) {
    std::array<uint8_t, 4 * kReadFrames> bytes;
    std::array<int16_t, 2 * kReadFrames> samples;
    detect::ClickFinder finder(sensitivity);
    FramesScan scan;
    for (int64_t at = from; at < to;) {
        const int64_t want = std::min(kReadFrames, to - at);
        const size_t got = recording.file.ReadAt(recording.dataOffset + 4 * at, bytes.data(),
                                                 static_cast<size_t>(4 * want));
        const int64_t frames = static_cast<int64_t>(got / 4);
        // Signed 16-bit little-endian samples, whatever the machine's own order.
        for (int64_t i = 0; i < 2 * frames; ++i) {
            // The bytes FE FF combine to 65,534, which the cast turns into -2.
            samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        // Pushing less than a read at a time lets the idle state be noted more often, which gives
        // neighbouring scans more frames to meet at.
        for (int64_t piece = 0; piece < frames; piece += kPushFrames) {
            finder.Push(samples.data() + 2 * piece,
                        static_cast<size_t>(std::min(kPushFrames, frames - piece)), scan.clicks);
            if (finder.Idle()) {
                scan.idle.push_back(from + finder.Searched());
            }
        }
        at += frames;
        if (read) {
            read(frames);
        }
        // A short read ends the scan; without this, a read of no frames would leave the position
        // where it is and the loop would not end.
        if (frames < want) {
            break;
        }
    }
    // Finishing comes before the shift, so clicks it adds are moved too.
    finder.Finish(scan.clicks);
    for (detect::Click& click : scan.clicks) {
        click.firstFrame += from;
    }
    return scan;
}

std::vector<detect::Click> ScanClicks(const Recording& recording, double sensitivity,
                                      const ScanProgress& progress) {
    int64_t done = 0;
    return ScanFrames(recording, sensitivity, 0, recording.frames,
                      [&](int64_t frames) {
                          done += frames;
                          if (progress) {
                              progress(done, recording.frames);
                          }
                      })
        .clicks;
}
