// --from: a label track that --labels wrote, reviewed as a person does in an editor (rows
// deleted, a span widened, a click added without a channel), is mended exactly: the copy is the
// input with those spans mended as the mending mends them, and nothing else; a track that cannot
// be read is refused with its line, and nothing is written.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "detect/click_finder.h"
#include "platform/file.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"
#include "tools/clicks/defect_scan.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDataOffset = 44;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A time of the track: the seconds of a frame, to the microsecond, as an editor writes them.
std::string TrackTime(int64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", frame / 44100.0);
    return text;
}

class ReviewedLabelsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::vector<int16_t> frames = MakeMaterial(Material::Chords, 4, 14);
        // Clicks of every shape in one channel or both, 0.45 s apart.
        const ClickShape shapes[] = {ClickShape::Step, ClickShape::Burst, ClickShape::Spike,
                                     ClickShape::Ring};
        for (int i = 0; i < 7; ++i) {
            const int64_t at = 20000 + 20000 * i;
            const int channels = 1 + i % 3;
            AddClick(frames, at, channels, shapes[i % 4], 5 + 7 * i,
                     Amplitude(LocalLevelDbfs(frames, at, channels == 2) + 25), 9 + i);
        }
        std::vector<int16_t> left;
        std::vector<int16_t> right;
        for (size_t i = 0; i < frames.size(); i += 2) {
            left.push_back(frames[i]);
            right.push_back(frames[i + 1]);
        }
        input_ = WaveBytes(StereoFrames(left, right));
        audio_ = AudioSpan{kDataOffset, static_cast<int64_t>(left.size())};
        WriteFileBytes(in_, input_);
        Refusal refusal{};
        const std::optional<Recording> recording = OpenRecording(in_, refusal);
        ASSERT_TRUE(recording);
        found_ = FindDefects(*recording, detect::kDefaultSensitivity, 1, false);
    }

    // The input mended directly, as the mending mends the clicks in a copy of it.
    Bytes MendedDirectly(const std::vector<detect::Click>& clicks) {
        const std::string path = folder_.File("directly.wav");
        WriteFileBytes(path, input_);
        platform::File file(path, platform::File::Mode::ReadWrite);
        InterpolateClicksInFile(file, audio_, clicks);
        file.Close();
        return ReadFileBytes(path);
    }

    // Whether byte at of the file lies in a click's frames and channels.
    static bool InSpans(const std::vector<detect::Click>& clicks, size_t at) {
        const int64_t offset = static_cast<int64_t>(at) - kDataOffset;
        for (const detect::Click& click : clicks) {
            const int64_t frame = offset / 4;
            const int channel = offset % 4 < 2 ? detect::kLeft : detect::kRight;
            if (offset >= 0 && frame >= click.firstFrame &&
                frame < click.firstFrame + click.frames && (click.channels & channel) != 0) {
                return true;
            }
        }
        return false;
    }

    TempFolder folder_;
    std::string in_ = folder_.File("tape.wav");
    std::string labels_ = folder_.File("reviewed labels.txt");
    std::string out_ = folder_.File("mended.wav");
    Bytes input_;
    AudioSpan audio_{};
    std::vector<detect::Click> found_;
};

TEST_F(ReviewedLabelsTest, ExactlyTheSpansOfTheEditedTrackAreMendedAndNothingElse) {
    const Finished listed = RunClicks({"--labels", in_});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> rows = Lines(listed.out);
    ASSERT_EQ(rows.size(), found_.size());
    ASSERT_GE(found_.size(), 6u) << listed.out;

    // The review: the second and fourth rows were no clicks; the third one's span is 30 frames
    // wider on each side; a click the finder missed is added between the last two, without a
    // channel, in any words.
    std::vector<detect::Click> kept = {found_[0], found_[2]};
    std::vector<std::string> track = {rows[0], rows[2]};
    kept.back().firstFrame -= 30;
    kept.back().frames += 60;
    track.back() = TrackTime(kept.back().firstFrame) + "\t" +
                   TrackTime(kept.back().firstFrame + kept.back().frames) +
                   rows[2].substr(rows[2].rfind('\t'));
    for (size_t i = 4; i < found_.size(); ++i) {
        kept.push_back(found_[i]);
        track.push_back(rows[i]);
    }
    const detect::Click& last = found_[found_.size() - 2];
    const int64_t added = (last.firstFrame + last.frames + found_.back().firstFrame) / 2;
    ASSERT_GT(found_.back().firstFrame - added, 200);
    kept.insert(kept.end() - 1, detect::Click{added, 45, detect::kBoth, 0});
    track.push_back(TrackTime(added) + "\t" + TrackTime(added + 45) + "\tpop, heard at 3 s");
    std::string text;
    for (const std::string& line : track) {
        text += line + "\n";
    }
    WriteFileBytes(labels_, Bytes(text.begin(), text.end()));

    const Finished run = RunClicks({"--from", labels_, "--repair", out_, in_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(in_), input_) << "the input is only read";
    const Bytes output = ReadFileBytes(out_);
    ASSERT_EQ(output.size(), input_.size());
    EXPECT_TRUE(output == MendedDirectly(kept)) << "the spans mended as the mending mends them";
    for (size_t i = 0; i < input_.size(); ++i) {
        if (!InSpans(kept, i)) {
            ASSERT_EQ(output[i], input_[i]) << "byte " << i << " lies outside every span";
        }
    }
    for (const detect::Click& span : kept) {
        bool changed = false;
        for (int64_t at = kDataOffset + 4 * span.firstFrame;
             at < kDataOffset + 4 * (span.firstFrame + span.frames); ++at) {
            changed = changed || output[at] != input_[at];
        }
        EXPECT_TRUE(changed) << "the span at frame " << span.firstFrame << " is mended";
    }
}

TEST_F(ReviewedLabelsTest, ATrackThatCannotBeReadIsRefusedWithItsLineAndNothingIsWritten) {
    const std::string text =
        "0.500000\t0.500500\tL 30.0 dB click\n"
        "\n"
        "1.2\t1,3\tR\n";
    WriteFileBytes(labels_, Bytes(text.begin(), text.end()));
    const Bytes before(3000, 9);
    for (const bool existing : {false, true}) {
        if (existing) {
            WriteFileBytes(out_, before);
        }
        const Finished run = RunClicks({"--from", labels_, "--repair", out_, in_});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tavrin-clicks: " + labels_ +
                               ": line 3: the end \"1,3\" is not a time in seconds: a number such "
                               "as 2.527188, with a full stop before the decimals\n");
        EXPECT_EQ(run.out, "");
        if (existing) {
            EXPECT_EQ(ReadFileBytes(out_), before) << "an output there stays as it was";
        } else {
            EXPECT_FALSE(fs::exists(out_));
        }
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            EXPECT_EQ(entry.path().filename().string().rfind(".tavrin", 0), std::string::npos)
                << entry.path();
        }
    }
    // Nor is the label track itself an output.
    const Finished run = RunClicks({"--from", labels_, "--repair", labels_, in_});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadFileBytes(labels_), Bytes(text.begin(), text.end()));
}

}  // namespace
