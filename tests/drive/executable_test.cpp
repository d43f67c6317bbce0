// The tavrin-drive program itself: a scenario from a file and from standard input.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rig/work_folder.h"

namespace {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class ExecutableTest : public testing::Test {
  protected:
    // Runs tavrin-drive with arguments, feeding input to its standard input.
    Finished Drive(const std::string& arguments, const std::string& input = "") {
        const std::string command = std::string("'") + TAVRIN_DRIVE_EXECUTABLE + "' " + arguments +
                                    " >'" + work.Path() + "out' 2>'" + work.Path() + "err'";
        FILE* pipe = popen(command.c_str(), "w");
        EXPECT_NE(pipe, nullptr);
        Finished run;
        if (!pipe) {
            return run;
        }
        std::fwrite(input.data(), 1, input.size(), pipe);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Contents(work.Path() + "out");
        run.err = Contents(work.Path() + "err");
        return run;
    }

    const WorkFolder work;
};

TEST_F(ExecutableTest, PlaysAScenarioFileInTheGivenFolderAndLeavesItThere) {
    const std::string folder = work.Path() + "program";
    std::ofstream(work.Path() + "scenario") << "title\nkey enter\nended\n";
    const Finished run = Drive("--dir '" + folder + "' '" + work.Path() + "scenario'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "title=\"Tavrin\"\nended=OK\n");
    EXPECT_EQ(std::filesystem::file_size(folder + "/qvt21937.wav"), 4u);
    EXPECT_EQ(std::filesystem::file_size(folder + "/qvt78914.wav"), 4u);
}

TEST_F(ExecutableTest, ReadsStandardInputAndStopsAtALineItCannotUnderstand) {
    const Finished run = Drive("-", "echo live\nmenu 57604\nbogus 1\necho never\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "live\nunavailable 57604\n");
    EXPECT_EQ(run.err.rfind("line 3: ", 0), 0u) << run.err;
}

TEST_F(ExecutableTest, AMissingScenarioOrNoneIsAFailure) {
    EXPECT_EQ(Drive("'" + work.Path() + "no-such-scenario'").status, 1);
    EXPECT_EQ(Drive("").status, 1);
}

}  // namespace
