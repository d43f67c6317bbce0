#pragma once
// The click finder of a stereo recording, fed frames as they come: pure, no I/O, and the same
// clicks for the same frames however they are split.
//
// Method. Each channel is modelled by a linear predictor of order 8, fitted every 5.8 ms over
// the 17 ms around (the autocorrelation of that stretch, Levinson-Durbin). Music and speech are
// largely predictable from their last samples and a click is not, so a click leaves a burst in
// the prediction error. The error is measured against its local spread, the median over 11.6 ms
// of its power in 0.7 ms pieces, which the few pieces a click touches cannot move; the signal's
// local level is measured the same way. The medians are taken just before and just after, and
// the larger kept, so that an onset raises them at once. A sample whose error stands out of the
// spread by the flag threshold, and of the level by the level threshold, starts a run; flagged
// samples less than 8 frames apart join it, and a run longer than a click can make (3 ms and
// the predictor's memory of it) is a transient of the music. Each run is then looked at again
// (candidate.h): a loud click shapes the predictor fitted over it, so a new one is fitted with
// the run's zone bridged over, and with it the click must stand out of the spread and level of
// the music just before and just after the zone. It begins at the first sample whose forward
// error stands out and ends at the last whose backward error (the predictor run against time)
// does, as the forward error is clean before a click and the backward error after it; a run
// whose backward error shows nothing is the predictor's memory of a click before it. The tail
// that a click leaves as it falls back smoothly is predictable, so the span is then judged
// against the music itself: a short click's span (1.5 ms) from its first sample is interpolated
// from the music on either side (ar_interpolation.h) and the span reaches to the last sample
// that stands out of that estimate, and of what the same estimate misses of clean music beside
// the click. A click comes back to the path the music was on; an onset (a plosive, a pluck, a
// hi-hat) does not, and what still stands out at the end of that span is no click, nor is a
// burst out of quieter music that goes on past that span, as a plosive's does. Where the tail
// does not come back within 1.5 ms, or reaches into their last quarter, where the estimate
// follows it, it is judged again over the longest click's span (3 ms); there it must also be a
// click's recursion, as decays, rings and a step's return are: the best predictor of the
// deviation from its two values before leaves at most 2.5 % of it over the tail and over its
// first 16 samples, while the short noise burst of a plosive brings something new at every
// sample. A tail that plainly is such a recursion (1 %, and 0.5 % early) is a click though
// louder music follows it: a click at an onset. The span mended follows the tail while its
// envelope falls (the estimate's drift grows toward the span's middle), 8 frames further, and
// where the tail was followed down less than 40 dB under its largest deviation, on as far as it
// would take to fall that far, up to twice its length: a span a few frames short of a click's
// end leaves most of it in tonal music, while one longer by as many costs little.
// A click found in one channel is looked for in the other at half the thresholds, and
// clicks of the two channels that meet are one click in both.
//
// Thresholds, in multiples of the spread. The error of clean material is close to Gaussian
// about its spread, with heavier tails at the glottal pulses of speech and the attacks of notes.
// At the default flag threshold of 7.5 a Gaussian error passes once in 10^13 samples, once in
// years of stereo sound, while a click 20 dB above the level of white noise, where prediction
// gains nothing, stands out by 10, and clicks in predictable music by far more. The level
// threshold of 2.5 (8 dB) asks a click to be above the music around it, which the glottal
// pulses of speech and the partials of an attack mostly are not, though they stand out of the
// error's spread; a click less than 14 dB above it must come back to the music's path 8 frames
// before the span judged ends rather than 4; but a sample 35 spreads out of the error is a
// click whatever the level, so that a click as loud as loud music, or quieter, is found by how far
// it stands out of what the music predicts. A click's edges are followed down to 3 spreads, and no
// lower than 30 dB under its peak. The second look takes the upper quartile of each side's pieces
// rather than the median, a little more cautious beside the short bursts of noise in speech.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect/channel_click_finder.h"
#include "detect/channel_merge.h"
#include "detect/click.h"

namespace detect {

// The sensitivity knob: 1 (only the loudest clicks) to 10 (the faintest); each step moves the
// flag, level and certain thresholds by 1 dB, the flag from 11.9 spreads at 1 to 4.2 at 10.
constexpr double kLeastSensitivity = 1;
constexpr double kMostSensitivity = 10;
constexpr double kDefaultSensitivity = 5;

// The thresholds that a sensitivity gives.
Thresholds ThresholdsFor(double sensitivity);

// The frames before a point at which a finder is idle, and how far before the point the clicks
// still to be found may start (the zone of the second look, twice over for the other channel's
// look at a click).
constexpr int64_t kIdleFrames = 256;
constexpr int64_t kIdleMargin = 64;
static_assert(kIdleFrames - kIdleMargin >= 2 * kShortClick, "clicks after the point start later");
// The frames a finder must have seen before its statistics no longer depend on where it started:
// the blocks of a fit, of the medians and of the second look's reach.
constexpr int64_t kWarmFrames = 16 * kBlock;

class ClickFinder {
  public:
    explicit ClickFinder(double sensitivity = kDefaultSensitivity);

    // Takes count interleaved frames (left sample, right sample) following those before, and
    // appends the clicks that are complete to found, in time order.
    void Push(const int16_t* frames, size_t count, std::vector<Click>& found);
    // The frames have ended: appends the remaining clicks.
    void Finish(std::vector<Click>& found);

    // The frame before which both channels have been searched.
    int64_t Searched() const;
    // Whether both channels have been idle for kIdleFrames before Searched(). Two finders fed the
    // same frames from there on, both idle at the same Searched() and both started at least
    // kWarmFrames before it on a frame that is a multiple of kBlock, with the frames pushed in
    // the same pieces, find the same clicks from kIdleFrames - kIdleMargin before it on; all the
    // clicks before that were appended by then.
    bool Idle() const;

  private:
    void AddCoincident();

    ChannelClickFinder channels_[2];
    ChannelMerge merge_;
    std::vector<ChannelClick> newly_[2];
};

}  // namespace detect
