/*
 * Gathers the clicks to be mended with a given one by growing a span outwards from it, first back
 * through the list, then forward. Both walks count on the list's order by first frame to stop
 * early. Clicks that do not qualify are passed over without widening the span.
 */
#include "tools/clicks/mended_together.h"

#include <algorithm>

#include "detect/long_gap_interpolation.h"

namespace {

bool Joins(const detect::Click& click, detect::ChannelSet channel, int64_t audioFrames) {
    return (click.channels & channel) != 0 && click.kind != detect::Defect::Thump &&
           click.frames < detect::kLongGapFrom && click.firstFrame >= 0 &&
           click.firstFrame + click.frames <= audioFrames;
}

}  // namespace

std::vector<size_t> MendedTogether(const std::vector<detect::Click>& clicks, size_t i,
                                   detect::ChannelSet channel, int64_t audioFrames) {
    if (!Joins(clicks[i], channel, audioFrames)) {
        return {i};
    }
    std::vector<size_t> group{i};
    int64_t first = clicks[i].firstFrame;
    int64_t end = first + clicks[i].frames;
    // Earlier clicks start no later than the one after them; a short one ends within
    // kLongGapFrom of its start.
    for (size_t j = i;
         j-- > 0 && clicks[j].firstFrame + detect::kLongGapFrom + kTogetherWithin >= first;) {
        if (Joins(clicks[j], channel, audioFrames) &&
            clicks[j].firstFrame + clicks[j].frames + kTogetherWithin >= first) {
            group.push_back(j);
            first = std::min(first, clicks[j].firstFrame);
        }
    }
    for (size_t j = i + 1; j < clicks.size() && clicks[j].firstFrame <= end + kTogetherWithin;
         ++j) {
        if (Joins(clicks[j], channel, audioFrames)) {
            group.push_back(j);
            end = std::max(end, clicks[j].firstFrame + clicks[j].frames);
        }
    }
    // The backward walk added its indexes in descending order.
    std::sort(group.begin(), group.end());
    return group;
}
