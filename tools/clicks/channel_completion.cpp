/*
 * Widens a click found in one channel to both when the other channel also departs from its own
 * interpolation over the same frames. CompleteClickChannels deals the clicks out in batches to
 * threads; for each click, Completed reads the window around it and StandsOutIn judges the other
 * channel. The threads share an atomic counter and write to separate slots of a list sized
 * beforehand, so the order of the clicks is kept without a lock.
 */
#include "tools/clicks/channel_completion.h"

#include <algorithm>
#include <atomic>

#include "detect/ar_interpolation.h"
#include "tools/clicks/on_threads.h"

namespace {

// Clicks handed to a thread at a time.
constexpr size_t kClicksPerTake = 16;

detect::Click Completed(const platform::File& file, const AudioSpan& audio,
                        const detect::Click& click) {
    if (click.channels == detect::kBoth || !WithinAudio(click, audio.frames)) {
        return click;
    }
    const int other = click.channels == detect::kLeft ? 1 : 0;
    const FrameRange window = InterpolationWindow(click, audio.frames);
    const std::vector<int16_t> samples = ReadAudioFrames(file, audio, window);
    detect::Click completed = click;
    if (StandsOutIn(samples.data(), window.from, window.to - window.from, click, other)) {
        completed.channels = detect::kBoth;
    }
    return completed;
}

}  // namespace

bool StandsOutIn(const int16_t* window, int64_t windowFirst, int64_t windowFrames,
                 const detect::Click& click, int channel) {
    const auto length = static_cast<size_t>(windowFrames);
    const auto first = static_cast<size_t>(click.firstFrame - windowFirst);
    const auto count = static_cast<size_t>(click.frames);
    std::vector<double> samples(length);
    for (size_t i = 0; i < length; ++i) {
        samples[i] = window[2 * i + channel];
    }
    // The interpolation overwrites the gap in this copy, while samples keeps what was recorded for
    // the comparison below.
    std::vector<double> estimate = samples;
    const std::vector<double> spread = detect::InterpolateGapWithSpread(
        estimate.data(), length, first, count, detect::kFindingOrder);
    double excess = 0;
    double allowed = 0;
    for (size_t i = first; i < first + count; ++i) {
        excess += (samples[i] - estimate[i]) * (samples[i] - estimate[i]);
        allowed += spread[i - first] * spread[i - first];
    }
    // Both sums are energies over the same frames: with 50 allowed, the excess has to be above
    // 500. The comparison is strict, so a channel where both are zero does not stand out.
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
