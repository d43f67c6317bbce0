#pragma once
// Clicks added to stereo frames at known places: 1 to 60 frames long, in the left, the right or
// both channels, their peak between 20 dB above the local level and -6 dBFS; with their truth.

#include <cstdint>
#include <vector>

// Channel sets as the click finder names them: 1 left, 2 right, 3 both.
struct InsertedClick {
    int64_t frame;     // the first frame the click changes
    int32_t frames;    // how many frames it spans
    int channels;      // 1 left, 2 right, 3 both
    double peakDbfs;   // its peak, dB below full scale
    double localDbfs;  // the clean signal's RMS level around it, in the louder of its channels
};

// The shapes of clicks: a spike decaying from its first sample, a decaying ring, a burst of
// random values and a flat step, each with sharp edges as the clicks of records and of
// damaged digital audio have.
enum class ClickShape { Spike, Ring, Burst, Step };

struct ClickPlan {
    int count = 10;
    int32_t shortest = 1;
    int32_t longest = 60;
    // Peaks from this many dB above the local level up to the loudest (dBFS).
    double aboveLocalDb = 20;
    double loudestDbfs = -6;
};

// The wave of a click of given length and shape, its largest value +-1.
std::vector<double> ClickWave(ClickShape shape, int32_t frames, uint64_t seed);

// Adds up to plan.count clicks to interleaved frames, one in each equal slot of the signal away
// from its first and last 50 ms, and returns them in time order. A slot too loud everywhere for
// a click between the two levels gets none. Sums are clipped to 16 bits.
std::vector<InsertedClick> InsertClicks(std::vector<int16_t>& frames, const ClickPlan& plan,
                                        uint64_t seed);

// Adds one click of the shape with the given peak (linear, in sample units) to the channels.
void AddClick(std::vector<int16_t>& frames, int64_t at, int channels, ClickShape shape,
              int32_t length, double peak, uint64_t seed);

// The RMS level (dBFS) of one channel (0 left, 1 right) over 10 ms either side of a frame.
double LocalLevelDbfs(const std::vector<int16_t>& frames, int64_t at, int channel);
