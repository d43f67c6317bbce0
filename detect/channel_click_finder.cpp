#include "detect/channel_click_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "detect/candidate.h"
#include "detect/median.h"

namespace detect {

namespace {

constexpr int kMini = 32;
// A block's predictor is fitted over it and one block either side (17 ms).
constexpr int kFitReach = 1;
// A run of flagged samples longer than this is a transient of the music, not a click: a click
// of the longest kind flags its own samples and the predictor's memory of it after.
constexpr int64_t kLongestRun = kLongestClick + kPredictorOrder + kJoin;
// The spread never counts as less than 2 sample units, so that a few units of noise in near
// silence (-78 dBFS) are no click.
constexpr float kSpreadFloor = 2;
// Blocks of samples kept behind the newest one: enough for the lag of the search behind the
// samples received and for the reach of the second look at a run.
constexpr int64_t kKeptBlocks = 8;
// The faintest click looked for where the other channel has one: 4 spreads, twice the level.
constexpr float kLeastCoincidentFlag = 4;
constexpr float kLeastCoincidentLevel = 2;
static_assert((kKeptBlocks - 4) * kBlock >= kJudgeReach + kLongestClick + 2 * kJoin,
              "the second look reaches back no further than the samples kept");
static_assert((kFitReach + 2) * kBlock >= kJudgeReach,
              "nor further ahead than the samples received, which run that many blocks ahead of "
              "the block searched");
constexpr size_t kCompactAt = 40 * kBlock;

// Eight partial sums, which the compiler keeps in vector registers.
template <typename Term>
float Sum8(int count, Term term) {
    float lanes[8] = {};
    for (int n = 0; n < count; n += 8) {
        for (int l = 0; l < 8; ++l) {
            lanes[l] += term(n + l);
        }
    }
    return ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) +
           ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
}

}  // namespace

float ErrorLimit(const Thresholds& thresholds, float spread, float level) {
    const float byLevel = std::min(thresholds.level * level, thresholds.certain * spread);
    return std::max(thresholds.flag * spread, byLevel);
}

ChannelClickFinder::ChannelClickFinder(Thresholds thresholds)
    : thresholds_(thresholds),
      x_(kBlock, 0.0f),
      e_(kBlock, 0.0f),
      base_(-kBlock),
      end_(std::numeric_limits<int64_t>::max()) {}

void ChannelClickFinder::Push(const int16_t* samples, size_t count, ptrdiff_t stride,
                              std::vector<ChannelClick>& found) {
    while (count > 0) {
        // Up to the end of the block being filled, so that blocks are processed as they come.
        const int64_t room = (blocksDone_ + 1) * kBlock - received_;
        const size_t take = std::min<size_t>(count, static_cast<size_t>(room));
        const size_t at = x_.size();
        x_.resize(at + take);
        e_.resize(at + take);
        for (size_t i = 0; i < take; ++i) {
            x_[at + i] = samples[static_cast<ptrdiff_t>(i) * stride];
        }
        samples += static_cast<ptrdiff_t>(take) * stride;
        count -= take;
        received_ += static_cast<int64_t>(take);
        if (received_ == (blocksDone_ + 1) * kBlock) {
            CompleteBlock(blocksDone_++, found);
        }
    }
}

void ChannelClickFinder::Finish(std::vector<ChannelClick>& found) {
    end_ = received_;
    const int64_t blocks = (end_ + kBlock - 1) / kBlock;
    // Zeros after the end complete the blocks that the last real one waits for; they are
    // neither measured nor searched.
    while (blocksDone_ <= blocks + kFitReach + 1) {
        const size_t at = x_.size();
        const int64_t room = (blocksDone_ + 1) * kBlock - received_;
        x_.resize(at + static_cast<size_t>(room), 0.0f);
        e_.resize(at + static_cast<size_t>(room), 0.0f);
        received_ += room;
        CompleteBlock(blocksDone_++, found);
    }
    if (run_.open) {
        Close(found);
    }
}

int64_t ChannelClickFinder::Settled() const {
    return (run_.open ? run_.first : nextThreshold_) - kLongestClick;
}

