// What tavrin-clicks refuses: files that Open refuses, with its Japanese messages, a line that
// says what the file is, and status 2; an output that is the input itself under any of its names,
// also 2; command lines it cannot read, with status 64; files it cannot read, with 1. A
// header-only file is no refusal. --version prints the project's version.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/open_refusals.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Each test builds wave bytes in memory, puts them in a temporary folder through Write, and passes
// the returned path to RunClicks. The Finished that comes back carries the status and both output
// streams, which are checked together with the files left on disk. GoogleTest constructs the
// fixture anew for each test, so names such as take.wav can recur without one test seeing
// another's files.
class RefusalTest : public testing::Test {
  protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder_.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    TempFolder folder_;
};

TEST_F(RefusalTest, FilesThatOpenRefusesAreRefusedWithItsMessage) {
    Bytes noData = WaveBytes(PatternBytes(4000));
    // The data chunk renamed, and no "data" anywhere else: the header passes, no audio is found.
    noData[36] = 'd';
    // The four bytes from 36 are the data chunk's id, which now reads "datx"; the length stays
    // 4044, 44 bytes of header and 4000 of audio.
    noData[37] = 'a';
    noData[38] = 't';
    noData[39] = 'x';
    const Bytes whole = WaveBytes(PatternBytes(4000));
    // Only the 44 header bytes are kept, and they still declare 4000 bytes of audio. That sets
    // this file apart from one made by WaveBytes({}), whose header declares none and which is
    // accepted.
    const Bytes cut(whole.begin(), whole.begin() + 44);
    // The braces given to WaveBytes hold channels, rate and bits, so {1, 44100, 16} must be
    // described as 16 bits, 1 channel, 44100 Hz. The byte count is expected only where the format
    // passes but no audio is found.
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
        const char* what;
    } cases[] = {
        {"mono.wav", WaveBytes(PatternBytes(4000), {1, 44100, 16}), kNotCdQuality,
         "16 ビット、1 チャンネル、44100 Hz"},
        {"48k.wav", WaveBytes(PatternBytes(4000), {2, 48000, 16}), kNotCdQuality,
         "16 ビット、2 チャンネル、48000 Hz"},
        {"8bit.wav", WaveBytes(PatternBytes(4000), {2, 44100, 8}), kNotCdQuality,
         "8 ビット、2 チャンネル、44100 Hz"},
        {"short.wav", Bytes(20, 0), kNotWave, "WAV ファイルではありません"},
        {"no data.wav", noData, kNoUsableAudio, "16 ビット、2 チャンネル、44100 Hz、4044 バイト"},
        {"cut.wav", cut, kNoUsableAudio, "16 ビット、2 チャンネル、44100 Hz、44 バイト"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        // All cases share one output name. That works because none may create it: a file left by
        // one case would fail the check in the later ones too.
        const Finished run = RunClicks({"--repair", folder_.File("out.wav"), path});
        EXPECT_EQ(run.status, 2) << c.name;
        // The whole of stderr is compared, so the order of the two lines, the prefix on both and
        // the absence of further output all count.
        EXPECT_EQ(run.err, "tavrin-clicks: " + path + ": " + c.message +
                               "\ntavrin-clicks: " + path + ": " + c.what + "\n")
            << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_FALSE(fs::exists(folder_.File("out.wav"))) << c.name;
    }
}

// A header-only file, whose data chunk declares no audio, is a recording of no length, as Open
// takes it: nothing is listed, and the mended copy is the file.
TEST_F(RefusalTest, AHeaderOnlyFileListsNothingAndItsRepairIsACopy) {
    const Bytes headerOnly = WaveBytes({});
    const std::string path = Write("empty.wav", headerOnly);
    // With no clicks, --csv still prints its heading row, while the other two forms print nothing
    // at all.
    const struct {
        const char* option;
        const char* out;
    } forms[] = {
        {"--csv", "seconds,channel,offset,frames,strength,kind\n"},
        {"--labels", ""},
        {"--commands", ""},
    };
    for (const auto& f : forms) {
        // The option becomes part of the name, as in "out--csv.wav", so a copy made by an earlier
        // form cannot satisfy the check of a later one.
        const std::string out = folder_.File(std::string("out") + f.option + ".wav");
        const Finished run = RunClicks({f.option, "--repair", out, path});
        EXPECT_EQ(run.status, 0) << f.option;
        EXPECT_EQ(run.err, "") << f.option;
        EXPECT_EQ(run.out, f.out) << f.option;
        EXPECT_EQ(ReadFileBytes(out), headerOnly) << f.option;
    }
}

