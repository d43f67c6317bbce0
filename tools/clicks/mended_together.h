#pragma once
// Which listed clicks are mended together: crackle's small clicks a few frames apart, each of
// whose estimates would otherwise rest on the others' damage.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect/click.h"

// Clicks of a channel this few frames apart, or fewer, are mended together.
constexpr int64_t kTogetherWithin = 32;

// The clicks mended with clicks[i] in channel (detect::kLeft or detect::kRight): the short ones
// (shorter than detect::kLongGapFrom, not thumps) in that channel and within the audio that reach
// it through clicks each kTogetherWithin frames or fewer from the next, in list order, i among
// them; only i where it is long, a thump, or alone. The list is in time order.
std::vector<size_t> MendedTogether(const std::vector<detect::Click>& clicks, size_t i,
                                   detect::ChannelSet channel, int64_t audioFrames);