std::optional<ChannelClick> ChannelClickFinder::CoincidentClick(const ChannelClick& other,
                                                                float share) const {
    const SampleView view{x_.data(), base_, std::max<int64_t>(base_, 0), std::min(received_, end_)};
    // Never as low as the noise of the error reaches.
    const Thresholds fainter{std::max(thresholds_.flag * share, kLeastCoincidentFlag),
                             std::max(thresholds_.level * share, kLeastCoincidentLevel),
                             thresholds_.edge,
                             std::max(thresholds_.certain * share, kLeastCoincidentFlag)};
    const int64_t otherLast = other.first + other.frames - 1;
    const std::optional<ChannelClick> click =
        JudgeCandidate(view, Candidate{other.first, otherLast, lastFound_ + kJoin + 1}, fainter);
    if (!click || click->first > otherLast + kJoin ||
        click->first + click->frames - 1 < other.first - kJoin) {
        return std::nullopt;
    }
    return click;
}

void ChannelClickFinder::CompleteBlock(int64_t b, std::vector<ChannelClick>& found) {
    // A block is searched once the errors of the two blocks after it are known: the spread
    // needs the next one, the context of a run the one after.
    Partials(b);
    const int64_t j = b - kFitReach;
    if (j >= 0) {
        Model(j);
    }
    if (j - 1 >= 0) {
        Spread(j - 1);
    }
    if (j - 2 >= 0) {
        Threshold(j - 2, found);
    }
    Compact();
}

void ChannelClickFinder::Partials(int64_t b) {
    const float* x = &X(b * kBlock);
    BlockState& block = Block(b);
    for (int k = 0; k <= kPredictorOrder; ++k) {
        block.partial[k] = Sum8(kBlock, [x, k](int n) { return x[n] * x[n - k]; });
    }
}

void ChannelClickFinder::Model(int64_t j) {
    Correlations c{};
    const int64_t first = std::max<int64_t>(0, j - kFitReach);
    for (int64_t i = first; i <= j + kFitReach; ++i) {
        for (int k = 0; k <= kPredictorOrder; ++k) {
            c[k] += Block(i).partial[k];
        }
    }
    BlockState& block = Block(j);
    block.predictor = FitPredictor(c, &X(first * kBlock), (j + kFitReach + 1 - first) * kBlock);

    const int64_t start = j * kBlock;
    const float* x = &X(start);
    float* e = &E(start);
    for (int n = 0; n < kBlock; ++n) {
        e[n] = x[n];
    }
    // Four coefficients to a pass over the block, so that the errors are loaded and stored a
    // quarter as often.
    static_assert(kPredictorOrder % 4 == 0, "whole passes of four coefficients");
    for (int k = 0; k < kPredictorOrder; k += 4) {
        const float* a = &block.predictor[k];
        const float* past = x - 1 - k;
        for (int n = 0; n < kBlock; ++n) {
            e[n] -=
                (a[0] * past[n] + a[1] * past[n - 1]) + (a[2] * past[n - 2] + a[3] * past[n - 3]);
        }
    }

    // The mean square and peak square of each mini-block of real samples.
    const int64_t valid = std::clamp<int64_t>(end_ - start, 0, kBlock);
    block.minis = 0;
    for (int m = 0; m * kMini < valid; ++m) {
        const float* em = e + m * kMini;
        const float* xm = x + m * kMini;
        const int count = static_cast<int>(std::min<int64_t>(kMini, valid - m * kMini));
        float sum = 0;
        float signal = 0;
        float peak = 0;
        if (count == kMini) {
            float sums[8] = {};
            float signals[8] = {};
            float peaks[8] = {};
            for (int n = 0; n < kMini; n += 8) {
                for (int l = 0; l < 8; ++l) {
                    const float e2 = em[n + l] * em[n + l];
                    sums[l] += e2;
                    signals[l] += xm[n + l] * xm[n + l];
                    peaks[l] = peaks[l] > e2 ? peaks[l] : e2;
                }
            }
            for (int l = 0; l < 8; ++l) {
                sum += sums[l];
                signal += signals[l];
                peak = std::max(peak, peaks[l]);
            }
        } else {
            for (int n = 0; n < count; ++n) {
                sum += em[n] * em[n];
                signal += xm[n] * xm[n];
                peak = std::max(peak, em[n] * em[n]);
            }
        }
        block.errorSquares[m] = sum / count;
        block.signalSquares[m] = signal / count;
        block.peaks[m] = peak;
        ++block.minis;
    }
    // Sorted for the medians.
    if (block.minis == kMinis) {
        block.sortedErrors = block.errorSquares;
        block.sortedSignal = block.signalSquares;
        SortEight(block.sortedErrors);
        SortEight(block.sortedSignal);
    }
}

