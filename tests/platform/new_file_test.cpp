// New files that take a name only once whole: unnamed or hidden while written, nothing left when
// dropped or killed, and the marked hidden names of ended writers removed by the next new file
// there, never a file of the user's that has such a name.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_fault_seam.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "platform/system_services.h"
#include "rig/file_fault.h"
#include "support/another_user.h"
#include "support/file_attributes.h"
#include "support/file_checks.h"
#include "support/killed_writer.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Drives NewFile, and File's CreateUnnamed and CreateUnique, in real temporary folders, and judges
// them mostly by comparing directory listings. Names and HiddenNames take those listings, and
// kNamings repeats a test for both ways of holding a file before its commit. Ended writers are
// played by the killed-writer helpers; what they leave is cleared by constructing another NewFile
// or calling RemoveAbandonedIn. Some tests skip or shrink where the machine has no user
// attributes, unnamed files or second user. The prefix below must equal NewFile's own, since the
// counts of hidden files rest on it.
const char* const kHidden = ".tavrin-save-";

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The names in folder that have the hidden names' prefix.
std::set<std::string> HiddenNames(const std::string& folder) {
    std::set<std::string> hidden;
    for (const std::string& name : Names(folder)) {
        // Starting rfind at 0 allows a match at the front alone: "my.tavrin-save-x" does not
        // count, while ".tavrin-save-abc" does.
        if (name.rfind(kHidden, 0) == 0) {
            hidden.insert(name);
        }
    }
    return hidden;
}

const NewFile::Naming kNamings[] = {NewFile::Naming::UnnamedWherePossible, NewFile::Naming::Hidden};

const char* NamingName(NewFile::Naming naming) {
    return naming == NewFile::Naming::Hidden ? "hidden" : "unnamed";
}

TEST(NewFileTest, TakesAFreeNameATakenNameOrALinksPlaceOnlyWhenCommitted) {
    for (NewFile::Naming naming : kNamings) {
        SCOPED_TRACE(NamingName(naming));
        TempFolder folder;
        WriteBytes(folder.File("taken.wav"), "old");
        WriteBytes(folder.File("notes.txt"), "kept");
        fs::create_symlink("notes.txt", folder.File("link.wav"));
        const std::set<std::string> before = Names(folder.Path());
        for (const char* target : {"free.wav", "taken.wav", "link.wav"}) {
            NewFile fresh(folder.Path(), 0640, naming);
            fresh.Content().Write("new bytes", 9);
            const size_t hidden = naming == NewFile::Naming::Hidden ? 1u : 0u;
            EXPECT_EQ(HiddenNames(folder.Path()).size(), hidden) << target;
            // Before the commit free.wav is absent, taken.wav reads "old" and link.wav leads to
            // "kept"; the new bytes may show under none of them.
            EXPECT_NE(FileText(folder.File(target)), "new bytes") << target << ": not yet";
            fresh.Commit(folder.File(target));
            EXPECT_FALSE(fs::is_symlink(folder.File(target))) << target;
            EXPECT_EQ(FileText(folder.File(target)), "new bytes") << target;
            // The bits asked for pass through the umask: 0640 stays 0640 under 022 and becomes
            // 0600 under 077.
            EXPECT_EQ(ModeBits(folder.File(target)), 0640u & ~CurrentUmask()) << target;
            EXPECT_TRUE(HiddenNames(folder.Path()).empty()) << target;
        }
        EXPECT_EQ(FileText(folder.File("notes.txt")), "kept") << "a link is replaced, not followed";
        std::set<std::string> after = before;
        after.insert("free.wav");
        EXPECT_EQ(Names(folder.Path()), after);
    }
}

