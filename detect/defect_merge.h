#pragma once
// The defects of a recording, found by several finders, put into one list in time order.

#include <cstdint>
#include <vector>

#include "detect/channel_click_finder.h"
#include "detect/click.h"

namespace detect {

// One channel's defects of one kind as a finder reports them, as defects of that channel.
std::vector<Click> InChannel(const std::vector<ChannelClick>& found, ChannelSet channel,
                             Defect kind);

// The defects in time order, where two whose frames overlap or touch are one when they share a
// channel or are of one kind (a defect in both channels, found in each): it spans the frames of
// both, in the channels of both, as strong as the stronger, and a thump when either is one, so
// that a click at a thump's onset is mended with the thump. Defects of different kinds in
// different channels stay apart, each mended as what it is.
std::vector<Click> MergeDefects(std::vector<Click> defects);

}  // namespace detect