void ChannelClickFinder::PairMedians(int64_t i) {
    BlockState& block = Block(i + 1);
    const bool whole = i >= 0 && Block(i).minis == kMinis && block.minis == kMinis;
    if (whole) {
        block.pairSpread = UpperMedianOfSorted(Block(i).sortedErrors, block.sortedErrors);
        block.pairLevel = UpperMedianOfSorted(Block(i).sortedSignal, block.sortedSignal);
        return;
    }
    // At the ends of the stream, where blocks have fewer mini-blocks or none before them.
    std::array<float, 2 * kMinis> squares{};
    std::array<float, 2 * kMinis> signal{};
    int count = 0;
    for (int64_t b = std::max<int64_t>(0, i); b <= i + 1; ++b) {
        for (int m = 0; m < Block(b).minis; ++m) {
            squares[count] = Block(b).errorSquares[m];
            signal[count++] = Block(b).signalSquares[m];
        }
    }
    block.pairSpread = 0;
    block.pairLevel = 0;
    if (count > 0) {
        block.pairSpread = UpperMedian(squares.data(), static_cast<size_t>(count));
        block.pairLevel = UpperMedian(signal.data(), static_cast<size_t>(count));
    }
}

void ChannelClickFinder::Spread(int64_t i) {
    // The median of the mini-blocks' mean squares: a click raises a few of them at most, so the
    // median is the spread of the music around it. Taken over the block with the one before and
    // over the block with the one after, and the larger kept, so that the spread rises with the
    // music at an onset rather than a block late. The signal's level is measured the same way.
    if (i == 0) {
        PairMedians(-1);
    }
    PairMedians(i);
    BlockState& block = Block(i);
    const BlockState& after = Block(i + 1);
    block.spread = std::max(std::sqrt(std::max(block.pairSpread, after.pairSpread)), kSpreadFloor);
    block.level = std::sqrt(std::max(block.pairLevel, after.pairLevel));
}

float ChannelClickFinder::FlagLimit(int64_t i) const {
    const BlockState& block = Block(i);
    const float limit = ErrorLimit(thresholds_, block.spread, block.level);
    return limit * limit;
}

void ChannelClickFinder::Threshold(int64_t i, std::vector<ChannelClick>& found) {
    const BlockState& block = Block(i);
    const float limit = FlagLimit(i);
    const int64_t start = i * kBlock;
    for (int m = 0; m < block.minis; ++m) {
        if (block.peaks[m] <= limit) {
            continue;
        }
        const int64_t from = std::max<int64_t>(start + m * kMini, kPredictorOrder);
        const int64_t to = std::min(start + (m + 1) * kMini, end_);
        for (int64_t n = from; n < to; ++n) {
            const float e2 = E(n) * E(n);
            if (e2 > limit) {
                Flag(n, e2, found);
            }
        }
    }
    nextThreshold_ = start + kBlock;
    if (run_.open && nextThreshold_ - run_.last > kJoin) {
        Close(found);
    }
}

void ChannelClickFinder::Flag(int64_t n, float square, std::vector<ChannelClick>& found) {
    lastBusy_ = std::max(lastBusy_, n);
    if (run_.open && n - run_.last > kJoin) {
        Close(found);
    }
    if (!run_.open) {
        run_ = Run{n, n, square, true, false};
        return;
    }
    run_.last = n;
    run_.peak = std::max(run_.peak, square);
    if (run_.last - run_.first + 1 > kLongestRun) {
        run_.tooLong = true;
    }
}

void ChannelClickFinder::Close(std::vector<ChannelClick>& found) {
    run_.open = false;
    if (run_.tooLong) {
        return;
    }
    const SampleView view{x_.data(), base_, std::max<int64_t>(base_, 0), std::min(received_, end_)};
    const std::optional<ChannelClick> click =
        JudgeCandidate(view, Candidate{run_.first, run_.last, lastFound_ + kJoin + 1}, thresholds_);
    if (click) {
        found.push_back(*click);
        lastFound_ = click->first + click->frames - 1;
        lastBusy_ = std::max(lastBusy_, lastFound_);
    }
}

void ChannelClickFinder::Compact() {
    if (x_.size() < kCompactAt) {
        return;
    }
    const int64_t keep = (blocksDone_ - kKeptBlocks) * kBlock;
    const auto drop = static_cast<ptrdiff_t>(keep - base_);
    x_.erase(x_.begin(), x_.begin() + drop);
    e_.erase(e_.begin(), e_.begin() + drop);
    base_ = keep;
}

}  // namespace detect