TEST(NewFileTest, DroppedOrRefusedByItsTargetItLeavesNothing) {
    for (NewFile::Naming naming : kNamings) {
        SCOPED_TRACE(NamingName(naming));
        TempFolder folder;
        fs::create_directory(folder.File("folder.wav"));
        const std::set<std::string> before = Names(folder.Path());
        {
            // The inner block ends the object's life before the folder is listed, so its
            // destructor has to have cleaned up by then.
            NewFile dropped(folder.Path(), 0600, naming);
            dropped.Content().Write("abc", 3);
        }
        EXPECT_EQ(Names(folder.Path()), before);
        {
            NewFile refused(folder.Path(), 0600, naming);
            // A plain file cannot be renamed onto a folder, so Commit fails here; the error must
            // name the target the caller gave, not a temporary name.
            const FileError error = CaughtError([&] { refused.Commit(folder.File("folder.wav")); });
            EXPECT_EQ(error.Path(), folder.File("folder.wav"));
        }
        EXPECT_EQ(Names(folder.Path()), before);
        EXPECT_TRUE(fs::is_empty(folder.File("folder.wav")));
    }
}

TEST(NewFileTest, AFolderThatCannotBeWrittenThrowsAccessDeniedNamingIt) {
    TempFolder folder;
    const FileError missing = CaughtError([&] { NewFile fresh(folder.File("missing/"), 0600); });
    EXPECT_EQ(missing.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(FolderOf(missing.Path()), folder.File("missing/"));
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    // The lambda reports by number: 1 when a file could be made, 2 when it failed for another
    // cause, 0 when both namings were refused with AccessDenied.
    const std::optional<int> status = RunAsAnotherUser([&] {
        for (NewFile::Naming naming : kNamings) {
            try {
                NewFile fresh(folder.Path(), 0600, naming);
                return 1;
            } catch (const FileError& error) {
                if (error.Cause() != FileErrorCause::AccessDenied) {
                    return 2;
                }
            }
        }
        return 0;
    });
    if (!status) {
        GTEST_SKIP() << "no process can become another user here (not root)";
    }
    EXPECT_EQ(*status, 0);
}

TEST(NewFileTest, AWriterKilledPartWayLeavesNothingOrAHiddenNameTheNextNewFileThereRemoves) {
    TempFolder folder;
    if (!UserAttributesAllowedIn(folder.Path())) {
        GTEST_SKIP() << "this file system keeps no user attributes, so no file can be marked ours";
    }
    WriteBytes(folder.File("take.wav"), "abc");
    // An unnamed file has no directory entry, so the system frees it when the killed process's
    // last descriptor goes; take.wav stays the sole name.
    KillAWriterPartWay(folder.Path(), NewFile::Naming::UnnamedWherePossible);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"take.wav"})) << "nothing at all";

    KillAWriterPartWay(folder.Path(), NewFile::Naming::Hidden);
    const std::set<std::string> first = HiddenNames(folder.Path());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(FileText(folder.File(*first.begin())), "part of it");
    // The next writer removes what the first left, and leaves its own behind in turn.
    KillAWriterPartWay(folder.Path(), NewFile::Naming::Hidden);
    // One hidden name, not two, shows that the second writer cleared the first one's file before
    // it was killed itself.
    const std::set<std::string> second = HiddenNames(folder.Path());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(FileText(folder.File(*second.begin())), "part of it");
    // Killed between the hidden name and the rename onto a name already taken: the whole file.
    KillACommitBeforeItsRename(folder.Path(), folder.File("take.wav"));
    // Again one name, now with the full text: the commit had given its file a hidden name but not
    // yet replaced take.wav, which still reads "abc" below.
    const std::set<std::string> third = HiddenNames(folder.Path());
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(FileText(folder.File(*third.begin())), "the whole of it");
    EXPECT_EQ(FileText(folder.File("take.wav")), "abc");
    {
        // Constructing is enough to clean the folder: the check comes before the commit, and it
        // also shows that this file has no hidden name of its own.
        NewFile next(folder.Path(), 0600);
        EXPECT_TRUE(HiddenNames(folder.Path()).empty());
        next.Commit(folder.File("take.wav"));
    }
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"take.wav"}));
    EXPECT_EQ(AttributeOf(folder.File("take.wav"), kSaveMark), std::nullopt)
        << "a committed file keeps no mark";
}