TEST_F(RefusalTest, AnOutputThatIsTheInputUnderAnyNameIsRefusedAndNothingIsWritten) {
    const Bytes original = WaveBytes(PatternBytes(40000));
    const std::string input = Write("take.wav", original);
    fs::create_hard_link(input, folder_.File("hard.wav"));
    // A relative link target is resolved from the link's own folder, so this reaches the input
    // whatever the working directory is.
    fs::create_symlink("take.wav", folder_.File("soft.wav"));
    // The folder has to exist, or "sub/../take.wav" would not resolve to the input.
    fs::create_directory(folder_.File("sub"));
    // Only the first of these equals the input's path as text; the other three are found only by
    // looking at which file a name leads to.
    for (const std::string& out : {input, folder_.File("hard.wav"), folder_.File("soft.wav"),
                                   folder_.File("sub/../take.wav")}) {
        const Finished run = RunClicks({"--repair", out, input});
        EXPECT_EQ(run.status, 2) << out;
        EXPECT_NE(run.err.find("入力ファイル"), std::string::npos) << run.err;
        // Reading the input back after each run shows which name, if any, let it be truncated or
        // changed.
        EXPECT_EQ(ReadFileBytes(input), original) << out;
    }
    // The input named through the link is refused as well.
    const Finished run = RunClicks({"--repair", input, folder_.File("soft.wav")});
    EXPECT_EQ(run.status, 2);
}

TEST_F(RefusalTest, CommandLinesItCannotReadEndWithTheUsageAndStatus64) {
    const std::string input = Write("take.wav", WaveBytes(PatternBytes(4000)));
    // The numbers sit just outside the accepted range or are malformed: sensitivity runs from 1 to
    // 10, so 0 and 11 fail, and "5x" fails for what follows the digit. Other rows lack a value,
    // repeat an option, or combine options that exclude each other; --crossfade and --from each
    // need --repair. No labels.txt is ever created here, so status 64 also requires the command
    // line to be judged before that file is read.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--csv"},
        {"--sensitivity", "0", input},
        {"--sensitivity", "11", input},
        {"--sensitivity", "loud", input},
        {"--sensitivity", "5x", input},
        {input, "--sensitivity"},
        {"--repair"},
        {"--repair", "a.wav", "--repair", "b.wav", input},
        {"--crossfade", input},
        {"--csv", "--labels", input},
        {"--jobs", "0", input},
        {"--jobs", "1.5", input},
        {"--jobs", "257", input},
        {"--jobs", "+4", input},
        {"--quiet", input},
        {input, input},
        {"--from", "labels.txt", input},
        {"--from", "labels.txt", "--repair", "a.wav", "--from", "more.txt", input},
        {"--from", "labels.txt", "--repair", "a.wav", "--csv", input},
        {"--from", "labels.txt", "--repair", "a.wav", "--labels", input},
        {"--from", "labels.txt", "--repair", "a.wav", "--thumps", input},
        {"--from", "labels.txt", "--repair", "a.wav", "--sensitivity", "7", input},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Finished run = RunClicks(arguments);
        // The arguments are joined only to identify the case in a failure message; for the empty
        // command line this stays empty.
        std::string line;
        for (const std::string& a : arguments) {
            line += a + " ";
        }
        EXPECT_EQ(run.status, 64) << line;
        EXPECT_NE(run.err.find("usage: tavrin-clicks"), std::string::npos) << line;
        EXPECT_EQ(run.out, "") << line;
    }
    const Finished help = RunClicks({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so the help must open with
    // the usage line, and on stdout, whereas the errors above put it on stderr.
    EXPECT_EQ(help.out.rfind("usage: tavrin-clicks", 0), 0u);
    const Finished version = RunClicks({"--version"});
    EXPECT_EQ(version.status, 0);
    // The macro has to be a string literal, since it is joined to its neighbours at compile time.
    EXPECT_EQ(version.out, "tavrin-clicks " TAVRIN_PROJECT_VERSION "\n");
}

TEST_F(RefusalTest, AFileThatCannotBeReadEndsWithTheFileErrorAndStatus1) {
    // Nothing has written missing.wav, so the command line is valid and the failure comes from
    // opening the file.
    const Finished run = RunClicks({folder_.File("missing.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.wav"), std::string::npos) << run.err;
}

}  // namespace
