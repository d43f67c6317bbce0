// The file system's pieces around whole files: status and permission bits, links, unique names,
// renaming, syncing and quiet deletion.

#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/file_error.h"
#include "platform/system_services.h"
#include "support/file_checks.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FileStatus, TellsAPlainFileWithItsBitsSizeAndTimeFromAFolderAndFollowsLinks) {
    TempFolder folder;
    const std::string file = folder.File("a.wav");
    WriteBytes(file, "abc");
    ASSERT_EQ(::chmod(file.c_str(), 04751), 0);
    // A time with nanoseconds, so that a status that keeps only seconds shows.
    const struct timespec times[2] = {{1700000000, 0}, {1700000123, 456789012}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    fs::create_symlink("a.wav", folder.File("link.wav"));

    for (const std::string& path : {file, folder.File("link.wav")}) {
        const std::optional<FileStatus> status = StatusOf(path);
        ASSERT_TRUE(status.has_value()) << path;
        EXPECT_TRUE(status->regular);
        EXPECT_EQ(status->permissionBits, 04751u);
        EXPECT_EQ(status->size, 3);
        EXPECT_EQ(status->modifiedNs, 1700000123456789012);
    }
    const std::optional<FileStatus> ofFolder = StatusOf(folder.Path());
    ASSERT_TRUE(ofFolder.has_value());
    EXPECT_FALSE(ofFolder->regular);
}

TEST(FileStatus, NamesOfOneFileShareItsDeviceAndInodeAndACopyDoesNot) {
    TempFolder folder;
    const std::string file = folder.File("take.wav");
    WriteBytes(file, "RIFF");
    WriteBytes(folder.File("copy.wav"), "RIFF");
    fs::create_hard_link(file, folder.File("hard.wav"));
    fs::create_symlink("take.wav", folder.File("soft.wav"));
    const FileStatus original = *StatusOf(file);
    for (const std::string name : {"hard.wav", "soft.wav", "./take.wav"}) {
        const FileStatus other = *StatusOf(folder.File(name));
        EXPECT_EQ(other.device, original.device) << name;
        EXPECT_EQ(other.inode, original.inode) << name;
    }
    const FileStatus copy = *StatusOf(folder.File("copy.wav"));
    EXPECT_FALSE(copy.device == original.device && copy.inode == original.inode);
}

TEST(FileStatus, IsNoneForAMissingFileAndForALinkToNothing) {
    TempFolder folder;
    fs::create_symlink("gone.wav", folder.File("dangling.wav"));
    EXPECT_FALSE(StatusOf(folder.File("missing.wav")).has_value());
    EXPECT_FALSE(StatusOf(folder.File("dangling.wav")).has_value());
}

