// The tavrin-drive program itself: a scenario from a file and from standard input.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rig/work_folder.h"
#include "support/child_process.h"
#include "support/whole_file.h"
#include "tools/drive/command_table.h"

namespace {

class ExecutableTest : public testing::Test {
  protected:
    // Runs tavrin-drive with arguments, feeding input to its standard input.
    Finished Drive(const std::vector<std::string>& arguments, const std::string& input = "") {
        Command command{{TAVRIN_DRIVE_EXECUTABLE}};
        command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
        return RunToEnd(command.WithInput(input));
    }

    const WorkFolder work;
};

const char* const kAlreadyRunning = "次のフォルダーの Tavrin はすでに起動しています。";

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The usage names every command that a scenario may use, so that it cannot fall behind them.
TEST_F(ExecutableTest, WithoutAScenarioItShowsTheUsageWithEveryCommand) {
    const Finished run = Drive({});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("usage: tavrin-drive [--dir FOLDER] [--open FILE [--at SECONDS "
                            "[--frames N]\n                    [--channel L|R|LR]]] SCENARIO\n",
                            0),
              0u)
        << run.err;
    CommandTable commands;
    AddActingCommands(commands);
    AddLookingCommands(commands);
    AddPictureCommands(commands);
    // A name stands alone: "open" inside "opened" does not count.
    const auto names = [&run](const std::string& name) {
        const std::string separators = " ,()\n";
        for (size_t at = run.err.find(name); at != std::string::npos;
             at = run.err.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || separators.find(run.err[at - 1]) != std::string::npos) &&
                (end == run.err.size() || separators.find(run.err[end]) != std::string::npos)) {
                return true;
            }
        }
        return false;
    };
    for (const auto& [name, command] : commands) {
        EXPECT_TRUE(names(name)) << name;
    }
}

TEST_F(ExecutableTest, PlaysAScenarioFileInTheGivenFolderAndLeavesItThere) {
    const std::string folder = work.Path() + "program";
    std::ofstream(work.Path() + "scenario") << "title\nkey enter\nended\n";
    const Finished run = Drive({"--dir", folder, work.Path() + "scenario"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "title=\"Tavrin\"\nended=OK\n");
    EXPECT_EQ(std::filesystem::file_size(folder + "/qvt21937.wav"), 4u);
    EXPECT_EQ(std::filesystem::file_size(folder + "/qvt78914.wav"), 4u);
}

TEST_F(ExecutableTest, ReadsStandardInputAndStopsAtALineItCannotUnderstand) {
    const Finished run = Drive({"-"}, "echo live\nmenu 57604\nbogus 1\necho never\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "live\nunavailable 57604\n");
    EXPECT_EQ(run.err.rfind("line 3: ", 0), 0u) << run.err;
}

TEST_F(ExecutableTest, AMissingScenarioOrNoneIsAFailure) {
    EXPECT_EQ(Drive({work.Path() + "no-such-scenario"}).status, 1);
    EXPECT_EQ(Drive({}).status, 1);
}

// Two programs on one folder: the second says so and ends, and the working copies that the
// first has filled keep every byte; the first goes on to its own end.
TEST_F(ExecutableTest, ASecondProgramInTheSameFolderEndsAndLeavesTheFirstsWorkingCopies) {
    const std::string folder = work.Path() + "program";
    // Its standard input written by the test, its standard output read, its errors in a file.
    Running first(Command{{TAVRIN_DRIVE_EXECUTABLE, "--dir", folder, "-"}}.WithInput("").ErrorsTo(
        Stream::File, work.Path() + "first.err"));
    ASSERT_TRUE(first.Started());
    first.Send("echo ready\n");
    ASSERT_EQ(first.ReadThrough("ready\n"), "ready\n") << FileText(work.Path() + "first.err");
    // What an Open and a repair of the first would have left in its working copies.
    WriteText(folder + "/qvt21937.wav", "the first's current version");
    WriteText(folder + "/qvt78914.wav", "the first's previous version");

    const Finished second = Drive({"--dir", folder, "-"}, "messages\nended\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.rfind("message caption=\"Tavrin\" text=\"" + std::string(kAlreadyRunning) +
                                   "\\n" + folder + "/\\n",
                               0),
              0u)
        << second.out;
    EXPECT_NE(second.out.find("\nended=CANCEL\n"), std::string::npos) << second.out;
    EXPECT_EQ(FileText(folder + "/qvt21937.wav"), "the first's current version");
    EXPECT_EQ(FileText(folder + "/qvt78914.wav"), "the first's previous version");

    first.Send("messages\nended\necho done\n");
    EXPECT_EQ(first.ReadThrough("done\n"), "ended=0\ndone\n");
    first.CloseInput();
    EXPECT_EQ(first.Wait(), 0);
}

// The real program, started from a folder of its own on the offscreen window system, holds its
// folder for its life: a second start there ends. Killed as in a crash, it leaves no lock
// behind, and the next start runs and empties the working copies as ever.
TEST_F(ExecutableTest, TheRealProgramHoldsItsFolderUntilItDiesEvenInACrash) {
    const std::string built =
        std::filesystem::path(TAVRIN_DRIVE_EXECUTABLE).parent_path() / "tavrin";
    if (!std::filesystem::exists(built)) {
        GTEST_SKIP() << "no tavrin program beside tavrin-drive";
    }
    const std::string folder = work.Path() + "program";
    std::filesystem::create_directory(folder);
    const std::string program = folder + "/tavrin";
    std::filesystem::copy_file(built, program);
    Running real(Command{{program}, {"QT_QPA_PLATFORM=offscreen"}}.WithInput("").ErrorsTo(
        Stream::File, work.Path() + "real.err"));
    ASSERT_TRUE(real.Started());
    // Its working copies are made once it holds the lock; wait for them, or for its end.
    const std::string copyB = folder + "/qvt78914.wav";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(std::filesystem::exists(copyB) && std::filesystem::file_size(copyB) == 4) &&
           !real.Ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(real.Ended()) << FileText(work.Path() + "real.err");
    ASSERT_TRUE(std::filesystem::exists(copyB)) << "the program did not start in a minute";
    WriteText(folder + "/qvt21937.wav", "the real program's version");

    const Finished refused = Drive({"--dir", folder, "-"}, "messages\nended\n");
    EXPECT_NE(refused.out.find(kAlreadyRunning), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("\nended=CANCEL\n"), std::string::npos) << refused.out;
    EXPECT_EQ(FileText(folder + "/qvt21937.wav"), "the real program's version");

    real.Kill();
    const Finished next = Drive({"--dir", folder, "-"}, "messages\nended\n");
    EXPECT_EQ(next.out, "ended=0\n");
    EXPECT_EQ(std::filesystem::file_size(folder + "/qvt21937.wav"), 4u);
}

}  // namespace