// Where the mark cannot be set, as on a file system that keeps no user attributes, what a killed
// writer left stays: a file of that name may be the user's own.
TEST(NewFileTest, WhereNoMarkCanBeSetAKilledWritersHiddenFileStays) {
    TempFolder folder;
    {
        // Armed before the writer's process is forked from this one, and so in it too.
        FileFault unmarkable(folder.Path(), FileStep::Attribute, 1, ENOTSUP);
        KillAWriterPartWay(folder.Path(), NewFile::Naming::Hidden);
    }
    // The fault ends with its block, so that the clean-up below meets no injected error and has to
    // spare the file for its missing mark.
    const std::set<std::string> left = HiddenNames(folder.Path());
    ASSERT_EQ(left.size(), 1u);
    NewFile::RemoveAbandonedIn(folder.Path());
    EXPECT_EQ(HiddenNames(folder.Path()), left);
}

// Fills one folder with files to spare and one to remove, cleans it once, and compares the whole
// listing with kept, so that a file wrongly removed and one wrongly left both fail.
TEST(NewFileTest, OnlyMarkedHiddenFilesOfOursThatNoWriterHoldsAreRemoved) {
    TempFolder folder;
    WriteBytes(folder.File("notes.txt"), "kept");
    std::set<std::string> kept = {"notes.txt"};
    // Names not of the hidden form, however near.
    for (const char* name : {".tavrin-save-abc", ".tavrin-save-ABCDEFGH", ".tavrin-save-abcdefghi",
                             "tavrin-save-abcdefgh", ".tavrin-save-abcd-fgh"}) {
        // As the names further down show, the form is the prefix and eight small letters or
        // digits, such as link0000. These have three characters, capitals, nine characters, no
        // leading dot, and a dash inside.
        WriteBytes(folder.File(name), "x");
        kept.insert(name);
    }
    // Of the form, but a link, a file with a second name, a folder, or held by a live writer.
    fs::create_symlink("notes.txt", folder.File(".tavrin-save-link0000"));
    WriteBytes(folder.File(".tavrin-save-twice000"), "x");
    fs::create_hard_link(folder.File(".tavrin-save-twice000"), folder.File("second name"));
    fs::create_directory(folder.File(".tavrin-save-folder00"));
    // The live writer's name is chosen at run time, so it is found as the one name that this
    // listing lacks.
    const std::set<std::string> beforeLive = Names(folder.Path());
    // Made before the abandoned file below, because a NewFile cleans the folder as it starts and
    // would remove that file before RemoveAbandonedIn is called. It lives to the end of the test,
    // so its file is still held during the clean-up.
    NewFile live(folder.Path(), 0600, NewFile::Naming::Hidden);
    std::string liveName;
    for (const std::string& name : Names(folder.Path())) {
        if (beforeLive.count(name) == 0) {
            liveName = name;
        }
    }
    kept.insert({".tavrin-save-link0000", ".tavrin-save-twice000", "second name",
                 ".tavrin-save-folder00", liveName});
    // Of the form, but a file of the user's without our mark, or one whose mark names another
    // name, as a file that a save killed right after its rename left.
    WriteBytes(folder.File(".tavrin-save-users000"), "x");
    WriteBytes(folder.File(".tavrin-save-moved000"), "x");
    // The mark's value has to be the file's own name; here it is other000 on moved000, so it no
    // longer vouches for the file.
    SetAttributeOf(folder.File(".tavrin-save-moved000"), kSaveMark, ".tavrin-save-other000");
    kept.insert({".tavrin-save-users000", ".tavrin-save-moved000"});
    // Of the form, marked, and abandoned: removed, unless it is another user's.
    WriteBytes(folder.File(".tavrin-save-gone0000"), "x");
    const bool marked =
        SetAttributeOf(folder.File(".tavrin-save-gone0000"), kSaveMark, ".tavrin-save-gone0000");
    WriteBytes(folder.File(".tavrin-save-others00"), "x");
    // Marked with its own name before it changes hands, so that its owner is what sets it apart
    // from gone0000.
    SetAttributeOf(folder.File(".tavrin-save-others00"), kSaveMark, ".tavrin-save-others00");
    const bool othersFile = GiveToAnotherUser(folder.File(".tavrin-save-others00"));
    if (othersFile) {
        kept.insert(".tavrin-save-others00");
    } else {
        std::cout << "another user's hidden file not tried: no file can be given away here\n";
        fs::remove(folder.File(".tavrin-save-others00"));
    }
    if (!marked) {
        std::cout << "no file can be marked here: the unmarked one stays\n";
        kept.insert(".tavrin-save-gone0000");
    }

    NewFile::RemoveAbandonedIn(folder.Path());
    EXPECT_EQ(Names(folder.Path()), kept);
    EXPECT_EQ(FileText(folder.File("notes.txt")), "kept");
}

