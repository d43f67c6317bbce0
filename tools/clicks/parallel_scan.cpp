/*
 * Scans overlapping segments of a recording on several threads and joins their clicks into one
 * list. The threads take segment numbers from a shared counter and each scan fills its own slot,
 * while the calling thread waits and tells progress. Once all have ended, the seams are walked in
 * order: each gets a cut near a frame where both neighbours were idle, and each segment gives only
 * the clicks between its two cuts.
 */
#include "tools/clicks/parallel_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <limits>
#include <mutex>
#include <optional>

#include "detect/click_finder.h"

namespace {

constexpr int64_t kLeadFrames = kReadFrames;
constexpr int64_t kOverrunFrames = 4 * kReadFrames;
constexpr int64_t kLeastSegmentReads = 32;
static_assert(kLeadFrames >= detect::kWarmFrames, "a segment's finder is warm at its start");

// The first frame from the given one on at which both scans were idle.
std::optional<int64_t> MeetingPoint(const FramesScan& before, const FramesScan& after,
                                    int64_t from) {
    for (const int64_t frame : after.idle) {
        // The binary search needs the idle frames in ascending order, and the same order makes the
        // first match the earliest.
        if (frame >= from && std::binary_search(before.idle.begin(), before.idle.end(), frame)) {
            return frame;
        }
    }
    return std::nullopt;
}

}  // namespace

// With 4 jobs there are 8 segments: 1,000 reads give 125 reads each, while 100 reads give 13,
// which is raised to 32 and so leaves only 4 segments.
int64_t SegmentFramesFor(int64_t frames, int jobs) {
    const int64_t segments = 2 * std::max(jobs, 1);
    const int64_t reads = (frames + segments * kReadFrames - 1) / (segments * kReadFrames);
    return std::max(reads, kLeastSegmentReads) * kReadFrames;
}

ParallelScan ScanClicksInParallel(const Recording& recording, double sensitivity, int jobs,
                                  int64_t segmentFrames, const ScanProgress& progress) {
    const int64_t total = recording.frames;
    // An empty recording still gets one segment, so the joining below has a scan to take.
    const int64_t segments = std::max<int64_t>(1, (total + segmentFrames - 1) / segmentFrames);
    std::vector<FramesScan> scans(static_cast<size_t>(segments));
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> framesDone{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        for (int64_t s = next++; s < segments && !failed; s = next++) {
            try {
                // The segment length and the lead are whole reads, so every segment starts on the
                // same grid and idle frames of neighbours can be equal.
                const int64_t from = std::max<int64_t>(0, s * segmentFrames - kLeadFrames);
                const int64_t to = std::min(total, (s + 1) * segmentFrames + kOverrunFrames);
                scans[static_cast<size_t>(s)] =
                    ScanFrames(recording, sensitivity, from, to,
                               [&](int64_t frames) { framesDone += frames; });
            } catch (...) {
                // The exception is kept for the calling thread, and the flag stops the other
                // threads from taking a further segment; a scan already begun runs to its end.
                const std::lock_guard<std::mutex> hold(failureLock);
                failure = std::current_exception();
                failed = true;
            }
        }
    };
    const int threads = static_cast<int>(std::min<int64_t>(std::max(jobs, 1), segments));
    std::vector<std::future<void>> running;
    for (int t = 0; t < threads; ++t) {
        running.push_back(std::async(std::launch::async, work));
    }
    // The segments overlap, so the frames scanned come to a little more than the recording.
    for (std::future<void>& job : running) {
        // The wait ends every 100 ms so that progress is told from this thread while the scans
        // run.
        while (job.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            if (progress) {
                progress(std::min(framesDone.load(), total), total);
            }
        }
        job.get();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (progress) {
        progress(total, total);
    }

    std::vector<detect::Click> clicks;
    int64_t cut = std::numeric_limits<int64_t>::min();
    // Each meeting after the one before, should a segment be shorter than its overrun.
    int64_t met = std::numeric_limits<int64_t>::min();
    for (int64_t s = 0; s < segments; ++s) {
        int64_t nextCut = std::numeric_limits<int64_t>::max();
        if (s + 1 < segments) {
            const std::optional<int64_t> meeting =
                MeetingPoint(scans[static_cast<size_t>(s)], scans[static_cast<size_t>(s + 1)],
                             std::max((s + 1) * segmentFrames, met + 1));
            // Without a meeting point the segments' findings are dropped and the whole recording
            // is scanned again on this thread.
            if (!meeting) {
                return ParallelScan{ScanClicks(recording, sensitivity), true};
            }
            met = *meeting;
            // The cut lies before the meeting frame by a fixed distance, so cuts rise from seam to
            // seam as the meetings do.
            nextCut = met - (detect::kIdleFrames - detect::kIdleMargin);
        }
        for (const detect::Click& click : scans[static_cast<size_t>(s)].clicks) {
            // The range is half-open: a click that starts exactly at a cut is taken from the later
            // segment only, so the overlap does not list it twice.
            if (click.firstFrame >= cut && click.firstFrame < nextCut) {
                clicks.push_back(click);
            }
        }
        cut = nextCut;
    }
    return ParallelScan{clicks, false};
}
