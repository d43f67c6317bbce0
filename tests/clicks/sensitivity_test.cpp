// The knob of tavrin-clicks as the program takes it: --sensitivity 1 and 10 are both accepted,
// and a faint click that 1 leaves out is listed at 10.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/click_csv.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"

namespace {

constexpr int64_t kClickFrame = 50000;
// The first audio byte of a file that WaveBytes builds without other chunks.
constexpr int64_t kDataOffset = 44;

// The listed clicks that start within two frames of the inserted one.
int RowsAtTheClick(const std::string& csv) {
    int rows = 0;
    for (const ClickRow& row : ClickRows(csv)) {
        const int64_t frame = (row.offset - kDataOffset) / 4;
        rows += frame >= kClickFrame - 2 && frame <= kClickFrame + 2 ? 1 : 0;
    }
    return rows;
}

Bytes WaveOf(const std::vector<int16_t>& frames) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    return WaveBytes(StereoFrames(left, right));
}

TEST(SensitivityTest, AFaintClickIsMissedAtOneAndListedAtTen) {
    // A click 15 dB above noise: under the default thresholds, within reach of the most
    // sensitive ones.
    std::vector<int16_t> frames = MakeMaterial(Material::Noise, 2, 4);
    AddClick(frames, kClickFrame, 1, ClickShape::Step, 10,
             Amplitude(LocalLevelDbfs(frames, kClickFrame, 0) + 15), 3);
    TempFolder folder;
    const std::string path = folder.File("faint.wav");
    WriteFileBytes(path, WaveOf(frames));

    const Finished least = RunClicks({"--sensitivity", "1", "--csv", path});
    ASSERT_EQ(least.status, 0) << least.err;
    EXPECT_EQ(RowsAtTheClick(least.out), 0) << least.out;

    const Finished most = RunClicks({"--csv", path, "--sensitivity", "10"});
    ASSERT_EQ(most.status, 0) << most.err;
    EXPECT_EQ(RowsAtTheClick(most.out), 1) << most.out;
}

}  // namespace
