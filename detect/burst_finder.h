#pragma once
// The finder of the defects of one channel that are longer than a click or not clicks at all:
// long clicks (1.5 to 3 ms), scratches and bursts of noise (up to 10 ms), drop-outs (2 to 10 ms)
// and crackle (runs of small clicks a few samples apart). A pure function of the samples, whose
// findings are decided by their positions alone, so that any split of a recording into ranges
// finds the same.
//
// Method. A first pass (burst_scan.h) predicts each sample from its last 8 by predictors fitted
// over the two blocks (5.8 ms each) before and the two after its own, and measures the error, the
// signal and its change from sample to sample in 0.7 ms minis against their spread and level: the
// medians over 35 ms before and after, the larger kept, which a burst of 12 ms cannot move. A
// stretch of minis whose error stands out, no longer than 26 ms, is a burst; one whose signal and
// change fall far under the level (every frequency at once), no longer than 12 ms, is a hole.
//
// The look at a burst (burst_judge.h) fits a model of order 24 to 23 ms of music on both sides and
// predicts the stretch forwards and backwards, each prediction going on from its own estimate: the
// defect is what both miss, since after a defect the music goes on as it was before. It is taken
// where its sharpest one-step error stands far out of the music's sharpest nearby, it stands out
// of the music's level and of each side's excitation, starts or stops at once, is no longer than
// a scratch (or crackle), and the music after it goes on as before, or, at an onset, on one side
// at least, the burst standing far out of both. Crackle's clicks 3 or more samples apart are spans
// of their own, the music between them kept; a long click or a burst of noise is one span.
//
// The look at a hole (hole_judge.h) follows it to its edges and takes it where the music on both
// sides, over -50 dBFS and within 20 dB of each other, falls into it and comes out at once, and
// where the model of the music around it, run through the hole, misses it: a bass's slow zero
// crossing keeps to the music's own path. Bursts that meet a drop-out, or cover most of a hole,
// are the hole's.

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
