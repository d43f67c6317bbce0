#pragma once
// The click finder of one channel, fed samples as they come.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "detect/linear_predictor.h"

namespace detect {

// A click in one channel: its first sample, its length and its strength: its largest prediction
// error over the local level of the signal (or over the error's spread where that is higher), in
// dB.
struct ChannelClick {
    int64_t first;
    int32_t frames;
    float strength;
};

// The thresholds: a sample whose prediction error is beyond flag times its local spread and
// beyond level times the local level of the signal, or beyond certain times the spread however
// loud the signal, starts a run; the run's edges reach out to the samples whose error is beyond
// edge times the spread.
struct Thresholds {
    float flag;
    float level;
    float edge;
    float certain;
};

// The limit that a sample's prediction error must pass under the thresholds, for a spread and
// a level.
float ErrorLimit(const Thresholds& thresholds, float spread, float level);

// Analysis block: a predictor is fitted and a spread measured for every 256 samples (5.8 ms).
constexpr int kBlock = 256;
// The longest click: 132 samples, 3 ms.
constexpr int32_t kLongestClick = 132;
// The span of a short click, 66 samples (1.5 ms), within which a click is judged first, and how
// far before its first flagged sample a click may start.
constexpr int32_t kShortClick = 66;
// Flagged samples this close together belong to one run.
constexpr int32_t kJoin = 8;

class ChannelClickFinder {
  public:
    explicit ChannelClickFinder(Thresholds thresholds);

    // Takes count samples, each stride values after the one before, following the samples
    // before; appends the clicks that are complete to found, in time order.
    void Push(const int16_t* samples, size_t count, ptrdiff_t stride,
              std::vector<ChannelClick>& found);
    // The samples have ended: appends the clicks still open.
    void Finish(std::vector<ChannelClick>& found);
    // No click appended from now on starts before this sample.
    int64_t Settled() const;
    // The sample before which every run of flagged samples has been searched for.
    int64_t Searched() const { return nextThreshold_; }
    // Whether no run is open and no sample has been flagged nor any click found within span
    // samples before Searched(): what the finder has seen before then no longer shapes what it
    // finds after it.
    bool IdleFor(int64_t span) const { return !run_.open && lastBusy_ < nextThreshold_ - span; }
    // A fainter click of this channel that meets a click just found in the other channel: the
    // same second look with the flag and level thresholds times share; nothing when there is
    // none or it does not meet the other's span.
    std::optional<ChannelClick> CoincidentClick(const ChannelClick& other, float share) const;

  private:
    static constexpr int kMinis = kBlock / 32;
    static constexpr int kRing = 16;

    struct BlockState {
        Correlations partial{};
        Predictor predictor{};
        // The mean squares of error and signal of the mini-blocks in time order, and sorted
        // once the block is complete.
        std::array<float, kMinis> errorSquares{};
        std::array<float, kMinis> signalSquares{};
        std::array<float, kMinis> sortedErrors{};
        std::array<float, kMinis> sortedSignal{};
        std::array<float, kMinis> peaks{};
        int minis = 0;
        // The medians of the mean squares of error and signal over this block and the one
        // before it.
        float pairSpread = 0;
        float pairLevel = 0;
        float spread = 0;
        float level = 0;
    };
    struct Run {
        int64_t first = 0;
        int64_t last = 0;
        float peak = 0;  // the largest squared error
        bool open = false;
        bool tooLong = false;
    };

    BlockState& Block(int64_t b) { return blocks_[static_cast<size_t>(b % kRing)]; }
    const BlockState& Block(int64_t b) const { return blocks_[static_cast<size_t>(b % kRing)]; }
    float& X(int64_t n) { return x_[static_cast<size_t>(n - base_)]; }
    float X(int64_t n) const { return x_[static_cast<size_t>(n - base_)]; }
    float& E(int64_t n) { return e_[static_cast<size_t>(n - base_)]; }

    void CompleteBlock(int64_t b, std::vector<ChannelClick>& found);
    void Partials(int64_t b);
    void Model(int64_t j);
    void PairMedians(int64_t i);
    void Spread(int64_t i);
    // The limit of a squared error that flags a sample in block i.
    float FlagLimit(int64_t i) const;
    void Threshold(int64_t i, std::vector<ChannelClick>& found);
    void Flag(int64_t n, float square, std::vector<ChannelClick>& found);
    void Close(std::vector<ChannelClick>& found);
    void Compact();

    Thresholds thresholds_;
    std::vector<float> x_;
    std::vector<float> e_;
    int64_t base_;
    int64_t received_ = 0;
    int64_t end_;
    int64_t blocksDone_ = 0;
    int64_t nextThreshold_ = 0;
    std::array<BlockState, kRing> blocks_{};
    Run run_;
    // The last sample of the click found last, long ago at first.
    int64_t lastFound_ = -(int64_t{1} << 40);
    // The later of the last sample flagged and the last sample of a click found.
    int64_t lastBusy_ = -(int64_t{1} << 40);
};

}  // namespace detect
