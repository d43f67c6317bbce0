#pragma once
// The defects longer than a click (scratches, drop-outs, crackle, thumps) of a recording, found
// by finders that decide by position alone, over chunks of it on several threads.

#include <cstdint>
#include <functional>
#include <vector>

#include "detect/candidate.h"
#include "detect/channel_click_finder.h"
#include "detect/click.h"
#include "tools/clicks/recording.h"

// A finder of one kind of defect in one channel: the defects whose first sample lies in
// [from, to), reading the view no further than reach samples either side of them.
struct PositionalFinder {
    detect::Defect kind;
    int64_t reach;
    std::function<std::vector<detect::ChannelClick>(const detect::SampleView& view, int64_t from,
                                                    int64_t to)>
        find;
};

// The frames of a chunk: the recording is cut on this grid from its first frame.
constexpr int64_t kChunkFrames = int64_t{1} << 16;

// The defects of every finder in each channel of frames [from, to) of the recording, read by
// position, in time order; a defect of one kind found in both channels over frames that meet is
// one defect in both.
std::vector<detect::Click> FindInFrames(const Recording& recording,
                                        const std::vector<PositionalFinder>& finders, int64_t from,
                                        int64_t to);

// The same over the whole recording, a chunk at a time on jobs threads: the same list for any
// jobs, since each finding depends only on its position.
std::vector<detect::Click> ScanLongDefects(const Recording& recording,
                                           const std::vector<PositionalFinder>& finders, int jobs);
