#pragma once
// The second look at a burst of the burst finder's first pass: where exactly the defect lies, and
// whether it is one at all, from the music on either side of it.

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
constexpr int64_t kJudgeTail = 240;
constexpr int64_t kJudgeContext = 1100;
static_assert(kJudgePad + kJudgeTail < (kJoinMinis + 1) * kScanMini,
              "the zones of two events never meet");

// What the look sees of a burst: the spans where both predictions miss, and how the burst stands
// against the music either side of it. Levels are in dB.
struct BurstLook {
    std::vector<ChannelClick> spans;
    // The largest miss over the RMS of the louder side, and over each side's own excitation.
    float strength = 0;
    float overBefore = 0;
    float overAfter = 0;
    // The excitation just after the burst under the model of the music before it, and just
    // before it under the model of the music after it, over the RMS of the misses: the music's
    // own burst goes on as noise of a similar level, a defect leaves the music as it was.
    float tailAfter = 0;
    float tailBefore = 0;
    // How much worse the model of each side predicts the other side than its own.
    float crossAfter = 0;
    float crossBefore = 0;
    // The RMS of the music after the burst over that before it.
    float rise = 0;
    // The RMS of the misses over the first and over the last few samples of the burst, over that
    // of all its misses: a defect starts or stops at once, the music's own sound swells and fades.
    float onset = 0;
    float ending = 0;
    // The misses of the music just after the burst predicted on from the music before it, and
    // just before it predicted back from the music after it, over the larger excitation.
    // The largest error of a one-step prediction of the burst's samples over the largest of the
    // music within the fits either side: a defect breaks the music's path more sharply than
    // anything the music does nearby.
    float sharpness = 0;
    float nearAfter = 0;
    float nearBefore = 0;
};

// The look at a burst. A model of the music is fitted to both sides of the zone (the event and
// kJudgePad either side), and the zone predicted forwards from the music before it and backwards
// from the music after it, each prediction going on from its own estimate over the samples that
// stand out of it: the defect is where both predictions miss. The models are fitted again around
// what both miss, to both sides and to each alone. Where the loudest misses lie close together
// (a long click, a burst of noise) what both miss is one defect; where they lie apart (crackle)
// the clicks are made good one by one, interpolated together from the music around and between
// them, and each group of them 3 or more samples apart is a span of its own, so that the music
// between is kept. Spans reach on through a few samples that both predictions still miss by a
// little. No spans where nothing is missed.
BurstLook LookAtBurst(const SampleView& view, int64_t lo, int64_t hi, const BurstEvent& event);

// Whether a look shows a defect: a burst that breaks the music's path far more sharply than the
// music does around it, stands out of the music's level and of the excitation on both sides,
// starts or stops at once, is no longer than a scratch or crackle, and after which the music goes
// on as it was, or, where it stands far out of both sides, goes on at least on one side.
bool ShowsDefect(const BurstLook& look);

// The spans of the defect that a burst is, in time order, or none.
std::vector<ChannelClick> JudgeBurst(const SampleView& view, int64_t lo, int64_t hi,
                                     const BurstEvent& event);

}  // namespace detect
