// --repair: the copy is the input with each listed click interpolated, or with --crossfade its
// window mended by the repair's own crossfade, in the click's channels, in list order; every other
// byte, header and chunks included, is the input's; the input is never written, and the output is
// replaced whole, or written in place where others share it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "repair/crossfade.h"
#include "support/another_user.h"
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
        clean_ = frames;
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
        dataOffset_ = static_cast<int64_t>(input_.size()) - 8 - 64 - 4 * (frames.size() / 2);
        WriteFileBytes(in_, input_);
    }

    // Which bytes the rows' spans cover in the channels each row names.
    std::vector<bool> Spans(const std::vector<ClickRow>& rows) const {
        std::vector<bool> mended(input_.size(), false);
        for (const ClickRow& row : rows) {
            for (int64_t at = row.offset; at < row.offset + 4 * row.frames; ++at) {
                const bool left = (at - row.offset) % 4 < 2;
                mended[at] = mended[at] || (left ? row.channel != "R" : row.channel != "L");
            }
        }
        return mended;
    }

    int16_t Sample(const Bytes& file, int64_t frame, int channel) const {
        const size_t at = static_cast<size_t>(dataOffset_ + 4 * frame + 2 * channel);
        return static_cast<int16_t>(file[at] | file[at + 1] << 8);
    }

    TempFolder folder_;
    std::string in_ = folder_.File("scratched.wav");
    std::string out_ = folder_.File("mended.wav");
    Bytes input_;
    int64_t dataOffset_ = 0;
    std::vector<int16_t> clean_;
    std::vector<InsertedClick> inserted_;
};

TEST_F(RepairTest, InterpolatedClicksComeCloseToTheCleanSignalAndNothingElseMoves) {
    const Finished run = RunClicks({"--csv", "--repair", out_, in_});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ClickRow> rows = ClickRows(run.out);
    ASSERT_GE(rows.size(), inserted_.size());
    const Bytes output = ReadFileBytes(out_);
    EXPECT_EQ(ReadFileBytes(in_), input_) << "the input is never written";
    ASSERT_EQ(output.size(), input_.size());
    const std::vector<bool> mended = Spans(rows);
    for (size_t i = 0; i < input_.size(); ++i) {
        if (!mended[i]) {
            ASSERT_EQ(output[i], input_[i]) << "byte " << i << " lies outside every span";
        }
    }
    // Against the clean signal over the inserted clicks' spans, the error is 20 dB lower in the
    // copy than in the input, and each click's own at least 15 dB lower.
    ASSERT_GE(inserted_.size(), 3u);
    double wasTotal = 0;
    double isTotal = 0;
    for (const InsertedClick& c : inserted_) {
        double was = 0;
        double is = 0;
        for (int64_t f = c.frame; f < c.frame + c.frames; ++f) {
            for (int ch = 0; ch < 2; ++ch) {
                const double truth = clean_[2 * f + ch];
                was += std::pow(Sample(input_, f, ch) - truth, 2);
                is += std::pow(Sample(output, f, ch) - truth, 2);
            }
        }
        EXPECT_LE(is, was * std::pow(10, -1.5)) << "the click at frame " << c.frame;
        wasTotal += was;
        isTotal += is;
    }
    EXPECT_LE(isTotal, wasTotal / 100);
}

