/*
 * Queues each channel's clicks and joins those that meet, within or across channels, into single
 * clicks in time order. Add only appends to the two queues; Drain groups from their fronts and
 * removes a group once neither channel can still extend it. Both queues must therefore be
 * ascending by first frame.
 */
#include "detect/channel_merge.h"

#include <algorithm>

namespace detect {

namespace {

// Clicks of the two channels this close (frames) are the same click.
constexpr int64_t kCoincide = kJoin;

// Inclusive: a click at 100 with 10 frames ends at 109.
int64_t Last(const ChannelClick& click) {
    return click.first + click.frames - 1;
}

}  // namespace

void ChannelMerge::Add(const std::vector<ChannelClick>& left,
                       const std::vector<ChannelClick>& right) {
    pending_[0].insert(pending_[0].end(), left.begin(), left.end());
    pending_[1].insert(pending_[1].end(), right.begin(), right.end());
}

void ChannelMerge::Drain(int64_t leftSettled, int64_t rightSettled, std::vector<Click>& found) {
    // The channel that lags decides, as its next click could still join a group.
    const int64_t settled = std::min(leftSettled, rightSettled);
    while (!pending_[0].empty() || !pending_[1].empty()) {
        // The earliest pending click, grown by every pending click of either channel that
        // meets it, until none does.
        const int start =
            pending_[1].empty() ||
                    (!pending_[0].empty() && pending_[0].front().first <= pending_[1].front().first)
                ? 0
                : 1;
        int64_t first = pending_[start].front().first;
        int64_t last = Last(pending_[start].front());
        size_t taken[2] = {0, 0};
        taken[start] = 1;
        bool grew = true;
        // A right click that extends last can bring a left click already passed over within reach,
        // so both queues are rescanned until a pass takes nothing.
        while (grew) {
            grew = false;
            for (int c = 0; c < 2; ++c) {
                while (taken[c] < pending_[c].size() &&
                       pending_[c][taken[c]].first <= last + kCoincide) {
                    // A click nested inside the group may end earlier, so last must not move back.
                    last = std::max(last, Last(pending_[c][taken[c]]));
                    ++taken[c];
                    grew = true;
                }
            }
        }
        // A click still to be found could meet it.
        if (settled <= last + kCoincide) {
            // Nothing has been popped yet, so the next Drain rebuilds this group with any
            // newcomers.
            return;
        }
        Click click{first, 0, static_cast<ChannelSet>(0), 0};
        for (int c = 0; c < 2; ++c) {
            for (size_t i = 0; i < taken[c]; ++i) {
                const ChannelClick& part = pending_[c].front();
                first = std::min(first, part.first);
                click.strength = std::max(click.strength, part.strength);
                click.channels =
                    static_cast<ChannelSet>(click.channels | (c == 0 ? kLeft : kRight));
                pending_[c].pop_front();
            }
        }
        click.firstFrame = first;
        click.frames = static_cast<int32_t>(last - first + 1);
        found.push_back(click);
    }
}

}  // namespace detect
