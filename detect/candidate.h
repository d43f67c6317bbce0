#pragma once
// The second look at a run of outstanding samples: with a predictor that has not seen it.

#include <cstdint>
#include <optional>

#include "detect/channel_click_finder.h"

namespace detect {

// Samples of one channel: x[n - origin] is sample n for n in [begin, end); the samples before
// begin and from end on are unknown.
struct SampleView {
    const float* x;
    int64_t origin;
    int64_t begin;
    int64_t end;
};

// The samples from the first to the last flagged one of a run, as the block's predictor flagged
// them, and the first sample that a click found in it may have: after the click found before.
struct Candidate {
    int64_t firstFlag;
    int64_t lastFlag;
    int64_t notBefore;
};

// The reach of the second look around a run's first flag: the view must hold this many samples
// before it and after its last flag.
constexpr int64_t kJudgeReach = 512;

// The click that a run is, or nothing. The zone where a click around the run may lie, a short
// click's length (kShortClick) either side of its first flag, is bridged by a straight line, and
// a predictor is fitted over 17 ms around it, so that the click cannot shape the model that
// judges it. With that predictor, the click's samples must stand out of the error's spread and of
// the signal's level measured over 5.8 ms on either side of the zone (the larger side kept) by the
// flag thresholds. It starts at the first such sample of the forward error and ends at the last of
// the backward error, each edge followed on to the samples beyond the edge threshold; a run whose
// backward error shows nothing is only the predictor's memory of something before it. Its tail is
// then followed against the music's estimate over 1.5 ms or, where it goes on, over 3 ms; one
// longer than 3 ms is no click, nor is one that does not come back to the music's path (an
// onset), one whose tail beyond 1.5 ms is no click's recursion (a burst of noise), one after which
// music much louder than before goes on (the burst of a plosive) unless its tail plainly is a
// click's recursion, or a long one that stands out of the spread by little (a voiced onset).
std::optional<ChannelClick> JudgeCandidate(const SampleView& view, Candidate run,
                                           Thresholds thresholds);

}  // namespace detect
