#pragma once
// The clicks of a recording, read from its file through a fixed buffer.

#include <cstdint>
#include <functional>
#include <vector>

#include "detect/click.h"
#include "tools/clicks/recording.h"

// Told after each buffer how many of the frames have been read.
using ScanProgress = std::function<void(int64_t framesRead, int64_t frames)>;

// Frames read from the file at a time, and pushed to a finder at a time: every finder pushes on
// the same grid of frames from the recording's first, so that two finders over the same frames
// are fed the same pieces.
constexpr int64_t kReadFrames = 16384;
constexpr int64_t kPushFrames = 4096;

struct FramesScan {
    std::vector<detect::Click> clicks;  // in time order, their frames counted from the recording's
    std::vector<int64_t> idle;          // the frames at which the finder was idle, in order
};

// The clicks of frames [from, to) of the recording's audio (from a multiple of kPushFrames), as a
// finder started at from finds them, and the frames at which it was idle (ClickFinder::Idle)
// after each push. Told after each read how many frames it read. Reads by position, so that
// several threads may scan one recording at once.
FramesScan ScanFrames(const Recording& recording, double sensitivity, int64_t from, int64_t to,
                      const std::function<void(int64_t frames)>& read = nullptr);

// The clicks of the recording's audio in one pass, in time order, their frames counted from its
// first.
std::vector<detect::Click> ScanClicks(const Recording& recording, double sensitivity,
                                      const ScanProgress& progress = nullptr);
