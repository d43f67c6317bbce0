// The file system's pieces around whole files: status, owners and permission bits, folders that
// others may write, links, names for new files, renaming and quiet deletion.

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
#include "support/another_user.h"
#include "support/file_checks.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One file is asked for by its own name and through a link, and both must give the same answer,
// since StatusOf follows links.
TEST(FileStatus, TellsAPlainFileWithItsBitsSizeAndTimeFromAFolderAndFollowsLinks) {
    TempFolder folder;
    const std::string file = folder.File("a.wav");
    WriteBytes(file, "abc");
    // The bits include set-user-ID (04000), so a status that kept only the nine read, write and
    // execute bits would give 0751 and fail.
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
        // Seconds and nanoseconds in one number: 1700000123 * 1000000000 + 456789012.
        EXPECT_EQ(status->modifiedNs, 1700000123456789012);
    }
    const std::optional<FileStatus> ofFolder = StatusOf(folder.Path());
    ASSERT_TRUE(ofFolder.has_value());
    EXPECT_FALSE(ofFolder->regular);
}

// Device and inode together identify a file, whatever name leads to it: a hard link, a symbolic
// link or another spelling of the path. Equal bytes do not make two files one.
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
    // The pair is compared as a whole, because an inode number is unique only within its device.
    EXPECT_FALSE(copy.device == original.device && copy.inode == original.inode);
}

// Both give an empty optional and no exception: following a dangling link ends at a missing file,
// so the two look the same to StatusOf.
TEST(FileStatus, IsNoneForAMissingFileAndForALinkToNothing) {
    TempFolder folder;
    fs::create_symlink("gone.wav", folder.File("dangling.wav"));
    EXPECT_FALSE(StatusOf(folder.File("missing.wav")).has_value());
    EXPECT_FALSE(StatusOf(folder.File("dangling.wav")).has_value());
}

// Unlike a plainly missing file, a path that uses a file as a folder throws, though the cause is
// still NotFound. Callers of StatusOf must therefore be ready for both an empty result and an
// exception.
TEST(FileStatus, APathThroughAFileThrowsWithThePath) {
    TempFolder folder;
    WriteBytes(folder.File("a.wav"), "abc");
    const std::string path = folder.File("a.wav/inside.wav");
    const FileError error = CaughtError([&] { StatusOf(path); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(error.Path(), path);
}

// What stands at a name, the link itself included, and whether it is a plain file of ours alone.
TEST(FileStatus, OfANameSeesALinkItselfAndTellsAnOwnPlainFileFromTheRest) {
    TempFolder folder;
    const std::string own = folder.File("own.wav");
    WriteBytes(own, "abc");
    // This file gets a second name below, so its link count is 2. It is still a regular file of
    // ours, yet IsOwnPlainFile refuses it, as the other name may be one we know nothing of.
    WriteBytes(folder.File("twice.wav"), "abc");
    fs::create_hard_link(folder.File("twice.wav"), folder.File("second name.wav"));
    fs::create_symlink("own.wav", folder.File("link.wav"));
    fs::create_directory(folder.File("folder"));
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool regular;
        bool isFolder;
        bool symbolicLink;
        // The expected link count. A new folder has 2, its name in the parent and the "." inside
        // it.
        uint64_t names;
        bool ownPlainFile;
    };
    const Case cases[] = {
        {"own.wav", true, false, false, 1, true},   {"twice.wav", true, false, false, 2, false},
        {"link.wav", false, false, true, 1, false}, {"folder", false, true, false, 2, false},
        {"pipe", false, false, false, 1, false},
    };
    for (const Case& c : cases) {
        const std::optional<FileStatus> status = StatusOfName(folder.File(c.name));
        ASSERT_TRUE(status.has_value()) << c.name;
        EXPECT_EQ(status->regular, c.regular) << c.name;
        EXPECT_EQ(status->folder, c.isFolder) << c.name;
        EXPECT_EQ(status->symbolicLink, c.symbolicLink) << c.name;
        EXPECT_EQ(status->names, c.names) << c.name;
        // Everything here was made by this process, so the owner is the effective user; the one
        // case with another owner comes at the end.
        EXPECT_EQ(status->owner, ::geteuid()) << c.name;
        EXPECT_EQ(IsOwnPlainFile(*status), c.ownPlainFile) << c.name;
    }
    // Followed, the link is the plain file of ours that it names.
    EXPECT_TRUE(IsOwnPlainFile(*StatusOf(folder.File("link.wav"))));
    EXPECT_FALSE(StatusOfName(folder.File("missing.wav")).has_value());
    fs::create_symlink("gone.wav", folder.File("dangling.wav"));
    // StatusOfName finds the link itself where StatusOf gives nothing, so only StatusOfName can
    // tell a dangling link from a free name.
    EXPECT_TRUE(StatusOfName(folder.File("dangling.wav"))->symbolicLink);

    // This comes last because it changes the owner of own.wav, which the checks above need to be
    // ours. The skip then gives up only the two checks below it.
    if (!GiveToAnotherUser(own)) {
        GTEST_SKIP() << "no file can be given to another user without privileges";
    }
    const FileStatus given = *StatusOfName(own);
    EXPECT_EQ(given.owner, kAnotherUser);
    EXPECT_FALSE(IsOwnPlainFile(given)) << "another user's file";
}

// Folders whose files others may replace: group or others may write without the sticky bit,
// or another user owns the folder.
TEST(FolderSharing, OthersMayReplaceFilesWhereTheyMayWriteWithoutTheStickyBit) {
    // For example, 0775 lets the group write and has no sticky bit, so it is shared; 01777 lets
    // everybody write, but the sticky bit keeps others from renaming or deleting files that are
    // not theirs, so it is not. 0555 shows that the owner's own lack of write permission plays no
    // part.
    const std::pair<uint32_t, bool> cases[] = {
        {0700, false}, {0755, false}, {0555, false},  {0775, true},   {0757, true},
        {0770, true},  {02775, true}, {01777, false}, {01770, false},
    };
    for (const auto& [bits, shared] : cases) {
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), bits), 0);
        EXPECT_EQ(OthersMayReplaceFilesIn(folder.Path()), shared) << std::oct << bits;
        ::chmod(folder.Path().c_str(), 0700);
    }
    TempFolder parent;
    EXPECT_FALSE(OthersMayReplaceFilesIn(parent.File("missing/"))) << "nothing to warn of";
    // Ownership is tested apart from the bits, since the owner of a folder can grant write
    // permission at any time, whatever the bits say now.
    if (!GiveToAnotherUser(parent.Path())) {
        GTEST_SKIP() << "no folder can be given to another user without privileges";
    }
    EXPECT_TRUE(OthersMayReplaceFilesIn(parent.Path())) << "its owner may change its bits";
}

