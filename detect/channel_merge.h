#pragma once
// The clicks of the two channels put together in time order: a left and a right click that
// overlap, or nearly, are one click in both channels.

#include <deque>
#include <vector>

#include "detect/channel_click_finder.h"
#include "detect/click.h"

namespace detect {

class ChannelMerge {
  public:
    // Takes the clicks newly found in each channel.
    void Add(const std::vector<ChannelClick>& left, const std::vector<ChannelClick>& right);
    // Appends the clicks that no later channel click can join: neither channel can find a click
    // before its settled sample.
    void Drain(int64_t leftSettled, int64_t rightSettled, std::vector<Click>& found);

  private:
    std::deque<ChannelClick> pending_[2];
};

}  // namespace detect
