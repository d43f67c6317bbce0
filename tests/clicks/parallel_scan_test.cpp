// The scan over segments on several threads finds exactly what one pass finds, with clicks put
// across the seams, just after them and where one segment's finder is still busy past a seam.

#include "tools/clicks/parallel_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

std::string Describe(const std::vector<detect::Click>& clicks) {
    std::string text;
    for (const detect::Click& c : clicks) {
        char line[96];
        std::snprintf(line, sizeof line, "  frame %lld frames %d channels %d strength %.2f\n",
                      static_cast<long long>(c.firstFrame), c.frames, c.channels, c.strength);
        text += line;
    }
    return text;
}

TEST(ParallelScan, FindsTheSameClicksAsOnePassWhateverTheJobs) {
    std::vector<int16_t> frames = MakeMaterial(Material::Speech, 7, 19);
    ClickPlan plan;
    plan.count = 20;
    InsertClicks(frames, plan, 23);
    // Segments of two reads: a seam every 32768 frames.
    constexpr int64_t kSegment = 2 * kReadFrames;
    const struct {
        int64_t frame;
        int channels;
        int32_t length;
        ClickShape shape;
    } atSeams[] = {
        {kSegment - 5, 3, 20, ClickShape::Burst},         // across the first seam
        {2 * kSegment + 3, 1, 1, ClickShape::Burst},      // just after a seam
        {3 * kSegment - 300, 2, 60, ClickShape::Burst},   // a long one ending near a seam
        {3 * kSegment + 150, 2, 12, ClickShape::Burst},   // and another soon after it
        {4 * kSegment - 60, 1, 120, ClickShape::Spike},   // one of 3 ms across a seam
        {5 * kSegment + 4096, 1, 40, ClickShape::Burst},  // at a frame where the finders could meet
        {6 * kSegment - 70, 3, 66, ClickShape::Burst},    // into the seam
    };
    for (const auto& c : atSeams) {
        AddClick(frames, c.frame, c.channels, c.shape, c.length, 12000, c.frame);
    }
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    TempFolder folder;
    const std::string path = folder.File("long take.wav");
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
    Refusal refusal{};
    const std::optional<Recording> recording = OpenRecording(path, refusal);
    ASSERT_TRUE(recording);

    const std::string once = Describe(ScanClicks(*recording, 5));
    EXPECT_GE(std::count(once.begin(), once.end(), '\n'), 25) << once;
    EXPECT_NE(once.find("frame " + std::to_string(4 * kSegment - 60) + " frames "),
              std::string::npos)
        << once;
    for (const int jobs : {1, 3, 8}) {
        const ParallelScan scan = ScanClicksInParallel(*recording, 5, jobs, kSegment);
        EXPECT_FALSE(scan.inOnePass) << "the finders meet after every seam";
        EXPECT_EQ(Describe(scan.clicks), once) << jobs << " jobs";
    }
}

TEST(ParallelScan, SegmentsAreWholeReadsTwoAJobAndNoShorterThan32Reads) {
    EXPECT_EQ(SegmentFramesFor(60 * 44100, 8), 32 * kReadFrames);
    EXPECT_EQ(SegmentFramesFor(3600 * 44100, 15), 323 * kReadFrames);
    EXPECT_EQ(SegmentFramesFor(3600 * 44100, 1), 4845 * kReadFrames);
}

}  // namespace
