#pragma once
// The clicks as a label track that Audacity and Sonic Visualiser import: one click a line, its
// start and end in seconds and a label, tab-separated.

#include <cstdint>
#include <string>

#include "detect/click.h"

// The frames a second of the track's times: the recording's rate, as an editor counts them.
constexpr int32_t kTrackFramesPerSecond = 44100;

// The seconds of a frame at kTrackFramesPerSecond, the time an editor shows.
double TrackSeconds(int64_t frame);

// "start<TAB>end<TAB>channel strength dB kind" with the times in seconds to six decimals (a
// microsecond, finer than a frame), from the click's first frame to the frame after its last,
// and the strength to one decimal; no heading.
std::string LabelLine(const detect::Click& click);
