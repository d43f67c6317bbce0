// --repair: the copy is the input with each listed click's window mended by the repair's own
// crossfade, in the click's channels, in list order; every other byte, header and chunks
// included, is the input's; the input is never written, and the output is replaced whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "repair/crossfade.h"
#include "support/click_csv.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// The file after the dialog's crossfade of each row's window in turn: the three thirds read
// from the file as the rows before left it, bytes past its ends as silence, the middle third
// crossfaded in the row's channels and written back.
Bytes Mended(Bytes file, const std::vector<ClickRow>& rows) {
    for (const ClickRow& row : rows) {
        const int64_t third = 4 * row.frames;
        Bytes window(3 * third, 0);
        for (int64_t i = 0; i < 3 * third; ++i) {
            const int64_t at = row.offset - third + i;
            if (at >= 0 && at < static_cast<int64_t>(file.size())) {
                window[i] = file[at];
            }
        }
        if (row.channel != "R") {
            CrossfadeMiddleThird(window.data(), static_cast<int32_t>(third), 0);
        }
        if (row.channel != "L") {
            CrossfadeMiddleThird(window.data(), static_cast<int32_t>(third), 1);
        }
        std::copy(window.begin() + third, window.begin() + 2 * third, file.begin() + row.offset);
    }
    return file;
}

class RepairTest : public testing::Test {
  protected:
    void SetUp() override {
        std::vector<int16_t> frames = MakeMaterial(Material::Piano, 3, 6);
        ClickPlan plan;
        plan.count = 8;
        inserted_ = InsertClicks(frames, plan, 77);
        // Two clicks close together, so that one window reaches into the other's.
        AddClick(frames, 100000, 3, ClickShape::Burst, 20, 9000, 1);
        AddClick(frames, 100050, 1, ClickShape::Step, 12, 9000, 2);
        std::vector<int16_t> left;
        std::vector<int16_t> right;
        for (size_t i = 0; i < frames.size(); i += 2) {
            left.push_back(frames[i]);
            right.push_back(frames[i + 1]);
        }
        input_ = WaveBytes(StereoFrames(left, right), {}, {Chunk{"LIST", PatternBytes(30, 4)}},
                           {Chunk{"cue ", PatternBytes(64, 5)}});
        WriteFileBytes(in_, input_);
    }

    TempFolder folder_;
    std::string in_ = folder_.File("scratched.wav");
    std::string out_ = folder_.File("mended.wav");
    Bytes input_;
    std::vector<InsertedClick> inserted_;
};

TEST_F(RepairTest, TheCopyIsTheInputWithEachWindowCrossfadedAsTheRepairDoesIt) {
    const Finished run = RunClicks({"--csv", "--repair", out_, in_});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ClickRow> rows = ClickRows(run.out);
    ASSERT_GE(rows.size(), inserted_.size());
    const Bytes output = ReadFileBytes(out_);
    EXPECT_EQ(ReadFileBytes(in_), input_) << "the input is never written";
    ASSERT_EQ(output.size(), input_.size());
    EXPECT_TRUE(output == Mended(input_, rows)) << "each window as the repair would mend it";

    // Outside the middle thirds of the windows, in the channels mended, not a byte has moved.
    std::vector<bool> mended(input_.size(), false);
    for (const ClickRow& row : rows) {
        for (int64_t at = row.offset; at < row.offset + 4 * row.frames; ++at) {
            const bool left = (at - row.offset) % 4 < 2;
            mended[at] = mended[at] || (left ? row.channel != "R" : row.channel != "L");
        }
    }
    size_t changed = 0;
    for (size_t i = 0; i < input_.size(); ++i) {
        if (!mended[i]) {
            ASSERT_EQ(output[i], input_[i]) << "byte " << i << " lies outside every window";
        }
        changed += output[i] != input_[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 100u);
}

TEST_F(RepairTest, AnExistingOutputIsReplacedWholeNotWrittenThrough) {
    // Another name of the old output keeps the old bytes: the copy took the name by a rename.
    const Bytes old(1000, 7);
    WriteFileBytes(out_, old);
    fs::create_hard_link(out_, folder_.File("old name.wav"));
    const Finished run = RunClicks({"--repair", out_, in_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder_.File("old name.wav")), old);
    EXPECT_EQ(ReadFileBytes(out_).size(), input_.size());
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".tavrin", 0), std::string::npos)
            << "no temporary file is left: " << entry.path();
    }
}

TEST_F(RepairTest, AnOutputThatCannotBeWrittenLeavesNothingAndStatus1) {
    const Finished run = RunClicks({"--repair", folder_.File("no folder/mended.wav"), in_});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no folder/mended.wav"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(in_), input_);
}

}  // namespace
