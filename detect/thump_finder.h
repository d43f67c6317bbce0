#pragma once
// Thumps found in one channel: the decaying low-frequency pulses that a record's big scratch or a
// tape's splice adds to the music, each from its sharp onset to where it has died out. The low band
// is followed in blocks of 32 samples under a short predictor of the music (detect/
// low_band_blocks.h); where its error jumps, a damped pulse is weighed on the blocks
// (detect/block_pulse.h) and then on the full low band under a model fitted on both sides
// (detect/low_band_pulse.h), which a bass line or a kick drum satisfies far less than a pulse
// added to the music does.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// The samples FindThumps reads before from and after to.
constexpr int64_t kThumpReach = 16384;

// The thumps whose first sample lies in [from, to), in time order: each from 8 samples before its
// onset to where its pulse has fallen below about 1 % of its peak, with the pulse's peak over the
// music's level before it in dB. Reads only [from - kThumpReach, to + kThumpReach) within the view;
// the findings depend on the samples alone, not on where from and to fall.
std::vector<ChannelClick> FindThumps(const SampleView& view, int64_t from, int64_t to);

// The samples ThumpIn reads before first and after the span.
constexpr int64_t kThumpInReach = 4096;

// Whether the channel of view carries over [first, first + frames) the thump that FindThumps found
// there in the other channel, at 0.3 to 1 of its size: the same look at the low band as the
// finder's, with thresholds a tenth of its. Reads [first - kThumpInReach, first + frames +
// kThumpInReach) within the view.
bool ThumpIn(const SampleView& view, int64_t first, int32_t frames);

}  // namespace detect