TEST(FileUnnamed, HasNoNameUntilLinkedAndThenOneThatWasFree) {
    TempFolder folder;
    std::optional<File> unnamed = File::CreateUnnamed(folder.Path(), 0644);
    if (!unnamed) {
        GTEST_SKIP() << "this file system keeps no unnamed files";
    }
    unnamed->Write("abc", 3);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    WriteBytes(folder.File("taken"), "old");
    const FileError taken = CaughtError([&] { unnamed->LinkAs(folder.File("taken")); });
    EXPECT_EQ(taken.OsError(), EEXIST);
    EXPECT_EQ(FileText(folder.File("taken")), "old");
    unnamed->LinkAs(folder.File("named"));
    EXPECT_EQ(unnamed->Path(), folder.File("named"));
    // The second open comes from the same process, so the lock has to count between two File
    // objects and not just between processes.
    EXPECT_EQ(CaughtError([&] { File other(folder.File("named"), File::Mode::Read); }).Cause(),
              FileErrorCause::SharingViolation)
        << "held by its lock";
    unnamed->Close();
    EXPECT_EQ(FileText(folder.File("named")), "abc");
    EXPECT_EQ(ModeBits(folder.File("named")), 0644u & ~CurrentUmask());
}

TEST(FileUnique, EachCallMakesANewLockedEmptyFileWithThePrefixAndTheBits) {
    TempFolder folder;
    const uint32_t mask = CurrentUmask();
    std::set<std::string> made;
    for (uint32_t bits : {0600u, 0644u, 0666u}) {
        for (int i = 0; i < 10; ++i) {
            File file = File::CreateUnique(folder.Path(), ".tavrin-", bits);
            EXPECT_EQ(FolderOf(file.Path()), folder.Path());
            EXPECT_EQ(fs::path(file.Path()).filename().string().rfind(".tavrin-", 0), 0u);
            EXPECT_EQ(fs::file_size(file.Path()), 0u);
            // Under a umask of 022 the three requests give 0600, 0644 and 0644, as 0666 loses the
            // write bits of group and others.
            EXPECT_EQ(ModeBits(file.Path()), bits & ~mask);
            EXPECT_EQ(CaughtError([&] { File other(file.Path(), File::Mode::Read); }).Cause(),
                      FileErrorCause::SharingViolation);
            made.insert(file.Path());
        }
    }
    // Three permission values times ten files. Each File object is gone by now, yet its name
    // stays: unlike an uncommitted NewFile, dropping one removes nothing.
    EXPECT_EQ(made.size(), 30u);
    EXPECT_EQ(Names(folder.Path()).size(), 30u);
    const FileError missing =
        CaughtError([&] { File::CreateUnique(folder.File("missing/"), ".tavrin-", 0600); });
    EXPECT_EQ(missing.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(FolderOf(missing.Path()), folder.File("missing/"));
}

}  // namespace
}  // namespace platform
