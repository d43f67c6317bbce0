#pragma once
// The mending of clicks by interpolation, shared among threads, with the same bytes as one
// thread mending them in list order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect/click.h"
#include "platform/file.h"
#include "tools/clicks/interpolated_mending.h"

// A stretch of the click list that can be mended apart from the rest: no click after it reads a
// frame that a click of it writes, nor a click of it a frame that a click before it writes.
struct MendRun {
    size_t first;  // the index of its first click in the list
    size_t count;  // its clicks
    int64_t from;  // the frames its clicks' windows read, [from, to)
    int64_t to;
};

// The clicks within the audio, in runs, list order kept; clicks that reach past the audio are
// left out, as InterpolateClicksInFile leaves them.
std::vector<MendRun> MendRunsOf(const std::vector<detect::Click>& clicks, int64_t audioFrames);

// Mends the clicks as InterpolateClicksInFile mends them in target when target holds a copy of
// source's bytes, and writes the same bytes: each run's clicks interpolated on one of jobs
// threads, in list order, from source's bytes (only read, by position); the mended frames
// written into target by the calling thread in list order, a batch of runs at a time so that
// memory stays small however many clicks. A run longer than a buffer is worth is mended in
// target itself, in its turn. Throws FileError on a failed read or write.
void InterpolateClicksInParallel(const platform::File& source, platform::File& target,
                                 const AudioSpan& audio, const std::vector<detect::Click>& clicks,
                                 int jobs);
