#pragma once
// The clicks of a recording found by several threads at once, each over a segment of it, with
// the same findings as one pass over the whole.

#include <cstdint>
#include <vector>

#include "detect/click.h"
#include "tools/clicks/recording.h"
#include "tools/clicks/scan.h"

// The segments of 2 x jobs to a recording, each a whole number of reads and no shorter than
// 32 reads (12 s): enough segments that a thread which is slowed by others takes fewer of them.
int64_t SegmentFramesFor(int64_t frames, int jobs);

// The clicks of the recording, as ScanClicks finds them, found by jobs threads over segments of
// segmentFrames (a multiple of kReadFrames) each. Each segment's finder starts a read before the
// segment and runs on for four reads after it; at each seam the two finders' findings are joined
// at the first frame after the seam where both are idle (ClickFinder::Idle), where each has
// found, and will find, what one pass over the whole finds. Should a seam have no such frame,
// the recording is scanned in one pass (ScanClicks). Each thread reads through its own fixed
// buffer; progress is told from the calling thread.
struct ParallelScan {
    std::vector<detect::Click> clicks;
    bool inOnePass;  // a seam had no frame where both finders were idle
};
ParallelScan ScanClicksInParallel(const Recording& recording, double sensitivity, int jobs,
                                  int64_t segmentFrames, const ScanProgress& progress = nullptr);
