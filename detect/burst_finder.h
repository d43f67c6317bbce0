#pragma once
// The finder of the defects of one channel that are longer than a click or not clicks at all:
// long clicks (1.5 to 3 ms), scratches and bursts of noise (up to 12 ms), drop-outs (2 to 10 ms)
// and crackle (runs of small clicks a few samples apart). A pure function of the samples, whose
// findings are decided by their positions alone, so that any split of a recording into ranges
// finds the same.
//
// Method. A first pass (burst_scan.h) predicts each sample from its last 8 by predictors fitted
// over the two blocks (5.8 ms each) before and the two after its own, so that a burst shapes
// none that measure it, and measures the error and the signal in 0.7 ms minis against their
// spread and level: the medians over 35 ms before and after, the larger kept, which a burst of
// 12 ms cannot move. A stretch of minis whose error stands out, no longer than 17 ms, is a burst;
// one whose signal falls 20 dB under the level, no longer than 12 ms, is a hole. The second look
// (burst_judge.h) fits an autoregressive model of order 24 to 23 ms of music on both sides of the
// stretch and predicts the stretch from each side, each prediction going on from its own estimate
// where the samples stand out of it: the defect is where both miss, since after a defect the
// music goes on as it was before, on the same path. Each group of misses a few samples apart is a
// span, so that the small clicks of crackle are mended apart and the music between them kept, and
// a stretch that misses mostly is one span. After an onset the music is new and louder (and after
// the end of a note quieter): a stretch between levels 6 dB apart is taken only where it stands
// 20 dB out of the louder. A hole is followed out to its edges, and taken where the music on both
// sides is 20 dB louder than the hole and within 12 dB of each other, and reaches its level right
// at the hole's edges: a sudden fall and return, not the music's own pause or the end of a note,
// and never digital silence, which has no level to fall from.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// How far before from and after to FindBursts reads: an event's first pass and its second look,
// for an event whose spans may start in [from, to).
constexpr int64_t kBurstReach = 7680;

// The defects of one channel whose first sample lies in [from, to), in time order, as spans of
// the channel with their strength: the largest miss over the music's level, in dB, above 0. Reads
// only the samples of view in [from - kBurstReach, to + kBurstReach); the same defects for any
// split of a range into ranges, so long as the view holds the reach.
std::vector<ChannelClick> FindBursts(const SampleView& view, int64_t from, int64_t to);

}  // namespace detect
