#pragma once
// The burst finder's first pass over one channel: where the prediction error stands out of its
// spread over 64 ms (a burst), and where the signal and its change from sample to sample fall far
// under their levels (a hole).

#include <cstdint>
#include <vector>

#include "detect/candidate.h"

namespace detect {

// The grid of the first pass, on absolute sample numbers: a predictor is fitted for every block,
// and the error and the signal are measured in minis.
constexpr int64_t kScanBlock = 256;
constexpr int64_t kScanMini = 32;
// The longest stretch of outstanding minis that a burst may make (26 ms): crackle of 16 ms or a
// scratch of 10 ms, the predictor's memory of it and the minis it straddles; longer ones are the
// music's own.
constexpr int64_t kLongestBurstMinis = 36;
// The longest hole (12 ms): minis whose signal is far under the level around them.
constexpr int64_t kLongestHoleMinis = 17;
// Outstanding minis this few apart (5.8 ms) are one burst, so that crackle is one event;
// separate events lie further apart.
constexpr int64_t kJoinMinis = 8;
// How far before an event's first sample, and after its end, the pass reads: the fits of the
// predictors and the medians of the spread.
constexpr int64_t kScanReach = 24 * kScanBlock;

// A stretch of samples [first, end) to be judged: a burst of outstanding error or a hole.
struct BurstEvent {
    int64_t first;
    int64_t end;
    bool hole;
};

// The events that start in [from, to), in time order, from the samples in [lo, hi) of the view
// (unknown outside it); each event is decided by the samples within kScanReach of it and its own
// length.
std::vector<BurstEvent> ScanEvents(const SampleView& view, int64_t lo, int64_t hi, int64_t from,
                                   int64_t to);

}  // namespace detect
