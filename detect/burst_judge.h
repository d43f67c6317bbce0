#pragma once
// The second look at an event of the burst finder's first pass: where exactly the defect lies,
// and whether it is one at all, from the music on either side of it.

#include <cstdint>
#include <vector>

#include "detect/burst_scan.h"
#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// The samples around an event that its look reads: the event widened by kJudgePad before and
// kJudgeTail after it (the smooth tail of a long click predicts itself and stands out of no
// mini), and kJudgeContext of music on either side of that.
constexpr int64_t kJudgePad = 40;
constexpr int64_t kJudgeTail = 112;
constexpr int64_t kJudgeContext = 1024;
static_assert(kJudgePad + kJudgeTail < (kJoinMinis + 1) * kScanMini,
              "the zones of two events never meet");

// The spans of the defect that a burst is, in time order, or none. A model of the music is fitted
// to both sides of the zone (the event and kJudgePad either side), and the zone predicted forwards
// from the music before it and backwards from the music after it, each prediction going on from
// its own estimate over the samples that stand out of it: the defect is where both predictions
// miss. Where they miss at samples apart, as in crackle, each group is a span of its own; where
// they miss at most samples of the stretch, as in a scratch, it is one span. Music that does not
// go on as it was (louder or quieter after it) is an onset or an end, unless the defect stands
// far out of both.
std::vector<ChannelClick> JudgeBurst(const SampleView& view, int64_t lo, int64_t hi,
                                     const BurstEvent& event);

}  // namespace detect
