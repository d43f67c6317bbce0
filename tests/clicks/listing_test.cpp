// The list that tavrin-clicks prints, as CSV and as a table: one row per click in time order,
// its offset counted from the data chunk, which a "data" inside an earlier chunk does not hide;
// and as a label track for an editor, its times counted in frames of the audio.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "detect/click_finder.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"
#include "tools/clicks/defect_scan.h"

namespace {

// Each test writes a WAV file holding three inserted clicks, runs the finder in-process on the
// same samples, then runs the tool on that file and compares its text with what the finder
// returned. The reference is thus the finder's own result, not the inserted positions, so a change
// in detection moves both sides together. Only the CSV test also ties the findings to the places
// where the clicks were put.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Empty pieces are dropped, so the padding between table columns collapses and one comparison
// serves both forms. A field left blank makes the row shorter than the five fields of Row.
std::vector<std::string> Words(const std::string& line, char separator) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, separator);) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

class ListingTest : public testing::Test {
  protected:
    void SetUp() override {
        frames_ = MakeMaterial(Material::Chords, 2, 14);
        const struct {
            int64_t frame;
            int channels;
            ClickShape shape;
            int32_t length;
        } clicks[] = {{20000, 1, ClickShape::Step, 10},
                      {45000, 3, ClickShape::Burst, 30},
                      {70000, 2, ClickShape::Spike, 1}};
        for (const auto& c : clicks) {
            AddClick(frames_, c.frame, c.channels, c.shape, c.length,
                     Amplitude(LocalLevelDbfs(frames_, c.frame, c.channels == 2) + 25), 9);
        }
        // A chunk of odd length before the data, its text holding "data", and one after.
        const std::string text = "no data yet";
        const Bytes list(text.begin(), text.end());
        const Bytes samples = StereoFrames(Channel(0), Channel(1));
        WriteFileBytes(path_, WaveBytes(samples, {}, {Chunk{"LIST", list}},
                                        {Chunk{"cue ", PatternBytes(24)}}));
        dataOffset_ = 12 + 24 + 8 + static_cast<int64_t>(list.size() + 1) + 8;

        Refusal refusal{};
        const std::optional<Recording> recording = OpenRecording(path_, refusal);
        ASSERT_TRUE(recording);
        expected_ = FindDefects(*recording, detect::kDefaultSensitivity, 1, false);
    }

    std::vector<int16_t> Channel(int c) const {
        std::vector<int16_t> out;
        for (size_t i = c; i < frames_.size(); i += 2) {
            out.push_back(frames_[i]);
        }
        return out;
    }

    // The row of a click as the list must show it, field by field.
    std::vector<std::string> Row(const detect::Click& click) const {
        const char* channel = click.channels == 3 ? "LR" : click.channels == 1 ? "L" : "R";
        return {Fixed(4.0 * click.firstFrame / 176480, 3),
                channel,
                std::to_string(dataOffset_ + 4 * click.firstFrame),
                std::to_string(click.frames),
                Fixed(click.strength, 1),
                "click"};
    }

    TempFolder folder_;
    // Initialized from folder_, which must therefore stay declared before it.
    std::string path_ = folder_.File("take one.wav");
    std::vector<int16_t> frames_;
    int64_t dataOffset_ = 0;
    std::vector<detect::Click> expected_;
};

TEST_F(ListingTest, CsvHasTheHeaderAndOneRowPerClickWithItsOffsetInTheFile) {
    ASSERT_EQ(expected_.size(), 3u);
    // Where the clicks were put, within the few frames of margin a span may take before them.
    EXPECT_NEAR(expected_[0].firstFrame, 20000, 4);
    EXPECT_NEAR(expected_[1].firstFrame, 45000, 4);
    EXPECT_NEAR(expected_[2].firstFrame, 70000, 4);
    const Finished run = RunClicks({"--csv", path_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "seconds,channel,offset,frames,strength,kind");
    for (size_t i = 0; i < expected_.size(); ++i) {
        EXPECT_EQ(Words(lines[i + 1], ','), Row(expected_[i])) << lines[i + 1];
    }
    EXPECT_EQ(Words(lines[2], ',')[1], "LR");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d+\.\d{3},L,\d+,\d+,-?\d+\.\d,click)")));
}

TEST_F(ListingTest, TheTableShowsTheSameRowsInColumns) {
    const Finished run = RunClicks({path_});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(Words(lines[0], ' '), (std::vector<std::string>{"seconds", "channel", "offset",
                                                              "frames", "strength", "kind"}));
    for (size_t i = 0; i < expected_.size(); ++i) {
        EXPECT_EQ(Words(lines[i + 1], ' '), Row(expected_[i])) << lines[i + 1];
        EXPECT_EQ(lines[i + 1].size(), lines[0].size()) << "columns line up";
    }
}

}  // namespace

namespace {

TEST_F(ListingTest, TheLabelTrackHasALineAClickWithItsStartEndChannelAndStrength) {
    const Finished run = RunClicks({"--labels", path_});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(expected_.size(), 3u);
    std::string track;
    for (const detect::Click& click : expected_) {
        const char* channel = click.channels == 3 ? "LR" : click.channels == 1 ? "L" : "R";
        track += Fixed(click.firstFrame / 44100.0, 6) + "\t" +
                 Fixed((click.firstFrame + click.frames) / 44100.0, 6) + "\t" + channel + " " +
                 Fixed(click.strength, 1) + " dB click\n";
    }
    EXPECT_EQ(run.out, track);
    // The second click, at frame 45000 give or take two, starts at 1.0204 s of the audio.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, 4), "1.02");
}

}  // namespace
