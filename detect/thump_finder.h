#pragma once
// Thumps found in one channel: the decaying low-frequency pulses that a record's big scratch or a
// tape's splice adds to the music, each from its sharp onset to where it has died out.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"
#include "detect/channel_click_finder.h"

namespace detect {

// The samples FindThumps reads before from and after to.
constexpr int64_t kThumpReach = 24576;

// The thumps whose first sample lies in [from, to), in time order: each from its onset to where
// its pulse has fallen below about 1 % of its peak, with its peak over the music's local level in
// dB. Reads only [from - kThumpReach, to + kThumpReach) within the view; the findings depend on
// the samples alone, not on where from and to fall.
std::vector<ChannelClick> FindThumps(const SampleView& view, int64_t from, int64_t to);

}  // namespace detect
