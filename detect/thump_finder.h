#pragma once
// Thumps found in one channel: the decaying low-frequency pulses that a record's big scratch or a
// tape's splice adds to the music, each from its sharp onset to where it has died out.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// The samples FindThumps reads before from and after to.
constexpr int64_t kThumpReach = 16384;

// The thumps whose first sample lies in [from, to), in time order: each from its onset to where
// its pulse has fallen below about 1 % of its peak, with its peak over the music's local level in
// dB. Reads only [from - kThumpReach, to + kThumpReach) within the view; the findings depend on
// the samples alone, not on where from and to fall.
std::vector<ChannelClick> FindThumps(const SampleView& view, int64_t from, int64_t to);

// The samples ThumpIn reads before first and after the span.
constexpr int64_t kThumpInReach = 4096;

// Whether the channel of view carries over [first, first + frames) the thump that FindThumps found
// there in the other channel, at 0.3 to 1 of its size: the same look at the low band as the
// finder's, with thresholds a tenth of its. Reads [first - kThumpInReach, first + frames +
// kThumpInReach) within the view.
bool ThumpIn(const SampleView& view, int64_t first, int32_t frames);

}  // namespace detect
