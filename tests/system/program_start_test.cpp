// The application object reads the command line before any window system exists: a line that
// cannot be met is refused on standard error with status 64, and a file to open reaches the
// dialog, which opens it once its modal run has begun.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_arguments.h"
#include "app/wave_repair_app.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/media_log.h"
#include "platform/mci_device.h"
#include "platform/null_sink.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

// A second of CD audio, 176,400 bytes, which the window's clock counts as 0.99955 s.
Bytes OneSecond() {
    return WaveBytes(PatternBytes(176400));
}

struct ReadLine {
    bool goesOn;
    int exitCode;
    std::string out;
    std::string err;
};

ReadLine Read(const std::vector<std::string>& arguments) {
    CWaveRepairApp app;
    app.SetArguments(arguments);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool goesOn = app.ReadArguments();
    const std::string out = testing::internal::GetCapturedStdout();
    return {goesOn, app.ExitCode(), out, testing::internal::GetCapturedStderr()};
}

TEST(ProgramStart, ALineThatCannotBeMetIsRefusedOnStandardErrorWithStatus64) {
    const TempFolder recordings;
    const std::string second = recordings.File("second.wav");
    WriteFileBytes(second, OneSecond());
    struct Case {
        std::vector<std::string> arguments;
        std::string why;
    };
    const Case cases[] = {
        {{second, "other.wav"}, "only one FILE.wav, not also other.wav"},
        {{second, "--at", "soon"}, "--at takes a time in seconds, 0 or more, not \"soon\""},
        {{second, "--loud"}, "unknown option --loud"},
        // Judged against the file before any window shows: its last frame begins at 0.99932 s.
        {{second, "--at", "0.99955"},
         "the time of --at lies past the end of " + second + ", which lasts 0.999 seconds"},
        // 0.5 s is the frame at data offset 88,240: 22,040 frames of the 44,100 are left.
        {{second, "--at", "0.5", "--frames", "22041"},
         "the frames of --frames run past the end of " + second +
             ", which holds 22040 frames from the time of --at"},
        {{second, "--at", "0.5", "--frames", "9223372036854775807", "--channel", "L"},
         "the frames of --frames run past the end of " + second +
             ", which holds 22040 frames from the time of --at"},
        {{second, "--at", "0.5", "--channel", "M"}, "--channel takes L, R or LR, not \"M\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ReadLine read = Read(c.arguments);
        EXPECT_FALSE(read.goesOn);
        EXPECT_EQ(read.exitCode, kCommandLineUnreadable);
        EXPECT_EQ(read.err, "tavrin: " + c.why + "\n" + kStartUsage);
        EXPECT_EQ(read.out, "");
    }
}

TEST(ProgramStart, ALineThatCanBeMetGoesOnAndHelpAndVersionEndWithTheirText) {
    const TempFolder recordings;
    const std::string second = recordings.File("second.wav");
    WriteFileBytes(second, OneSecond());
    const std::string text = recordings.File("notes.wav");
    WriteFileBytes(text, Bytes{'n', 'o', 't', 'e', 's'});
    // A file that Open refuses or cannot read is for the window to report, as Open reports it.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {},
             {second},
             {second, "--at", "0.9993"},
             {second, "--at", "0.5", "--frames", "22040"},
             {second, "--at", "0.9993", "--frames", "1", "--channel", "R"},
             {text, "--at", "5"},
             {recordings.File("missing.wav"), "--at", "5"}}) {
        const ReadLine read = Read(arguments);
        EXPECT_TRUE(read.goesOn) << read.err;
        EXPECT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.err, "");
    }
    const ReadLine help = Read({"--help"});
    EXPECT_FALSE(help.goesOn);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, kStartUsage);
    const ReadLine version = Read({"--version"});
    EXPECT_FALSE(version.goesOn);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "tavrin " TAVRIN_PROJECT_VERSION "\n");
}

// The whole start on the headless window system: the modal run delivers what the
// initialisation posted, and ends at once with OK, which keeps the working copies.
TEST(ProgramStart, TheFileOfTheLineIsOpenedOnceTheModalRunHasBegun) {
    const TempFolder program;
    const TempFolder recordings;
    const std::string second = recordings.File("second.wav");
    const Bytes bytes = OneSecond();
    WriteFileBytes(second, bytes);

    platform::HeadlessWindowSystem windows;
    platform::HeadlessSystemServices system(program.Path());
    platform::MciDevice device(platform::NullSink::Factory());
    platform::MediaLog media(device);
    CWaveRepairApp app;
    app.Attach(windows, system, media);
    app.SetArguments({second, "--at", "0.5"});
    ASSERT_TRUE(app.ReadArguments());
    app.InitInstance();

    EXPECT_EQ(windows.ModalRuns(), std::vector<std::string>{"Tavrin"});
    EXPECT_TRUE(windows.FileDialogs().empty());
    EXPECT_TRUE(windows.MessageBoxes().empty());
    EXPECT_EQ(ReadFileBytes(program.File("qvt21937.wav")), bytes);
    const std::vector<platform::SentCommand> sent = media.Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].command, "open " + program.File("qvt21937.wav") + " alias mcitest");
    EXPECT_EQ(app.ExitCode(), 0);
}

}  // namespace
