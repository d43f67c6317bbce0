#pragma once
// A click found in one channel looked for in the other over the same frames, so that a click in
// both channels, found in only one of them, is mended in both.

#include <vector>

#include "detect/click.h"
#include "platform/file.h"
#include "tools/clicks/interpolated_mending.h"

// How many times the energy that the interpolation's spread allows the other channel must stand
// out of its interpolation over the click's frames to be taken for the click's as well (10 dB:
// the clicks in both channels found in one stand out far more, music far less).
constexpr double kOtherChannelExcess = 10.0;

// Whether the defect's frames in the given channel of the window (interleaved frames from
// windowFirst, the defect's mending window among them, or for a thump the frames ThumpIn reads)
// hold the defect too: a click's stand out of their interpolation under the finder's model, the
// cheaper one that judges as well, by more than kOtherChannelExcess times the energy of its
// spread; a long one's as LongStandsOut judges; a thump is there where detect::ThumpIn finds it.
bool StandsOutIn(const int16_t* window, int64_t windowFirst, int64_t windowFrames,
                 const detect::Click& click, int channel);

// The clicks, each found in one channel given the other too where it stands out there, judged
// from the file's bytes (only read, by position) on jobs threads; the same list for any jobs.
// Throws FileError on a failed read.
std::vector<detect::Click> CompleteClickChannels(const platform::File& file, const AudioSpan& audio,
                                                 const std::vector<detect::Click>& clicks,
                                                 int jobs);
