// Files opened by their names alone: what another user may put at a name in a folder that others
// may write is never opened, written or followed, and a create makes a file of ours in its place.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/another_user.h"
#include "support/file_checks.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const char* const kVictimBytes = "the user's own notes";

// What stands at the name "copy.wav" in place of a file of ours. Each plants it at name, around
// the file victim that the test owns; false when it cannot be had here.
struct Planted {
    const char* what;
    std::function<bool(const std::string& name, const std::string& victim)> plant;
};

const Planted kPlanted[] = {
    {"a symbolic link to the user's file",
     [](const std::string& name, const std::string& victim) {
         fs::create_symlink(victim, name);
         return true;
     }},
    {"a symbolic link to a file not yet there",
     [](const std::string& name, const std::string& victim) {
         fs::remove(victim);
         fs::create_symlink(victim, name);
         return true;
     }},
    {"a hard link to the user's file",
     [](const std::string& name, const std::string& victim) {
         fs::create_hard_link(victim, name);
         return true;
     }},
    {"a pipe",
     [](const std::string& name, const std::string&) { return ::mkfifo(name.c_str(), 0666) == 0; }},
    {"another user's file",
     [](const std::string& name, const std::string&) {
         WriteBytes(name, "planted");
         return GiveToAnotherUser(name);
     }},
};

// The victim as the test made it: its bytes, or nothing where the plant removed it.
void ExpectVictimUntouched(const std::string& victim, bool existed, const std::string& what) {
    if (existed) {
        EXPECT_EQ(FileText(victim), kVictimBytes) << what;
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << what << ": nothing made there";
    }
}

TEST(FileNameOnly, OpensToReadOrWriteRefuseAnythingButAPlainFileOfOursAndLeaveItThere) {
    const File::Mode modes[] = {File::Mode::Read, File::Mode::Write, File::Mode::ReadShared,
                                File::Mode::ReadWrite};
    for (const Planted& planted : kPlanted) {
        for (File::Mode mode : modes) {
            const std::string what =
                std::string(planted.what) + ", mode " + std::to_string(static_cast<int>(mode));
            TempFolder folder;
            const std::string victim = folder.File("notes.txt");
            WriteBytes(victim, kVictimBytes);
            const std::string name = folder.File("copy.wav");
            if (!planted.plant(name, victim)) {
                std::cout << "skipped " << planted.what << ": not to be had here\n";
                break;
            }
            const bool victimThere = fs::exists(victim);
            const fs::file_status before = fs::symlink_status(name);
            const FileError error =
                CaughtError([&] { File file(name, mode, File::Reach::NameOnly); });
            EXPECT_EQ(error.Cause(), FileErrorCause::AccessDenied) << what;
            EXPECT_EQ(error.Path(), name) << what;
            EXPECT_EQ(fs::symlink_status(name).type(), before.type()) << what << ": left there";
            ExpectVictimUntouched(victim, victimThere, what);
        }
    }
}

TEST(FileNameOnly, ACreateRemovesWhatStandsAtTheNameAndMakesAFileOfOursThere) {
    for (const Planted& planted : kPlanted) {
        TempFolder folder;
        const std::string victim = folder.File("notes.txt");
        WriteBytes(victim, kVictimBytes);
        const std::string name = folder.File("copy.wav");
        if (!planted.plant(name, victim)) {
            std::cout << "skipped " << planted.what << ": not to be had here\n";
            continue;
        }
        const bool victimThere = fs::exists(victim);
        {
            File created(name, File::Mode::CreateWrite, File::Reach::NameOnly);
            created.Write("new", 3);
        }
        const std::optional<FileStatus> status = StatusOfName(name);
        ASSERT_TRUE(status.has_value()) << planted.what;
        EXPECT_TRUE(IsOwnPlainFile(*status)) << planted.what;
        EXPECT_EQ(FileText(name), "new") << planted.what;
        ExpectVictimUntouched(victim, victimThere, planted.what);
    }
}

TEST(FileNameOnly, APlainFileOfOursOpensInEveryModeAsAnyOpenWould) {
    TempFolder folder;
    const std::string name = folder.File("copy.wav");
    WriteBytes(name, "abcdef");
    const uint64_t inode = StatusOfName(name)->inode;
    {
        File reader(name, File::Mode::Read, File::Reach::NameOnly);
        char bytes[6] = {};
        EXPECT_EQ(reader.Read(bytes, sizeof bytes), 6u);
        EXPECT_EQ(std::string(bytes, 6), "abcdef");
        // The lock still keeps out a second opener, and a create does not empty the file.
        EXPECT_EQ(CaughtError([&] {
                      File other(name, File::Mode::CreateWrite, File::Reach::NameOnly);
                  }).Cause(),
                  FileErrorCause::SharingViolation);
    }
    EXPECT_EQ(FileText(name), "abcdef");
    {
        File writer(name, File::Mode::Write, File::Reach::NameOnly);
        writer.Seek(2);
        writer.Write("XY", 2);
    }
    EXPECT_EQ(FileText(name), "abXYef");
    {
        File emptied(name, File::Mode::CreateWrite, File::Reach::NameOnly);
        EXPECT_EQ(emptied.Length(), 0);
    }
    EXPECT_EQ(StatusOfName(name)->inode, inode) << "emptied, not made anew";
    EXPECT_EQ(CaughtError([&] {
                  File missing(folder.File("missing.wav"), File::Mode::Read, File::Reach::NameOnly);
              }).Cause(),
              FileErrorCause::NotFound);
}

// The access time, in seconds, of a file of ours before and after a read of it opened by reach.
std::pair<int64_t, int64_t> AccessTimesAroundARead(const std::string& name, File::Reach reach) {
    // Long before the file's last change, so that any read that keeps access times moves it.
    const timespec times[2] = {{1, 0}, {0, UTIME_OMIT}};
    EXPECT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    struct stat before;
    EXPECT_EQ(::stat(name.c_str(), &before), 0);
    {
        File reader(name, File::Mode::Read, reach);
        char bytes[6];
        EXPECT_EQ(reader.ReadAt(0, bytes, sizeof bytes), sizeof bytes);
    }
    struct stat after;
    EXPECT_EQ(::stat(name.c_str(), &after), 0);
    return {before.st_atim.tv_sec, after.st_atim.tv_sec};
}

TEST(FileNameOnly, ReadsOfAFileOfOursLeaveItsAccessTimeAlone) {
    TempFolder folder;
    const std::string name = folder.File("copy.wav");
    WriteBytes(name, "abcdef");
    const auto [plainBefore, plainAfter] = AccessTimesAroundARead(name, File::Reach::FollowLinks);
    if (plainBefore == plainAfter) {
        GTEST_SKIP() << "this file system keeps no access times";
    }
    const auto [before, after] = AccessTimesAroundARead(name, File::Reach::NameOnly);
    EXPECT_EQ(after, before);
}

TEST(FileNameOnly, AFolderAtTheNameIsRefusedAndStays) {
    for (File::Mode mode : {File::Mode::Read, File::Mode::CreateWrite, File::Mode::Write}) {
        TempFolder folder;
        const std::string name = folder.File("copy.wav");
        fs::create_directory(name);
        WriteBytes(name + "/inside", "kept");
        const FileError error = CaughtError([&] { File file(name, mode, File::Reach::NameOnly); });
        EXPECT_EQ(error.Cause(), FileErrorCause::AccessDenied);
        EXPECT_EQ(error.Path(), name);
        EXPECT_EQ(FileText(name + "/inside"), "kept");
    }
}

}  // namespace
}  // namespace platform
