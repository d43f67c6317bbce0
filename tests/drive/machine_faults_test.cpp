// Faults of the machine met by the programs themselves: a named pipe given as a recording is
// refused at once in words that say what it is, where opening it would wait for ever for a
// writer; and a file-size limit (ulimit -f) fails the copy in words, where its signal would end
// the program and lose the work.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rig/work_folder.h"
#include "support/child_process.h"
#include "support/full_disk.h"
#include "support/wave_file.h"
#include "support/whole_file.h"

namespace {

// A program still running by then waits for what will never come: it is killed, and the test
// fails instead of hanging.
constexpr int kHungAfterMs = 60000;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MachineFaultTest, ANamedPipeGivenAsARecordingIsRefusedAtOnceSayingWhatItIs) {
    const WorkFolder work;
    const std::string pipe = work.File("x.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string says =
        "ファイル " + pipe + " は通常のファイルではなく、名前付きパイプ（FIFO）です。";

    const Finished window = RunToEnd(Command{{TAVRIN_DRIVE_EXECUTABLE, "-"}}
                                         .WithInput("open " + pipe + "\nmessages\n")
                                         .WithTimeout(kHungAfterMs));
    EXPECT_FALSE(window.timedOut) << "the window waits for a writer";
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_TRUE(Contains(window.out, " text=\"" + says + "\"")) << window.out;

    const Finished clicks =
        RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, pipe}}.WithTimeout(kHungAfterMs));
    EXPECT_FALSE(clicks.timedOut) << "tavrin-clicks waits for a writer";
    EXPECT_EQ(clicks.status, 1);
    EXPECT_EQ(clicks.err, "tavrin-clicks: " + says + "\n");
}

TEST(MachineFaultTest, AFileSizeLimitFailsTheCopyInWordsAndEndsNoProgram) {
    const WorkFolder work;
    const std::string take = work.File("take.wav");
    WriteFileBytes(take, WaveBytes(PatternBytes(100000, 3)));
    const std::string mended = work.File("mended.wav");
    const char* const full = "ディスクに空きがありません";
    Finished window;
    Finished clicks;
    Finished usage;
    {
        // The children start under the limit, with SIGXFSZ at its default.
        const FileSizeLimit limit(16);
        window = RunToEnd(
            Command{{TAVRIN_DRIVE_EXECUTABLE, "-"}}.WithInput("open " + take + "\nmessages\n"));
        clicks = RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, "--repair", mended, take}});
        // The window program's own start, which needs no display for its usage.
        usage = RunToEnd(
            Command{{TAVRIN_EXECUTABLE, "--help"}}.OutputTo(Stream::File, work.File("usage.txt")));
    }
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_TRUE(Contains(window.out, full)) << window.out;
    EXPECT_EQ(clicks.status, 1) << clicks.err;
    EXPECT_TRUE(Contains(clicks.err, mended) && Contains(clicks.err, full)) << clicks.err;
    EXPECT_FALSE(std::filesystem::exists(mended));
    EXPECT_EQ(usage.status, 0) << "tavrin ended by the signal";
}

}  // namespace
