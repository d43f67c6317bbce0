#include "detect/burst_finder.h"

#include <algorithm>
#include <iterator>

#include "detect/burst_judge.h"
#include "detect/burst_scan.h"
#include "detect/hole_judge.h"

namespace detect {

namespace {

// Burst spans this near a drop-out are its edges.
constexpr int64_t kEdgeOfHole = 2;
// The longest stretch from an event's first sample to the last sample of its spans.
constexpr int64_t kLongestEvent =
    std::max(kLongestBurstMinis, kLongestHoleMinis) * kScanMini + kJudgeTail;
static_assert(kLongestEvent + kJudgePad + kScanReach <= kBurstReach,
              "the first pass of every event that may start a span in range is within reach");
static_assert(kLongestEvent + kJudgePad + kJudgeContext <= kBurstReach &&
                  kLongestEvent + kJudgePad + kHoleReach <= kBurstReach,
              "and so is its second look");

}  // namespace

std::vector<ChannelClick> FindBursts(const SampleView& view, int64_t from, int64_t to) {
    const int64_t lo = from - kBurstReach;
    const int64_t hi = to + kBurstReach;
    std::vector<ChannelClick> holes;
    std::vector<ChannelClick> bursts;
    std::vector<BurstEvent> quiet;
    for (const BurstEvent& event :
         ScanEvents(view, lo, hi, from - kLongestEvent - kJudgePad, to + kJudgePad)) {
        if (event.hole) {
            quiet.push_back(event);
        }
        for (const ChannelClick& span :
             event.hole ? JudgeHole(view, lo, hi, event) : JudgeBurst(view, lo, hi, event)) {
            (event.hole ? holes : bursts).push_back(span);
        }
    }
    // The abrupt edges of a drop-out are bursts too, and so is a hole between a sound that stops
    // dead and another that starts: the hole's look takes the bursts that meet a drop-out or
    // cover most of a hole.
    const auto takenByHole = [&](const ChannelClick& span) {
        const int64_t end = span.first + span.frames;
        return std::any_of(holes.begin(), holes.end(),
                           [&](const ChannelClick& h) {
                               return span.first < h.first + h.frames + kEdgeOfHole &&
                                      end + kEdgeOfHole > h.first;
                           }) ||
               std::any_of(quiet.begin(), quiet.end(), [&](const BurstEvent& h) {
                   return 2 * (std::min(end, h.end) - std::max(span.first, h.first)) >
                          h.end - h.first;
               });
    };
    std::vector<ChannelClick> found;
    std::copy_if(bursts.begin(), bursts.end(), std::back_inserter(found),
                 [&](const ChannelClick& span) { return !takenByHole(span); });
    found.insert(found.end(), holes.begin(), holes.end());
    found.erase(
        std::remove_if(found.begin(), found.end(),
                       [&](const ChannelClick& s) { return s.first < from || s.first >= to; }),
        found.end());
    std::sort(found.begin(), found.end(),
              [](const ChannelClick& a, const ChannelClick& b) { return a.first < b.first; });
    return found;
}

}  // namespace detect
