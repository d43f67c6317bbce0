#include "tools/clicks/parallel_mending.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "tools/clicks/on_threads.h"

namespace {

// A run whose windows span more frames than this (4 MiB of audio) is mended in the output
// itself rather than through a buffer of its own.
constexpr int64_t kMostBufferedRunFrames = int64_t{1} << 20;
// Runs handed out at a time for each thread: their mended frames are held until written.
constexpr size_t kRunsPerJob = 64;

bool Buffered(const MendRun& run) {
    return run.to - run.from <= kMostBufferedRunFrames;
}

// The run's clicks mended in a buffer of its windows read from source, each in list order from
// the buffer as the clicks before it have left it: the frames of each click in turn, as they
// stand once all are mended.
std::vector<int16_t> MendedFramesOf(const platform::File& source, const AudioSpan& audio,
                                    const std::vector<detect::Click>& clicks, const MendRun& run) {
    std::vector<int16_t> samples = ReadAudioFrames(source, audio, FrameRange{run.from, run.to});
    for (size_t i = run.first; i < run.first + run.count; ++i) {
        if (WithinAudio(clicks[i], audio.frames)) {
            const FrameRange window = InterpolationWindow(clicks, i, audio.frames);
            InterpolateClick(samples.data() + 2 * (window.from - run.from), window.from,
                             window.to - window.from, clicks, i, audio.frames);
        }
    }
    std::vector<int16_t> mended;
    for (size_t i = run.first; i < run.first + run.count; ++i) {
        const detect::Click& click = clicks[i];
        if (WithinAudio(click, audio.frames)) {
            const auto at = samples.begin() + 2 * (click.firstFrame - run.from);
            mended.insert(mended.end(), at, at + 2 * click.frames);
        }
    }
    return mended;
}

}  // namespace

std::vector<MendRun> MendRunsOf(const std::vector<detect::Click>& clicks, int64_t audioFrames) {
    // The least first frame read by the clicks from each on.
    std::vector<int64_t> readFromOn(clicks.size() + 1, std::numeric_limits<int64_t>::max());
    for (size_t i = clicks.size(); i-- > 0;) {
        readFromOn[i] = readFromOn[i + 1];
        if (WithinAudio(clicks[i], audioFrames)) {
            readFromOn[i] =
                std::min(readFromOn[i], InterpolationWindow(clicks, i, audioFrames).from);
        }
    }
    std::vector<MendRun> runs;
    int64_t writtenTo = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < clicks.size(); ++i) {
        const detect::Click& click = clicks[i];
        if (!WithinAudio(click, audioFrames)) {
            if (!runs.empty()) {
                ++runs.back().count;
            }
            continue;
        }
        const FrameRange window = InterpolationWindow(clicks, i, audioFrames);
        if (runs.empty() || writtenTo <= readFromOn[i]) {
            runs.push_back(MendRun{i, 1, window.from, window.to});
        } else {
            MendRun& run = runs.back();
            ++run.count;
            run.from = std::min(run.from, window.from);
            run.to = std::max(run.to, window.to);
        }
        writtenTo = std::max(writtenTo, click.firstFrame + click.frames);
    }
    return runs;
}

void InterpolateClicksInParallel(const platform::File& source, platform::File& target,
                                 const AudioSpan& audio, const std::vector<detect::Click>& clicks,
                                 int jobs) {
    const std::vector<MendRun> runs = MendRunsOf(clicks, audio.frames);
    const size_t threads = static_cast<size_t>(std::max(jobs, 1));
    const size_t batch = kRunsPerJob * threads;
    std::vector<std::vector<int16_t>> mended(batch);
    for (size_t start = 0; start < runs.size(); start += batch) {
        const size_t end = std::min(runs.size(), start + batch);
        std::atomic<size_t> next{start};
        const auto work = [&] {
            // One fetch-add claims a run: a load and a store apart would let two threads take one.
            for (size_t r = next.fetch_add(1); r < end; r = next.fetch_add(1)) {
                mended[r - start] = Buffered(runs[r])
                                        ? MendedFramesOf(source, audio, clicks, runs[r])
                                        : std::vector<int16_t>{};
            }
        };
        RunOnThreads(std::min(threads, end - start), work);
        for (size_t r = start; r < end; ++r) {
            const MendRun& run = runs[r];
            const auto first = clicks.begin() + static_cast<std::ptrdiff_t>(run.first);
            if (!Buffered(run)) {
                InterpolateClicksInFile(target, audio,
                                        std::vector<detect::Click>(
                                            first, first + static_cast<std::ptrdiff_t>(run.count)));
                continue;
            }
            const int16_t* samples = mended[r - start].data();
            for (auto click = first; click != first + static_cast<std::ptrdiff_t>(run.count);
                 ++click) {
                if (WithinAudio(*click, audio.frames)) {
                    WriteAudioFrames(target, audio, click->firstFrame, samples, click->frames);
                    samples += 2 * click->frames;
                }
            }
            mended[r - start] = {};
        }
    }
}
