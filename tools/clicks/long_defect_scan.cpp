/*
 * Searches a recording for long defects in fixed chunks that threads claim from a shared counter.
 * Each chunk is read with a margin, split into its two channels and handed to every finder.
 * Findings wait in one slot per chunk and are joined in chunk order, so thread timing cannot
 * change the list.
 */
#include "tools/clicks/long_defect_scan.h"

#include <algorithm>
#include <atomic>

#include "detect/defect_merge.h"
#include "tools/clicks/interpolated_mending.h"
#include "tools/clicks/on_threads.h"

std::vector<detect::Click> FindInFrames(const Recording& recording,
                                        const std::vector<PositionalFinder>& finders, int64_t from,
                                        int64_t to) {
    int64_t reach = 0;
    for (const PositionalFinder& finder : finders) {
        reach = std::max(reach, finder.reach);
    }
    // One read serves all the finders, so it is widened by the largest reach, then cut at the
    // recording's ends.
    const FrameRange range{std::max<int64_t>(0, from - reach),
                           std::min(recording.frames, to + reach)};
    const AudioSpan audio{recording.dataOffset, recording.frames};
    const std::vector<int16_t> frames = ReadAudioFrames(recording.file, audio, range);
    const auto length = static_cast<size_t>(range.to - range.from);
    std::vector<float> samples(length);
    std::vector<detect::Click> found;
    for (int c = 0; c < 2; ++c) {
        for (size_t i = 0; i < length; ++i) {
            samples[i] = frames[2 * i + static_cast<size_t>(c)];
        }
        const detect::SampleView view{samples.data(), range.from, range.from, range.to};
        const auto channel = c == 0 ? detect::kLeft : detect::kRight;
        for (const PositionalFinder& finder : finders) {
            // The finders get from and to, not the widened range: a defect that starts in the
            // margin is the neighbouring chunk's to report.
            const std::vector<detect::Click> defects =
                detect::InChannel(finder.find(view, from, to), channel, finder.kind);
            found.insert(found.end(), defects.begin(), defects.end());
        }
    }
    return detect::MergeDefects(found);
}

std::vector<detect::Click> ScanLongDefects(const Recording& recording,
                                           const std::vector<PositionalFinder>& finders, int jobs) {
    // Rounds up: 150000 frames give 3 chunks, the last from 131072 to 150000; an empty recording
    // gives none.
    const int64_t chunks = (recording.frames + kChunkFrames - 1) / kChunkFrames;
    std::vector<std::vector<detect::Click>> found(static_cast<size_t>(chunks));
    std::atomic<int64_t> next{0};
    const auto work = [&] {
        for (int64_t chunk = next++; chunk < chunks; chunk = next++) {
            // Each chunk number is claimed once, so no two threads write the same slot and no lock
            // is needed.
            found[static_cast<size_t>(chunk)] =
                FindInFrames(recording, finders, chunk * kChunkFrames,
                             std::min(recording.frames, (chunk + 1) * kChunkFrames));
        }
    };
    RunOnThreads(static_cast<size_t>(std::clamp<int64_t>(chunks, 1, std::max(jobs, 1))), work);
    std::vector<detect::Click> all;
    for (const std::vector<detect::Click>& defects : found) {
        all.insert(all.end(), defects.begin(), defects.end());
    }
    // A defect of one chunk may meet one of the next in the other channel.
    return detect::MergeDefects(all);
}
