/*
 * Turns samples into per-block arrays, each step feeding the next: means and mean squares, the low
 * band from neighbouring means, then its prediction error. The last step walks forwards, so a
 * segment's predictor is fitted before its blocks are predicted. Running sums let Level and Spread
 * answer for a range by one subtraction, while LowLevel and High walk it. Queries take absolute
 * block numbers, and a range must be non-empty and within the blocks held.
 */
#include "detect/low_band_blocks.h"

#include <algorithm>
#include <cmath>

namespace detect {

float LowBandBlocks::Level(int64_t from, int64_t to) const {
    // squareSum has one entry more than there are blocks, so to may be one past the last block
    // held.
    const double sum =
        squareSum[static_cast<size_t>(to - first)] - squareSum[static_cast<size_t>(from - first)];
    return static_cast<float>(std::sqrt(std::max(0.0, sum) / static_cast<double>(to - from)));
}

float LowBandBlocks::LowLevel(int64_t from, int64_t to) const {
    double sum = 0;
    for (int64_t k = from; k < to; ++k) {
        sum += double{Low(k)} * Low(k);
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

float LowBandBlocks::High(int64_t from, int64_t to) const {
    double sum = 0;
    for (int64_t k = from; k < to; ++k) {
        const auto i = static_cast<size_t>(k - first);
        // Mean square less squared mean is the block's variance; float rounding can bring it
        // slightly below zero for a steady block, hence the clamp before the root.
        sum += double{square[i]} - double{mean[i]} * mean[i];
    }
    return static_cast<float>(std::sqrt(std::max(0.0, sum) / static_cast<double>(to - from)));
}

float LowBandBlocks::Spread(int64_t from, int64_t to) const {
    const double sum = innovationSum[static_cast<size_t>(to - first)] -
                       innovationSum[static_cast<size_t>(from - first)];
    return static_cast<float>(std::sqrt(std::max(0.0, sum) / static_cast<double>(to - from)));
}

const Predictor& LowBandBlocks::PredictorOf(int64_t k) const {
    // Steps back from the first segment that begins after k: with segments at 320 and 384, block
    // 400 gets the second. Needs a fitted segment beginning at or before k.
    const auto after = std::upper_bound(segmentFirst.begin(), segmentFirst.end(), k);
    return predictors[static_cast<size_t>(after - segmentFirst.begin()) - 1];
}

LowBandBlocks MeasureLowBandBlocks(const SampleView& view, int64_t from, int64_t to) {
    LowBandBlocks blocks;
    const int64_t low = std::max(from, view.begin);
    const int64_t high = std::min(to, view.end);
    // Division truncates towards zero, so each sign needs its own form to round inwards: a low of
    // -40 gives block -1, from sample -32, and a high of -40 ends the run before block -2, at
    // sample -64.
    blocks.first = low >= 0 ? (low + kLowBlock - 1) / kLowBlock : low / kLowBlock;
    const int64_t last = high >= 0 ? high / kLowBlock : (high - kLowBlock + 1) / kLowBlock;
    if (last <= blocks.first + 2) {
        return blocks;
    }
    const auto count = static_cast<size_t>(last - blocks.first);
    blocks.mean.resize(count);
    blocks.square.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const float* x =
            view.x + ((blocks.first + static_cast<int64_t>(i)) * kLowBlock - view.origin);
        float sum = 0;
        float squares = 0;
        for (int64_t n = 0; n < kLowBlock; ++n) {
            sum += x[n];
            squares += x[n] * x[n];
        }
        blocks.mean[i] = sum * (1.0f / kLowBlock);
        blocks.square[i] = squares * (1.0f / kLowBlock);
    }
    blocks.squareSum.assign(count + 1, 0.0);
    for (size_t i = 0; i < count; ++i) {
        blocks.squareSum[i + 1] = blocks.squareSum[i] + blocks.square[i];
    }
    blocks.low.assign(count, 0.0f);
    for (size_t i = 1; i + 1 < count; ++i) {
        blocks.low[i] = (blocks.mean[i - 1] + blocks.mean[i] + blocks.mean[i + 1]) * (1.0f / 3);
    }
    blocks.innovation.assign(count, 0.0f);
    blocks.innovationSum.assign(count + 1, 0.0);
    const auto held = static_cast<int64_t>(count);
    for (int64_t i = 0; i < held; ++i) {
        const int64_t k = blocks.first + i;
        const int64_t segment = (k >= 0 ? k : k - kSegmentBlocks + 1) / kSegmentBlocks;
        const int64_t fitFrom = segment * kSegmentBlocks - kFitBlocks - blocks.first;
        const bool fresh =
            blocks.segmentFirst.empty() || blocks.segmentFirst.back() != segment * kSegmentBlocks;
        // Index 0 of low is a placeholder zero and the lags reach kPredictorOrder back, so a fit
        // starts at index 9 or later; with first at 0, block 320 is the first predicted.
        if (fresh && fitFrom >= 1 + kPredictorOrder) {
            Correlations c{};
            for (int64_t n = fitFrom; n < fitFrom + kFitBlocks; ++n) {
                for (int j = 0; j <= kPredictorOrder; ++j) {
                    c[static_cast<size_t>(j)] += double{blocks.low[static_cast<size_t>(n)]} *
                                                 blocks.low[static_cast<size_t>(n - j)];
                }
            }
            blocks.segmentFirst.push_back(segment * kSegmentBlocks);
            blocks.predictors.push_back(FitPredictor(c, blocks.low.data() + fitFrom, kFitBlocks));
        }
        const bool predicted =
            !blocks.segmentFirst.empty() && blocks.segmentFirst.back() == segment * kSegmentBlocks;
        // The last block's low is a placeholder too, so its error stays zero.
        if (predicted && i + 1 < held) {
            const Predictor& a = blocks.predictors.back();
            float e = blocks.low[static_cast<size_t>(i)];
            for (int j = 0; j < kPredictorOrder; ++j) {
                e -= a[static_cast<size_t>(j)] * blocks.low[static_cast<size_t>(i - 1 - j)];
            }
            blocks.innovation[static_cast<size_t>(i)] = e;
        }
        const double e = blocks.innovation[static_cast<size_t>(i)];
        blocks.innovationSum[static_cast<size_t>(i) + 1] =
            blocks.innovationSum[static_cast<size_t>(i)] + e * e;
    }
    return blocks;
}

}  // namespace detect
