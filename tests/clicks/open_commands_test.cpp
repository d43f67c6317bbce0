// tavrin-clicks --commands: for each click the command that opens Tavrin on it, its file one
// word for a shell whatever its name, its time landing exactly on the click's first frame, and
// the click's frames and channels, as the program reads them.

#include "tools/clicks/open_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/start_arguments.h"
#include "support/click_csv.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"
#include "zoom/time_zoom_path.h"

namespace {

// The words that a POSIX shell makes of a command line, with tavrin in it standing for a
// function that prints them a line each.
std::vector<std::string> ShellWords(const std::string& line) {
    const Finished run =
        RunToEnd(Command{{"/bin/sh", "-c", "tavrin() { printf '%s\\n' \"$@\"; }; " + line}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> words;
    std::istringstream in(run.out);
    for (std::string word; std::getline(in, word);) {
        words.push_back(word);
    }
    return words;
}

TEST(OpenCommands, AFileIsOneWordForTheShellWhateverItsName) {
    struct Case {
        std::string name;
        bool quoted;
    };
    const Case cases[] = {
        {"/home/ann/take-1_b.wav", false},
        {"/home/ann/a+b,c:d=e@f%g.wav", false},
        {"/home/ann/my take.wav", true},
        {"/home/ann/Ann's take.wav", true},
        {"/home/ann/$HOME `id` $(id).wav", true},
        {"/home/ann/\"quoted\" \\back\\ *.wav", true},
        {"/home/ann/semi;colon&amp|pipe<in>out.wav", true},
        {"/home/ann/~tilde #hash !bang {a,b} [x].wav", true},
        {"/home/ann/録音 テイク１.wav", true},
        {"''", true},
    };
    for (const Case& c : cases) {
        const std::string word = ShellWord(c.name);
        EXPECT_EQ(word != c.name, c.quoted) << word;
        EXPECT_EQ(ShellWords("tavrin " + word), std::vector<std::string>{c.name}) << word;
    }
}

// On the window's clock a microsecond is 0.18 bytes: the middle of a frame, in microseconds,
// lands on that frame and no other, from the first frame to the last of the longest file.
TEST(OpenCommands, TheTimeOfACommandLandsExactlyOnItsFrame) {
    constexpr int32_t kLongest = 2147483600;
    std::vector<int64_t> frames;
    for (int64_t frame = 0; frame < 200000; ++frame) {
        frames.push_back(frame);
    }
    for (int64_t frame = 200000; frame < kLongest / 4; frame += 997) {
        frames.push_back(frame);
    }
    frames.push_back(kLongest / 4 - 1);
    for (const int64_t frame : frames) {
        const std::optional<double> seconds = ParseSeconds(FrameSeconds(frame));
        ASSERT_TRUE(seconds) << FrameSeconds(frame);
        ASSERT_EQ(FrameOffsetAt(*seconds, kLongest), 4 * frame) << FrameSeconds(frame);
    }
    EXPECT_EQ(FrameSeconds(0), "0.000011");
    EXPECT_EQ(FrameSeconds(111385345), "2524.599853");
}

class CommandsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::vector<int16_t> frames = MakeMaterial(Material::Chords, 3, 21);
        // A click in the left channel, one in the right, one in both.
        for (const int channels : {1, 2, 3}) {
            const int64_t at = 40000 * channels - 10000;
            AddClick(frames, at, channels, ClickShape::Burst, 20,
                     Amplitude(LocalLevelDbfs(frames, at, channels == 2 ? 1 : 0) + 30), 5);
        }
        std::vector<int16_t> left;
        std::vector<int16_t> right;
        for (size_t i = 0; i < frames.size(); i += 2) {
            left.push_back(frames[i]);
            right.push_back(frames[i + 1]);
        }
        WriteFileBytes(path_, WaveBytes(StereoFrames(left, right)));
    }

    TempFolder folder_;
    // A folder and a name that only quotes keep whole.
    std::string path_ = folder_.File("Ann's tape (side A).wav");
};

TEST_F(CommandsTest, EachClickOfTheListGetsTheCommandThatOpensTavrinOnItsFramesAndChannels) {
    const Finished list = RunClicks({"--csv", path_});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::vector<ClickRow> rows = ClickRows(list.out);
    ASSERT_EQ(rows.size(), 3u) << list.out;
    const std::vector<std::string> channels = {rows[0].channel, rows[1].channel, rows[2].channel};
    ASSERT_EQ(channels, (std::vector<std::string>{"L", "R", "LR"})) << list.out;
    const std::optional<StartChannel> started[] = {StartChannel::Left, StartChannel::Right,
                                                   StartChannel::Both};

    const Finished run = RunClicks({path_, "--commands"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    size_t row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        ASSERT_LT(row, rows.size()) << run.out;
        EXPECT_EQ(line.rfind("tavrin '", 0), 0u) << line;
        const std::vector<std::string> words = ShellWords(line);
        ASSERT_EQ(words.size(), 7u) << line;
        EXPECT_EQ(words[0], path_);
        EXPECT_EQ(words[1], "--at");
        EXPECT_EQ(words[3], "--frames");
        EXPECT_EQ(words[5], "--channel");
        const StartArguments read = ParseStartArguments(words);
        ASSERT_TRUE(read.request) << read.error;
        EXPECT_EQ(read.request->file, path_);
        ASSERT_TRUE(read.request->atSeconds) << line;
        EXPECT_EQ(FrameOffsetAt(*read.request->atSeconds, 1 << 30), rows[row].offset - 44) << line;
        EXPECT_EQ(read.request->frames, rows[row].frames) << line;
        EXPECT_EQ(read.request->channel, started[row]) << line;
    }
    EXPECT_EQ(row, rows.size());
}

TEST_F(CommandsTest, CommandsAndCsvAreTwoFormsOfOneList) {
    const Finished run = RunClicks({"--commands", "--csv", path_});
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tavrin-clicks: --csv and --commands are two forms of one list", 0), 0u)
        << run.err;
}

}  // namespace
