#include "detect/burst_finder.h"

#include <algorithm>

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
    // The stretches that are a hole's, drop-out or not.
    std::vector<std::pair<int64_t, int64_t>> quiet;
    for (const BurstEvent& event :
         ScanEvents(view, lo, hi, from - kLongestEvent - kJudgePad, to + kJudgePad)) {
        if (event.hole) {
            quiet.emplace_back(event.first, event.end);
        }
        for (const ChannelClick& span :
             event.hole ? JudgeHole(view, lo, hi, event) : JudgeBurst(view, lo, hi, event)) {
            (event.hole ? holes : bursts).push_back(span);
            if (event.hole) {
                quiet.emplace_back(span.first, span.first + span.frames);
            }
        }
    }
    // The abrupt edges of a hole, and a sound that stops dead before one, are bursts too: the
    // hole's look takes those that meet it.
    std::vector<ChannelClick> found;
    for (const ChannelClick& span : bursts) {
        const bool edge = std::any_of(quiet.begin(), quiet.end(), [&](const auto& h) {
            return span.first < h.second + kEdgeOfHole &&
                   span.first + span.frames + kEdgeOfHole > h.first;
        });
        if (!edge) {
            found.push_back(span);
        }
    }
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
