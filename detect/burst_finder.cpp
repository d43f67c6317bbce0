#include "detect/burst_finder.h"

#include <algorithm>

#include "detect/burst_judge.h"
#include "detect/burst_scan.h"
#include "detect/hole_judge.h"

namespace detect {

namespace {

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
    std::vector<ChannelClick> found;
    for (const BurstEvent& event :
         ScanEvents(view, lo, hi, from - kLongestEvent - kJudgePad, to + kJudgePad)) {
        for (const ChannelClick& span :
             event.hole ? JudgeHole(view, lo, hi, event) : JudgeBurst(view, lo, hi, event)) {
            if (span.first >= from && span.first < to) {
                found.push_back(span);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const ChannelClick& a, const ChannelClick& b) { return a.first < b.first; });
    return found;
}

}  // namespace detect