TEST_F(RepairTest, WithCrossfadeTheCopyIsTheInputWithEachWindowCrossfadedAsTheRepairDoesIt) {
    const Finished run = RunClicks({"--csv", "--crossfade", "--repair", out_, in_});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ClickRow> rows = ClickRows(run.out);
    ASSERT_GE(rows.size(), inserted_.size());
    const Bytes output = ReadFileBytes(out_);
    EXPECT_EQ(ReadFileBytes(in_), input_) << "the input is never written";
    ASSERT_EQ(output.size(), input_.size());
    EXPECT_TRUE(output == Mended(input_, rows)) << "each window as the repair would mend it";

    // Outside the middle thirds of the windows, in the channels mended, not a byte has moved.
    const std::vector<bool> mended = Spans(rows);
    size_t changed = 0;
    for (size_t i = 0; i < input_.size(); ++i) {
        if (!mended[i]) {
            ASSERT_EQ(output[i], input_[i]) << "byte " << i << " lies outside every window";
        }
        changed += output[i] != input_[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 100u);
}

// Who else has the output, and so how it takes the mended copy: in place, the same file under all
// its names and with its owner, or replaced by a rename, as the dialog's save does it.
struct OutputSharing {
    const char* name;
    // Shares out, whose second name is beside it; false when that cannot be had here.
    bool (*share)(const std::string& out, const std::string& second);
    bool inPlace;
};

const OutputSharing kOutputSharings[] = {
    {"the user's alone", [](const std::string&, const std::string&) { return true; }, false},
    {"with a second name",
     [](const std::string& out, const std::string& second) {
         fs::create_hard_link(out, second);
         return true;
     },
     true},
    {"of another owner",
     [](const std::string& out, const std::string&) { return GiveToAnotherUser(out); }, true},
};

// No hidden file of the copy's is left in folder.
void ExpectNothingLeftIn(const std::string& folder, const std::string& what) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().rfind(".tavrin", 0), std::string::npos)
            << what << ": no temporary file is left: " << entry.path();
    }
}

TEST_F(RepairTest, AnOutputSharedWithOthersIsWrittenInPlaceAndOneOfTheUsersAloneIsReplaced) {
    for (const OutputSharing& sharing : kOutputSharings) {
        TempFolder folder;
        const std::string out = folder.File("mended.wav");
        const std::string second = folder.File("second name.wav");
        // Longer than the copy, so that what lies beyond it has to go.
        WriteFileBytes(out, Bytes(input_.size() + 5000, 7));
        if (!sharing.share(out, second)) {
            std::cout << "skipped an output " << sharing.name << ": not to be had here\n";
            continue;
        }
        const platform::FileStatus before = *platform::StatusOf(out);
        const Finished run = RunClicks({"--csv", "--crossfade", "--repair", out, in_});
        ASSERT_EQ(run.status, 0) << sharing.name << ": " << run.err;
        const Bytes mended = Mended(input_, ClickRows(run.out));
        EXPECT_TRUE(ReadFileBytes(out) == mended) << sharing.name;
        const platform::FileStatus after = *platform::StatusOf(out);
        EXPECT_EQ(after.inode == before.inode, sharing.inPlace) << sharing.name;
        EXPECT_EQ(after.owner, before.owner) << sharing.name;
        if (fs::exists(second)) {
            EXPECT_TRUE(ReadFileBytes(second) == mended) << sharing.name << ": every name";
        }
        ExpectNothingLeftIn(folder.Path(), sharing.name);
    }
}

TEST_F(RepairTest, AnInputThatAnotherProgramHoldsLockedIsStillOnlyRead) {
    // Another tavrin-clicks --repair of the same input, or a writer's lock: reading goes on.
    const int held = ::open(in_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Finished run = RunClicks({"--repair", out_, in_});
    ::close(held);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(in_), input_);
    EXPECT_EQ(ReadFileBytes(out_).size(), input_.size());
}

TEST_F(RepairTest, AnOutputThatCannotBeWrittenLeavesNothingAndStatus1) {
    const Finished run = RunClicks({"--repair", folder_.File("no folder/mended.wav"), in_});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no folder/mended.wav"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(in_), input_);
}

TEST_F(RepairTest, AListThatCannotBeWrittenLeavesTheOutputAsItWas) {
    // The copy is made while the clicks are found; without its list it must not take the name,
    // nor, written in place, have a byte written.
    for (const OutputSharing& sharing : kOutputSharings) {
        TempFolder folder;
        const std::string out = folder.File("mended.wav");
        const Bytes old(1000, 7);
        WriteFileBytes(out, old);
        if (!sharing.share(out, folder.File("second name.wav"))) {
            continue;
        }
        Command command{{TAVRIN_CLICKS_EXECUTABLE, "--repair", out, in_}};
        command.OutputTo(Stream::File, "/dev/full");
        const Finished run = RunToEnd(command);
        EXPECT_EQ(run.status, 1) << sharing.name;
        EXPECT_NE(run.err.find("the list could not be written"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(out), old) << sharing.name;
        ExpectNothingLeftIn(folder.Path(), sharing.name);
    }
}

}  // namespace
