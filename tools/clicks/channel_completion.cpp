#include "tools/clicks/channel_completion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <utility>

#include "detect/ar_interpolation.h"
#include "detect/long_gap_interpolation.h"
#include "detect/thump_finder.h"
#include "tools/clicks/on_threads.h"

namespace {

// Clicks handed to a thread at a time.
constexpr size_t kClicksPerTake = 16;

// The frames the look at a defect's other channel reads: the defect's mending window, and for a
// thump what the thump finder's look asks.
FrameRange JudgingWindow(const detect::Click& click, int64_t audioFrames) {
    if (click.kind != detect::Defect::Thump) {
        return InterpolationWindow(click, audioFrames);
    }
    return FrameRange{
        std::max<int64_t>(0, click.firstFrame - detect::kThumpInReach),
        std::min(audioFrames, click.firstFrame + click.frames + detect::kThumpInReach)};
}

detect::Click Completed(const platform::File& file, const AudioSpan& audio,
                        const detect::Click& click) {
    if (click.channels == detect::kBoth || !WithinAudio(click, audio.frames)) {
        return click;
    }
    const int other = click.channels == detect::kLeft ? 1 : 0;
    const FrameRange window = JudgingWindow(click, audio.frames);
    const std::vector<int16_t> samples = ReadAudioFrames(file, audio, window);
    detect::Click completed = click;
    if (StandsOutIn(samples.data(), window.from, window.to - window.from, click, other)) {
        completed.channels = detect::kBoth;
    }
    return completed;
}

// The model that judges a long defect's frames in the other channel: shorter than the mending's,
// since it only has to tell a defect from music, and runs three times a defect.
constexpr detect::LongGapModel kJudgingModel{256, 1024};

// What the long model's estimate of samples [first, first + count) from the rest misses of them.
std::vector<double> EstimateMiss(const std::vector<double>& samples, size_t first, size_t count) {
    std::vector<double> estimate = samples;
    detect::InterpolateLongGap(estimate.data(), estimate.size(), first, count, kJudgingModel);
    std::vector<double> miss(count);
    for (size_t i = 0; i < count; ++i) {
        miss[i] = samples[first + i] - estimate[first + i];
    }
    return miss;
}

double Energy(const std::vector<double>& values) {
    return std::inner_product(values.begin(), values.end(), values.begin(), 0.0);
}

// The least gain of a defect in the other channel, beside the channel it was found in, and the
// share of what the estimate misses there that the found defect's shape must explain.
constexpr double kLeastGain = 0.2;
constexpr double kShapeShare = 0.5;

// Whether a long defect found in one channel (found) is in the other one (samples) too, over
// frames [first, first + count). The same defect at another gain leaves the other channel's
// estimate missing the found channel's miss scaled: so the found miss must explain most of the
// other's, at a gain of kLeastGain or more. A defect of a shape of its own must stand out of its
// estimate by kOtherChannelExcess times what the same estimate misses of the music just before
// and just after it, the larger kept; those two estimated with the defect's frames taken as their
// own estimate, so that the defect does not spoil them.
// The RMS of samples [first, first + count) over that of the music beside them, the quieter side
// of as many samples kept; 1 where a side is missing or silent.
double Dip(const std::vector<double>& samples, size_t first, size_t count) {
    if (first < count || first + 2 * count > samples.size()) {
        return 1;
    }
    const auto energyOf = [&](size_t from) {
        return std::inner_product(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                  samples.begin() + static_cast<std::ptrdiff_t>(from + count),
                                  samples.begin() + static_cast<std::ptrdiff_t>(from), 0.0);
    };
    const double beside = std::min(energyOf(first - count), energyOf(first + count));
    return beside > 0 ? std::sqrt(energyOf(first) / beside) : 1;
}

// A drop-out found in one channel, where the music falls under kDroppedShare of itself, is in the
// other channel too where the music there falls under kAlsoDroppedShare of the music beside it,
// far more than music's own level changes over a few milliseconds, however unlike the two
// channels' music is.
constexpr double kDroppedShare = 0.3;
constexpr double kAlsoDroppedShare = 0.7;

bool LongStandsOut(std::vector<double> samples, const std::vector<double>& found, size_t first,
                   size_t count) {
    if (Dip(found, first, count) < kDroppedShare &&
        Dip(samples, first, count) < kAlsoDroppedShare) {
        return true;
    }
    const std::vector<double> miss = EstimateMiss(samples, first, count);
    const std::vector<double> shape = EstimateMiss(found, first, count);
    const double cross = std::inner_product(miss.begin(), miss.end(), shape.begin(), 0.0);
    const double shapeEnergy = Energy(shape);
    if (shapeEnergy > 0 && cross >= kLeastGain * shapeEnergy &&
        cross * cross / shapeEnergy > kShapeShare * Energy(miss)) {
        return true;
    }
    if (first < count || first + 2 * count > samples.size()) {
        return false;
    }
    detect::InterpolateLongGap(samples.data(), samples.size(), first, count, kJudgingModel);
    const double before = Energy(EstimateMiss(samples, first - count, count));
    const double after = Energy(EstimateMiss(samples, first + count, count));
    return Energy(miss) > kOtherChannelExcess * std::max(before, after);
}

}  // namespace

