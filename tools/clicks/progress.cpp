/*
 * Keeps one line on standard error up to date with the percentage scanned, and wipes it when the
 * object goes.
 */
#include "tools/clicks/progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

// Five minutes of audio and more.
constexpr int64_t kLongFrames = 5 * 60 * 44100;

}  // namespace

ScanProgressLine::ScanProgressLine(int64_t frames)
    : shown_(frames >= kLongFrames && ::isatty(STDERR_FILENO) == 1) {}

ScanProgressLine::~ScanProgressLine() {
    // The percentage is -1 until the first update, when there is no line to wipe.
    if (shown_ && percent_ >= 0) {
        std::fputs("\r                        \r", stderr);
        std::fflush(stderr);
    }
}

void ScanProgressLine::Update(int64_t framesRead, int64_t frames) {
    if (!shown_ || frames <= 0) {
        return;
    }
    const int percent = static_cast<int>(100 * framesRead / frames);
    // Updates within the same whole percent write nothing.
    if (percent != percent_) {
        percent_ = percent;
        std::fprintf(stderr, "\rtavrin-clicks: %3d %%", percent);
        std::fflush(stderr);
    }
}
