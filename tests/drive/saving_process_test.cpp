// Saves by the program itself: a Save As killed part way leaves the folder as it was or with
// the whole file, and a user who may not write the target's folder saves into the target.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "rig/work_folder.h"
#include "support/another_user.h"
#include "support/child_process.h"
#include "support/wave_file.h"
#include "support/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Long enough for a save to be caught part way, as the copy and its sync take their time.
constexpr size_t kLargeAudioBytes = size_t{32} << 20;

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Whether the process pid holds a file in folder open, named or not: a new file being written.
bool HoldsAFileIn(pid_t pid, const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& fd :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code unreadable;
        const std::string target = fs::read_symlink(fd.path(), unreadable).string();
        if (!unreadable && target.rfind(folder + "/", 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(SavingProcessTest, ASaveAsKilledPartWayLeavesTheFolderAsItWasOrWithTheWholeFile) {
    const WorkFolder work;
    const std::string source = work.File("take.wav");
    const Bytes recording = WaveBytes(PatternBytes(kLargeAudioBytes, 9));
    WriteFileBytes(source, recording);
    const std::string saves = work.File("saves");
    fs::create_directory(saves);
    WriteFileBytes(saves + "/other.wav", PatternBytes(100));
    const std::string seen = fs::canonical(saves).string();
    int caught = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::set<std::string> before = Names(saves);
        Running drive(Command{{TAVRIN_DRIVE_EXECUTABLE, "--dir", work.File("program"), "-"}}
                          .WithInput("")
                          .ErrorsTo(Stream::File, work.File("drive.err")));
        drive.Send("open " + source + "\necho opened\n");
        ASSERT_EQ(drive.ReadThrough("opened\n"), "opened\n");
        const std::string name = "saved " + std::to_string(attempt) + ".wav";
        drive.Send("saveas " + saves + "/" + name + "\necho saved\n");
        bool writing = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!writing && !fs::exists(saves + "/" + name) &&
               std::chrono::steady_clock::now() < deadline) {
            writing = HoldsAFileIn(drive.Pid(), seen);
        }
        drive.Kill();
        caught += writing ? 1 : 0;

        const std::set<std::string> after = Names(saves);
        if (after == before) {
            continue;
        }
        std::set<std::string> whole = before;
        whole.insert(name);
        EXPECT_EQ(after, whole) << "attempt " << attempt;
        EXPECT_TRUE(ReadFileBytes(saves + "/" + name) == recording) << "only a whole file";
    }
    EXPECT_GT(caught, 0) << "no kill came while the new file was being written";
}

// The target's folder may not be written, the target may: the new audio goes into the target
// itself, which keeps its name, its owner and its place.
TEST(SavingProcessTest, AUserWhoMayNotWriteTheTargetsFolderSavesIntoTheTargetItself) {
    const WorkFolder work;
    ASSERT_EQ(::chmod(work.Path().c_str(), 0755), 0);
    const std::string program = work.File("program");
    fs::create_directory(program);
    const std::string source = work.File("take.wav");
    const Bytes recording = WaveBytes(PatternBytes(100000, 5));
    WriteFileBytes(source, recording);
    const std::string locked = work.File("locked");
    fs::create_directory(locked);
    const std::string out = locked + "/out.wav";
    WriteFileBytes(out, PatternBytes(1000, 6));
    const std::string scenario = work.File("scenario");
    {
        std::ofstream(scenario) << "open " << source << "\nsaveas " << out
                                << "\nmessages\necho done\n";
    }
    const std::string printed = program + "/printed";
    const std::vector<std::string> argv = {TAVRIN_DRIVE_EXECUTABLE, "--dir", program, scenario};
    const auto drive = [&] {
        const int fd = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
            return 125;
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        return 125;
    };
    // Root writes into any folder, so the program runs as another user, to whom the program
    // folder and the target belong; a user without privileges takes the write bits away.
    const bool asAnother = ::geteuid() == 0;
    if (asAnother) {
        ASSERT_TRUE(GiveToAnotherUser(program));
        ASSERT_TRUE(GiveToAnotherUser(out));
    } else {
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    }
    const uint64_t inode = platform::StatusOf(out)->inode;
    const uint32_t owner = platform::StatusOf(out)->owner;
    const std::optional<int> status = asAnother ? RunAsAnotherUser(drive) : std::nullopt;
    if (asAnother && !status) {
        GTEST_SKIP() << "no process can become another user here";
    }
    int exitStatus = 0;
    if (!asAnother) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(drive());
        }
        int waited = 0;
        ASSERT_EQ(::waitpid(child, &waited, 0), child);
        exitStatus = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    } else {
        exitStatus = *status;
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(printed), (Bytes{'d', 'o', 'n', 'e', '\n'})) << "no box";
    EXPECT_TRUE(ReadFileBytes(out) == recording) << "the new audio, whole";
    EXPECT_EQ(platform::StatusOf(out)->inode, inode);
    EXPECT_EQ(platform::StatusOf(out)->owner, owner);
    EXPECT_EQ(Names(locked), (std::set<std::string>{"out.wav"}));
}

}  // namespace