// The names only look unused: the function is given a folder that need not exist, so a caller
// still has to create the file in a way that copes with a name already taken.
TEST(FileNames, UnusedLookingNamesAreThePrefixAndEightLettersOrDigitsInTheFolder) {
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        const std::string path = UnusedLookingName("/some/folder/", ".tavrin-");
        ASSERT_EQ(path.size(), std::string("/some/folder/.tavrin-").size() + 8) << path;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(path.rfind("/some/folder/.tavrin-", 0), 0u) << path;
        for (char c : path.substr(path.size() - 8)) {
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << path;
        }
        made.insert(path);
    }
    // With 36 characters in 8 places, two equal names among 50 are so unlikely that a repeat
    // points to a generator that is not random enough.
    EXPECT_EQ(made.size(), 50u);
    // One letter of prefix and eight characters make 9, so an empty folder adds no slash, which
    // would have turned the name into one in the root folder.
    EXPECT_EQ(UnusedLookingName("", "p").size(), 9u) << "the working folder";
}

// Each link's target is joined to the folder of the link that holds it, and the result is not
// tidied: "links/../real/take.wav" keeps its "..". A path that is no link, or that names nothing,
// comes back as it was given.
TEST(FileLinks, ResolveToTheFileAtTheEndOfTheChain) {
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    fs::create_directory(folder.File("links"));
    const std::string file = folder.File("real/take.wav");
    WriteBytes(file, "abc");
    // A relative link is read from its own folder, not from the working directory.
    fs::create_symlink("../real/take.wav", folder.File("links/relative.wav"));
    // An absolute target replaces the path reached so far, where a relative one is appended to the
    // link's folder. Both kinds meet here, as this link leads on to the relative one.
    fs::create_symlink(folder.File("links/relative.wav"), folder.File("absolute.wav"));
    fs::create_symlink("links/relative.wav", folder.File("chain.wav"));
    // The end of the chain need not exist; the answer is then the place where a new file would be
    // made.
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
    // The untidied path must also work for opening, with the ".." resolved by the system.
    EXPECT_EQ(FileText(ResolveSymbolicLinks(folder.File("chain.wav"))), "abc");
}

// The links name each other, so there is no end to reach. The error carries the path the caller
// asked for, not the link at which the search gave up.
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
    // Each link names the one made before it: link1 leads to end.wav, link2 to link1, and so on.
    // Resolving linkN therefore follows exactly N links, which puts link40 on the limit and link41
    // one past it.
    std::string next = "end.wav";
    for (int i = 1; i <= 41; ++i) {
        const std::string name = "link" + std::to_string(i);
        fs::create_symlink(next, folder.File(name));
        next = name;
    }
    EXPECT_EQ(ResolveSymbolicLinks(folder.File("link40")), folder.File("end.wav"));
    EXPECT_EQ(CaughtError([&] { ResolveSymbolicLinks(folder.File("link41")); }).OsError(), ELOOP);
}

// The three renames go onto an existing file, onto a free name and onto a symbolic link. The bytes
// travel with the file, so "new bytes" is found at each new name in turn.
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

    // Onto a link: the link goes, what it named keeps its bytes.
    WriteBytes(folder.File("named"), "kept");
    fs::create_symlink("named", folder.File("link"));
    RenameFile(folder.File("fresh"), folder.File("link"));
    // Had the rename followed the link, the link would still stand here and the file it names
    // would have lost its "kept".
    EXPECT_FALSE(fs::is_symlink(folder.File("link")));
    EXPECT_EQ(FileText(folder.File("link")), "new bytes");
    EXPECT_EQ(FileText(folder.File("named")), "kept");
}

// The error names the target even when it is the source that is missing, so a message made from it
// speaks of the file that was to be written.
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
    EXPECT_EQ(ontoFolder.Cause(), FileErrorCause::Folder);
    // A failed rename leaves the source under its old name, so its bytes are not lost and the
    // caller can still discard or keep them.
    EXPECT_EQ(FileText(folder.File("new")), "abc");
}

// A second discard of the same name and a discard of a folder must both return without throwing,
// which lets cleanup code call it without knowing whether the file was ever made. The folder is
// left standing.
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
