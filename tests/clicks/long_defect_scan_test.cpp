// The scan for longer defects over chunks on several threads: each finder reads as far as its
// reach past a chunk's edges, a defect in both channels is one, and the list is the same for any
// number of jobs and the same as one look over the whole recording.

#include "tools/clicks/long_defect_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

constexpr int64_t kAhead = 300;

// Finds a sample above 20000 whose sample kAhead later is also above it: a finding that needs
// the samples past the chunk's end.
std::vector<detect::ChannelClick> PairsAhead(const detect::SampleView& view, int64_t from,
                                             int64_t to) {
    std::vector<detect::ChannelClick> found;
    for (int64_t n = std::max(from, view.begin); n < to && n + kAhead < view.end; ++n) {
        if (view.x[n - view.origin] > 20000 && view.x[n + kAhead - view.origin] > 20000) {
            found.push_back({n, static_cast<int32_t>(kAhead + 1), 30});
        }
    }
    return found;
}

std::string Describe(const std::vector<detect::Click>& defects) {
    std::string text;
    for (const detect::Click& d : defects) {
        text += std::to_string(d.firstFrame) + "+" + std::to_string(d.frames) + " ch" +
                std::to_string(d.channels) + " kind" + std::to_string(static_cast<int>(d.kind)) +
                "\n";
    }
    return text;
}

TEST(LongDefectScan, FindsAcrossChunkEdgesTheSameForAnyJobs) {
    const int64_t frames = 5 * kChunkFrames + 1234;
    std::vector<int16_t> left(static_cast<size_t>(frames), 0);
    std::vector<int16_t> right(static_cast<size_t>(frames), 0);
    const auto mark = [](std::vector<int16_t>& channel, int64_t at) {
        channel[static_cast<size_t>(at)] = 30000;
        channel[static_cast<size_t>(at + kAhead)] = 30000;
    };
    mark(left, 1000);
    mark(left, kChunkFrames - 100);     // its pair in the next chunk
    mark(right, kChunkFrames + 10);     // and in the other channel, from the next chunk
    mark(right, 3 * kChunkFrames - 1);  // the last frame of a chunk
    mark(left, 4 * kChunkFrames);       // the first of one
    mark(left, frames - kAhead - 1);    // at the end of the audio
    TempFolder folder;
    const std::string path = folder.File("take.wav");
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
    Refusal refusal{};
    const std::optional<Recording> recording = OpenRecording(path, refusal);
    ASSERT_TRUE(recording);

    const std::vector<PositionalFinder> finders{{detect::Defect::Thump, kAhead, PairsAhead}};
    const std::string whole = Describe(FindInFrames(*recording, finders, 0, frames));
    EXPECT_EQ(whole, "1000+301 ch1 kind1\n" + std::to_string(kChunkFrames - 100) +
                         "+411 ch3 kind1\n" + std::to_string(3 * kChunkFrames - 1) +
                         "+301 ch2 kind1\n" + std::to_string(4 * kChunkFrames) +
                         "+301 ch1 kind1\n" + std::to_string(frames - kAhead - 1) +
                         "+301 ch1 kind1\n");
    for (const int jobs : {1, 3, 8}) {
        EXPECT_EQ(Describe(ScanLongDefects(*recording, finders, jobs)), whole) << jobs << " jobs";
    }
}

}  // namespace
