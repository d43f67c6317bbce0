#pragma once
// One channel's low band followed in blocks of 32 samples, cheaply enough to scan a recording:
// each block's mean and mean square, the low band as the mean of three blocks (a low-pass whose
// first zero is at 459 Hz), and the low band's error under a short predictor refitted every 64
// blocks on the 256 blocks before them, which a bass line leaves small and a thump's onset does
// not.

#include <cstdint>
#include <vector>

#include "detect/candidate.h"
#include "detect/linear_predictor.h"

namespace detect {

constexpr int64_t kLowBlock = 32;
// The predictor of a block k is fitted on the kFitBlocks blocks before the segment of
// kSegmentBlocks blocks that holds it; segments start at multiples of kSegmentBlocks, so that a
// block's error depends on its position alone.
constexpr int64_t kSegmentBlocks = 64;
constexpr int64_t kFitBlocks = 256;

struct LowBandBlocks {
    int64_t first =
        0;  // the first block held, block k being samples [k kLowBlock, (k + 1) kLowBlock)
    std::vector<float> mean;
    std::vector<float> square;
    std::vector<float> low;         // zero at the first and the last block
    std::vector<float> innovation;  // zero where no predictor could be fitted
    std::vector<double> innovationSum;
    std::vector<double> squareSum;
    std::vector<int64_t> segmentFirst;  // the first block of each segment with a predictor
    std::vector<Predictor> predictors;

    bool Has(int64_t k) const {
        return k >= first && k < first + static_cast<int64_t>(mean.size());
    }
    float Low(int64_t k) const { return low[static_cast<size_t>(k - first)]; }
    // The root mean square over the blocks [from, to) of the signal, of its low band, of its
    // low band's error.
    float Level(int64_t from, int64_t to) const;
    float LowLevel(int64_t from, int64_t to) const;
    float Spread(int64_t from, int64_t to) const;
    // The root mean square over the blocks [from, to) of the signal less each block's mean: its
    // band above some 700 Hz.
    float High(int64_t from, int64_t to) const;
    // The predictor that block k's error was taken under.
    const Predictor& PredictorOf(int64_t k) const;
};

// The blocks that lie whole within [from, to) and the view.
LowBandBlocks MeasureLowBandBlocks(const SampleView& view, int64_t from, int64_t to);

}  // namespace detect
