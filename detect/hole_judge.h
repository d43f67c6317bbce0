#pragma once
// The second look at a hole of the burst finder's first pass: whether it is a drop-out, where
// every frequency of the music falls at once and comes back, or the music's own quiet moment.

#include <cstdint>
#include <vector>

#include "detect/burst_scan.h"
#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// How far before a hole's event and after it its look reads.
constexpr int64_t kHoleReach = 1184;

// The drop-out that a hole is, or none. The hole (whose change from sample to sample the first
// pass found falling as far as its level) is followed out to its edges, through the samples far
// under the music's level; it is a drop-out where the music on both sides, 12 dB over it, within
// 20 dB of each other and over -50 dBFS, falls into it and comes out of it at once: the model of
// that music misses the hole's first sample from before and its last from after (and a hole less
// than 20 dB under the music has nothing nearly as quiet within 12 ms: a voice's closed phases
// recur), or, for a hole 20 dB under the music, run through the hole's samples misses them by
// more than its excitation, where the music's own quiet moment keeps to it.
std::vector<ChannelClick> JudgeHole(const SampleView& view, int64_t lo, int64_t hi,
                                    const BurstEvent& event);

}  // namespace detect