bool StandsOutIn(const int16_t* window, int64_t windowFirst, int64_t windowFrames,
                 const detect::Click& click, int channel) {
    const auto length = static_cast<size_t>(windowFrames);
    const auto first = static_cast<size_t>(click.firstFrame - windowFirst);
    const auto count = static_cast<size_t>(click.frames);
    if (click.kind == detect::Defect::Thump) {
        std::vector<float> samples(length);
        for (size_t i = 0; i < length; ++i) {
            samples[i] = window[2 * i + channel];
        }
        const detect::SampleView view{samples.data(), windowFirst, windowFirst,
                                      windowFirst + windowFrames};
        return detect::ThumpIn(view, click.firstFrame, click.frames);
    }
    std::vector<double> samples(length);
    for (size_t i = 0; i < length; ++i) {
        samples[i] = window[2 * i + channel];
    }
    if (click.frames >= detect::kLongGapFrom) {
        std::vector<double> found(length);
        for (size_t i = 0; i < length; ++i) {
            found[i] = window[2 * i + 1 - channel];
        }
        return LongStandsOut(std::move(samples), found, first, count);
    }
    std::vector<double> estimate = samples;
    const std::vector<double> spread = detect::InterpolateGapWithSpread(
        estimate.data(), length, first, count, detect::kFindingOrder);
    double excess = 0;
    double allowed = 0;
    for (size_t i = first; i < first + count; ++i) {
        excess += (samples[i] - estimate[i]) * (samples[i] - estimate[i]);
        allowed += spread[i - first] * spread[i - first];
    }
    return excess > kOtherChannelExcess * allowed;
}

std::vector<detect::Click> CompleteClickChannels(const platform::File& file, const AudioSpan& audio,
                                                 const std::vector<detect::Click>& clicks,
                                                 int jobs) {
    std::vector<detect::Click> completed(clicks.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // fetch_add gives every batch to one thread. With 40 clicks the starts are 0, 16 and 32,
        // the last batch holds 8, and a thread that draws 48 stops.
        for (size_t start = next.fetch_add(kClicksPerTake); start < clicks.size();
             start = next.fetch_add(kClicksPerTake)) {
            for (size_t i = start; i < std::min(clicks.size(), start + kClicksPerTake); ++i) {
                completed[i] = Completed(file, audio, clicks[i]);
            }
        }
    };
    // One thread per full batch, up to jobs: 100 clicks give 6, cut to 4 when jobs is 4, and 10
    // clicks give 0, raised to 1. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp does not allow.
    const size_t threads = std::clamp<size_t>(clicks.size() / kClicksPerTake, 1,
                                              static_cast<size_t>(std::max(jobs, 1)));
    RunOnThreads(threads, work);
    return completed;
}
