// tavrin-drive's dialogs: the folder each file dialog started in and the name it proposed, so
// that a run shows where 開く and 名前を付けて保存 start, as tavrin FILE --at SECONDS leaves them
// too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rig/work_folder.h"
#include "support/child_process.h"
#include "support/wave_file.h"
#include "support/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Drops the last character whatever it is, so the caller passes a path that ends in a slash, as
// WorkFolder's Path() does: "/tmp/x/" gives "/tmp/x".
std::string WithoutSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

TEST(DriveDialogs, ShowWhereEachFileDialogStartedAndTheNameItProposed) {
    const WorkFolder home;
    const WorkFolder program;
    const WorkFolder recordings;
    fs::create_directories(home.File(".config"));
    fs::create_directories(home.File("音楽"));
    // $HOME is written literally, for the reader of the file to expand. The temporary stream
    // closes at the end of the statement, so the text is on disk before a child starts.
    std::ofstream(home.File(".config/user-dirs.dirs")) << "XDG_MUSIC_DIR=\"$HOME/音楽\"\n";
    const std::string take = recordings.File("side \"a\".wav");
    // One second of audio, 44100 frames of 4 bytes, so that the second case's --at 0.5 lies inside
    // it.
    WriteFileBytes(take, WaveBytes(PatternBytes(176400)));
    const std::vector<std::string> environment = {"HOME=" + WithoutSlash(home.Path()),
                                                  "XDG_CONFIG_HOME=" + home.File(".config")};
    const std::string quotedRecordings = WithoutSlash(recordings.Path());
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string scenario;
        std::string expected;
    };
    // Each "dialogs" prints only the dialogs since the previous one: the first case's last
    // "dialogs" adds no line. Its "saveas" has no file to save, so it shows no dialog and prints
    // "unavailable 57604" instead.
    const Case cases[] = {
        {"without a file",
         {},
         "open\nsaveas\ndialogs\nopen\ndialogs\ndialogs\n",
         "unavailable 57604\n"
         "dialog open folder=\"" +
             home.File("音楽") +
             "\" name=\"\"\n"
             "dialog open folder=\"" +
             home.File("音楽") + "\" name=\"\"\n"},
        {"after tavrin FILE --at SECONDS",
         {"--open", take, "--at", "0.5"},
         "saveas\nopen\ndialogs\nsaveas fixed5.wav\ndialogs\n",
         "dialog save folder=\"" + quotedRecordings +
             "\" name=\"side \\\"a\\\".wav\"\n"
             "dialog open folder=\"" +
             quotedRecordings +
             "\" name=\"\"\n"
             "dialog save folder=\"" +
             quotedRecordings + "\" name=\"side \\\"a\\\".wav\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Command command{{TAVRIN_DRIVE_EXECUTABLE, "--dir", program.Path()}};
        command.argv.insert(command.argv.end(), c.arguments.begin(), c.arguments.end());
        // The scenario argument comes after the options; "-" reads it from standard input.
        command.argv.push_back("-");
        command.environment = environment;
        const Finished run = RunToEnd(command.WithInput(c.scenario));
        // An unavailable command does not fail the run, so the first case ends with 0 too.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
    // The name typed without a folder went into the folder that the dialog showed.
    EXPECT_EQ(ReadFileBytes(recordings.File("fixed5.wav")), ReadFileBytes(take));
    EXPECT_FALSE(fs::exists(program.File("fixed5.wav")));
}

}  // namespace
