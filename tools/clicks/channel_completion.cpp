#include "tools/clicks/channel_completion.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "detect/ar_interpolation.h"
#include "detect/long_gap_interpolation.h"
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

// The model that judges a long defect's frames in the other channel: shorter than the mending's,
// since it only has to tell a defect from music, and runs three times a defect.
constexpr detect::LongGapModel kJudgingModel{256, 1024};

// The squared error of the long model's estimate of samples [first, first + count) from the rest.
double EstimateMiss(const std::vector<double>& samples, size_t first, size_t count) {
    std::vector<double> estimate = samples;
    detect::InterpolateLongGap(estimate.data(), estimate.size(), first, count, kJudgingModel);
    double miss = 0;
    for (size_t i = first; i < first + count; ++i) {
        miss += (samples[i] - estimate[i]) * (samples[i] - estimate[i]);
    }
    return miss;
}

// Whether a long defect's frames stand out of their estimate by kOtherChannelExcess times what
// the same estimate misses of the music just before them and just after them, the smaller kept.
// Those two are estimated with the defect's frames taken as their own estimate, so that a defect
// there does not spoil them.
bool LongStandsOut(std::vector<double> samples, size_t first, size_t count) {
    const double miss = EstimateMiss(samples, first, count);
    if (first < count || first + 2 * count > samples.size()) {
        return false;
    }
    detect::InterpolateLongGap(samples.data(), samples.size(), first, count, kJudgingModel);
    const double before = EstimateMiss(samples, first - count, count);
    const double after = EstimateMiss(samples, first + count, count);
    return miss > kOtherChannelExcess * std::min(before, after);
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
    if (click.frames >= detect::kLongGapFrom) {
        return LongStandsOut(std::move(samples), first, count);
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
        for (size_t start = next.fetch_add(kClicksPerTake); start < clicks.size();
             start = next.fetch_add(kClicksPerTake)) {
            for (size_t i = start; i < std::min(clicks.size(), start + kClicksPerTake); ++i) {
                completed[i] = Completed(file, audio, clicks[i]);
            }
        }
    };
    const size_t threads = std::clamp<size_t>(clicks.size() / kClicksPerTake, 1,
                                              static_cast<size_t>(std::max(jobs, 1)));
    RunOnThreads(threads, work);
    return completed;
}