TEST(FileStatus, APathThroughAFileThrowsWithThePath) {
    TempFolder folder;
    WriteBytes(folder.File("a.wav"), "abc");
    const std::string path = folder.File("a.wav/inside.wav");
    const FileError error = CaughtError([&] { StatusOf(path); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(error.Path(), path);
}

TEST(FilePermissionBits, AreSetExactlyWhateverTheUmask) {
    TempFolder folder;
    const std::string file = folder.File("a.wav");
    WriteBytes(file, "abc");
    for (uint32_t bits : {0640u, 0604u, 0777u, 0400u}) {
        SetPermissionBits(file, bits);
        EXPECT_EQ(ModeBits(file), bits);
    }
    const FileError error = CaughtError([&] { SetPermissionBits(folder.File("missing"), 0600); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(error.Path(), folder.File("missing"));
}

TEST(FileLinks, ResolveToTheFileAtTheEndOfTheChain) {
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    fs::create_directory(folder.File("links"));
    const std::string file = folder.File("real/take.wav");
    WriteBytes(file, "abc");
    // A relative link is read from its own folder, not from the working directory.
    fs::create_symlink("../real/take.wav", folder.File("links/relative.wav"));
    fs::create_symlink(folder.File("links/relative.wav"), folder.File("absolute.wav"));
    fs::create_symlink("links/relative.wav", folder.File("chain.wav"));
    fs::create_symlink("real/new.wav", folder.File("dangling.wav"));

    struct Case {
        std::string path;
        std::string resolved;
    };
    const Case cases[] = {
        {file, file},
        {folder.File("missing.wav"), folder.File("missing.wav")},
        {folder.File("links/relative.wav"), folder.File("links/../real/take.wav")},
        {folder.File("absolute.wav"), folder.File("links/../real/take.wav")},
        {folder.File("chain.wav"), folder.File("links/../real/take.wav")},
        {folder.File("dangling.wav"), folder.File("real/new.wav")},
        {"bare-name-here.wav", "bare-name-here.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveSymbolicLinks(c.path), c.resolved) << c.path;
    }
    EXPECT_EQ(FileText(ResolveSymbolicLinks(folder.File("chain.wav"))), "abc");
}

TEST(FileLinks, ALoopThrowsWithThePathAskedFor) {
    TempFolder folder;
    fs::create_symlink("b.wav", folder.File("a.wav"));
    fs::create_symlink("a.wav", folder.File("b.wav"));
    const FileError error = CaughtError([&] { ResolveSymbolicLinks(folder.File("a.wav")); });
    EXPECT_EQ(error.Path(), folder.File("a.wav"));
    EXPECT_EQ(error.OsError(), ELOOP);
}

TEST(FileLinks, FortyLinksAreFollowedAndTheFortyFirstIsALoop) {
    TempFolder folder;
    WriteBytes(folder.File("end.wav"), "abc");
    std::string next = "end.wav";
    for (int i = 1; i <= 41; ++i) {
        const std::string name = "link" + std::to_string(i);
        fs::create_symlink(next, folder.File(name));
        next = name;
    }
    EXPECT_EQ(ResolveSymbolicLinks(folder.File("link40")), folder.File("end.wav"));
    EXPECT_EQ(CaughtError([&] { ResolveSymbolicLinks(folder.File("link41")); }).OsError(), ELOOP);
}

TEST(FileUniqueNames, EachCallMakesANewEmptyFileWithThePrefix) {
    TempFolder folder;
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        const std::string path = CreateUniqueFile(folder.Path(), ".tavrin-", 0600);
        EXPECT_EQ(FolderOf(path), folder.Path());
        EXPECT_EQ(fs::path(path).filename().string().rfind(".tavrin-", 0), 0u) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        made.insert(path);
    }
    EXPECT_EQ(made.size(), 50u);
    EXPECT_EQ(static_cast<size_t>(
                  std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator())),
              50u);
}

TEST(FileUniqueNames, TheBitsAreGivenLessTheUmask) {
    TempFolder folder;
    const uint32_t mask = CurrentUmask();
    for (uint32_t bits : {0600u, 0644u, 0666u}) {
        EXPECT_EQ(ModeBits(CreateUniqueFile(folder.Path(), "p", bits)), bits & ~mask) << bits;
    }
}

TEST(FileUniqueNames, AMissingFolderThrows) {
    TempFolder folder;
    const FileError error =
        CaughtError([&] { CreateUniqueFile(folder.File("missing/"), ".tavrin-", 0600); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(FolderOf(error.Path()), folder.File("missing/"));
}

TEST(FileRename, ReplacesTheTargetWholeAndTheOldNameIsGone) {
    TempFolder folder;
    WriteBytes(folder.File("new"), "new bytes");
    WriteBytes(folder.File("target"), "old");
    RenameFile(folder.File("new"), folder.File("target"));
    EXPECT_EQ(FileText(folder.File("target")), "new bytes");
    EXPECT_FALSE(fs::exists(folder.File("new")));

    RenameFile(folder.File("target"), folder.File("fresh"));
    EXPECT_EQ(FileText(folder.File("fresh")), "new bytes");
    EXPECT_FALSE(fs::exists(folder.File("target")));
}

TEST(FileRename, AMissingSourceOrAFolderInTheWayThrowsNamingTheTarget) {
    TempFolder folder;
    const FileError missing =
        CaughtError([&] { RenameFile(folder.File("missing"), folder.File("target")); });
    EXPECT_EQ(missing.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(missing.Path(), folder.File("target"));

    WriteBytes(folder.File("new"), "abc");
    fs::create_directory(folder.File("dir"));
    const FileError ontoFolder =
        CaughtError([&] { RenameFile(folder.File("new"), folder.File("dir")); });
    EXPECT_EQ(ontoFolder.Cause(), FileErrorCause::AccessDenied);
    EXPECT_EQ(FileText(folder.File("new")), "abc");
}

TEST(FileSync, SyncsAFileAndThrowsForAMissingOne) {
    TempFolder folder;
    WriteBytes(folder.File("a"), "abc");
    EXPECT_NO_THROW(SyncToDisk(folder.File("a")));
    EXPECT_EQ(FileText(folder.File("a")), "abc");
    const FileError error = CaughtError([&] { SyncToDisk(folder.File("missing")); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(error.Path(), folder.File("missing"));
}

TEST(FileDiscard, DeletesAFileAndSaysNothingWhenItCannot) {
    TempFolder folder;
    WriteBytes(folder.File("a"), "abc");
    DiscardFile(folder.File("a"));
    EXPECT_FALSE(fs::exists(folder.File("a")));
    DiscardFile(folder.File("a"));
    fs::create_directory(folder.File("dir"));
    DiscardFile(folder.File("dir"));
    EXPECT_TRUE(fs::is_directory(folder.File("dir")));
}

}  // namespace
}  // namespace platform
