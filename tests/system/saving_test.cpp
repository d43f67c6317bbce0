// Save As and Save: the save dialog, the order of their steps, what they leave alone, the target
// replaced whole only when the copy succeeded, with its permission bits and its links, never a
// working copy, and never a file changed from outside without asking; the title they leave; a
// target shared with others written in place after its room is reserved; and nothing left
// behind by a save that was killed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"
#include "support/another_user.h"
#include "support/file_attributes.h"
#include "support/file_checks.h"
#include "support/full_disk.h"
#include "support/killed_writer.h"
#include "support/temp_folder.h"
#include "support/versions_rig.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kCloseCommands = {"stop mcitest", "close mcitest"};

struct Saving : VersionsRig {
    using VersionsRig::VersionsRig;
    void SaveAs(const std::optional<std::string>& path) {
        windows.QueueFileDialogAnswer(path);
        Window().Command(ID_FILE_SAVE_AS);
    }
    void Save() { Window().Command(ID_FILE_SAVE); }
    // The names in folder, so that a file left behind shows.
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::set<std::string> ProgramFolderWith(const std::string& name) const {
        return {"take.wav", "qvt21937.wav", "qvt78914.wav", name};
    }
};

TEST(SaveAsTest, AsksWithTheSaveDialogAndWritesTheActiveCopyByteForByte) {
    Saving s;
    s.Repair(ZeroBytes(5000, 70000));
    ASSERT_EQ(s.dlg.m_nActiveCopy, 1);
    s.Window().Command(IDC_PLAY);
    s.media.Take();
    const double playX = s.dlg.m_dPlayX;
    const int redraws = s.Window().MenuBarRedraws();
    const int waits = s.Window().WaitCursorShows();
    ASSERT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));

    const std::string out = s.folder.File("saved take.wav");
    s.SaveAs(out);
    ASSERT_EQ(s.windows.FileDialogs().size(), 2u);
    const platform::FileDialogRequest& asked = s.windows.FileDialogs()[1];
    EXPECT_FALSE(asked.openMode);
    EXPECT_EQ(asked.defaultExtension, "wav");
    // In the opened file's folder, with its name.
    EXPECT_EQ(asked.initialFileName, "take.wav");
    EXPECT_EQ(asked.flags, platform::kOfnHideReadOnly | platform::kOfnOverwritePrompt);
    EXPECT_EQ(asked.filter, "WAVE File|*.wav");
    EXPECT_EQ(asked.initialFolder, s.folder.Path().substr(0, s.folder.Path().size() - 1));
    EXPECT_EQ(asked.hiddenFiles, (std::vector<std::string>{s.CopyA(), s.CopyB()}));

    EXPECT_EQ(s.dlg.m_strSavePath, out);
    const Bytes saved = ReadFileBytes(out);
    EXPECT_EQ(saved, ReadFileBytes(s.CopyB()));
    ASSERT_GE(saved.size(), kHeaderBytes);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + kHeaderBytes),
              Bytes(s.opened.begin(), s.opened.begin() + kHeaderBytes))
        << "the header of the opened file";
    // The device is stopped and closed; the play state is not reset.
    EXPECT_EQ(s.media.TakeCommands(), kCloseCommands);
    EXPECT_EQ(s.dlg.m_bPlaying, 1);
    EXPECT_EQ(s.dlg.m_dPlayX, playX);
    EXPECT_EQ(s.Window().ControlText(IDC_PLAY), "停止");
    EXPECT_EQ(s.Window().WaitCursorShows(), waits + 1);
    EXPECT_EQ(s.Window().WaitCursorCount(), 0);
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    EXPECT_EQ(s.Window().MenuBarRedraws(), redraws) << "Save sits in a popup";
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("saved take.wav"));
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
    // The working copies are read, never written.
    EXPECT_EQ(ReadFileBytes(s.CopyA()), s.opened);
    EXPECT_EQ(s.dlg.m_nActiveCopy, 1);
}

TEST(SaveAsTest, CancellingTheDialogChangesNothing) {
    Saving s;
    s.SaveAs(std::nullopt);
    EXPECT_EQ(s.dlg.m_strSavePath, "");
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));

    const std::string out = s.folder.File("out.wav");
    s.SaveAs(out);
    s.Repair(ZeroBytes(0, 40000));
    s.Window().Command(IDC_PLAY);
    s.media.Take();
    const double playX = s.dlg.m_dPlayX;
    const int waits = s.Window().WaitCursorShows();
    s.SaveAs(std::nullopt);
    EXPECT_EQ(s.dlg.m_strSavePath, out);
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    EXPECT_EQ(ReadFileBytes(out), s.opened);
    EXPECT_TRUE(s.media.Take().empty()) << "the device is left playing";
    EXPECT_EQ(s.dlg.m_bPlaying, 1);
    EXPECT_EQ(s.dlg.m_dPlayX, playX);
    EXPECT_EQ(s.Window().WaitCursorShows(), waits);
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
}

TEST(SaveTest, AfterSaveAsWritesTheSamePathAgainWithoutADialog) {
    Saving s;
    const std::string out = s.folder.File("out.wav");
    s.SaveAs(out);
    ASSERT_EQ(ReadFileBytes(out), s.opened);
    s.Repair(ZeroBytes(30000, 90000));
    s.Window().Command(IDC_PLAY);
    s.media.Take();
    const size_t dialogs = s.windows.FileDialogs().size();
    const int waits = s.Window().WaitCursorShows();

    s.Save();
    EXPECT_EQ(ReadFileBytes(out), Zeroed(s.opened, 30000, 90000));
    EXPECT_EQ(s.windows.FileDialogs().size(), dialogs);
    EXPECT_TRUE(s.windows.MessageBoxes().empty()) << "no confirmation";
    EXPECT_TRUE(s.media.Take().empty()) << "the device is left alone";
    EXPECT_EQ(s.dlg.m_bPlaying, 1);
    EXPECT_EQ(s.Window().WaitCursorShows(), waits + 1);
    EXPECT_EQ(s.Window().WaitCursorCount(), 0);
    EXPECT_EQ(s.dlg.m_strSavePath, out);
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));

    // Undo, Save: the file holds the audio as it was before the repair.
    s.Window().Command(ID_UNDO);
    s.Save();
    EXPECT_EQ(ReadFileBytes(out), s.opened);
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("out.wav"));
}

TEST(SaveAsTest, OntoTheOpenedFileOverwritesItWithTheCurrentVersion) {
    Saving s;
    s.Repair(ZeroBytes(44, 20044));
    s.SaveAs(s.source);
    EXPECT_EQ(ReadFileBytes(s.source), Zeroed(s.opened, 44, 20044));
    EXPECT_EQ(ReadFileBytes(s.CopyA()), s.opened) << "the working copies are separate files";
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("take.wav"));
}

// A failed save: the error box names the file the user chose, the wait cursor is gone, and
// target holds what it held.
void ExpectTheFailureReported(Saving& s, const std::string& target, const Bytes& held) {
    const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_NE(boxes[0].text.find(target), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("ディスクに空きがありません"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(s.Window().WaitCursorCount(), 0);
    EXPECT_EQ(ReadFileBytes(target), held) << "the target is as it was";
}

TEST(SaveAsTest, ACopyStoppedByAFileSizeLimitLeavesTheTargetAsItWas) {
    Saving s;
    const std::string out = s.folder.File("out.wav");
    const Bytes old = PatternBytes(1000, 4);
    WriteFileBytes(out, old);
    {
        FileSizeLimit limit(50000);
        s.SaveAs(out);
    }
    ExpectTheFailureReported(s, out, old);
    // As written: the path is kept, and Save stays grayed.
    EXPECT_EQ(s.dlg.m_strSavePath, out);
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("out.wav"))
        << "the new file is removed";
    EXPECT_EQ(s.media.TakeCommands(), kCloseCommands);
}

TEST(SaveTest, ACopyStoppedByAFileSizeLimitLeavesTheSavedFileAsItWas) {
    Saving s;
    const std::string out = s.folder.File("out.wav");
    s.SaveAs(out);
    s.Repair(ZeroBytes(20000, 40000));
    {
        FileSizeLimit limit(50000);
        s.Save();
    }
    ExpectTheFailureReported(s, out, s.opened);
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("out.wav"));
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    // Once there is room, the next Save writes the whole current version.
    s.Save();
    EXPECT_EQ(ReadFileBytes(out), Zeroed(s.opened, 20000, 40000));
}

TEST(SaveAsTest, ACopyOntoAFullTmpfsLeavesTheTargetAsItWas) {
    TempFolder outside;
    // 16 pages: room for the old file of 1000 bytes, not for the 100,044 bytes of the new one.
    SmallTmpfs disk(outside.Path(), 64);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    Saving s;
    const std::string out = disk.File("out.wav");
    const Bytes old = PatternBytes(1000, 4);
    WriteFileBytes(out, old);
    s.SaveAs(out);
    ExpectTheFailureReported(s, out, old);
    EXPECT_EQ(Saving::Names(disk.Path()), (std::set<std::string>{"out.wav"}));
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
}

TEST(SaveAsTest, AnExistingTargetKeepsItsPermissionBitsAndANewOneGetsACreatedFilesBits) {
    for (uint32_t bits : {0640u, 0604u, 0755u, 0600u}) {
        Saving s;
        const std::string out = s.folder.File("out.wav");
        WriteFileBytes(out, PatternBytes(10));
        ASSERT_EQ(::chmod(out.c_str(), bits), 0);
        s.SaveAs(out);
        EXPECT_EQ(ReadFileBytes(out), s.opened);
        EXPECT_EQ(ModeBits(out), bits) << std::oct << bits;
        s.Repair(ZeroBytes(0, 10));
        s.Save();
        EXPECT_EQ(ModeBits(out), bits) << std::oct << bits;
    }
    Saving s;
    const std::string fresh = s.folder.File("fresh.wav");
    s.SaveAs(fresh);
    EXPECT_EQ(ReadFileBytes(fresh), s.opened);
    EXPECT_EQ(ModeBits(fresh), 0644u & ~CurrentUmask());
}

TEST(SaveAsTest, ThroughASymbolicLinkWritesTheFileItNamesAndTheLinkStays) {
    Saving s;
    fs::create_directory(s.folder.File("real"));
    const std::string real = s.folder.File("real/out.wav");
    WriteFileBytes(real, PatternBytes(10));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = s.folder.File("link.wav");
    fs::create_symlink("real/out.wav", link);
    s.Repair(ZeroBytes(100, 200));

    s.SaveAs(link);
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/out.wav");
    EXPECT_EQ(ReadFileBytes(real), Zeroed(s.opened, 100, 200));
    EXPECT_EQ(ModeBits(real), 0640u);
    EXPECT_EQ(Saving::Names(s.folder.File("real")), (std::set<std::string>{"out.wav"}));

    // A link to a file that is not there yet: the file is made where the link points.
    const std::string dangling = s.folder.File("dangling.wav");
    fs::create_symlink("real/new.wav", dangling);
    s.SaveAs(dangling);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadFileBytes(s.folder.File("real/new.wav")), Zeroed(s.opened, 100, 200));
}

TEST(SaveAsTest, ATargetHeldByAnotherOpenerIsRefusedAndKeepsItsBytes) {
    Saving s;
    const std::string out = s.folder.File("out.wav");
    const Bytes old = PatternBytes(1000, 4);
    WriteFileBytes(out, old);
    platform::File holder(out, platform::File::Mode::Read);
    s.SaveAs(out);
    const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(out + " は他のプログラムが使用中です"), std::string::npos)
        << boxes[0].text;
    holder.Close();
    EXPECT_EQ(ReadFileBytes(out), old);
    EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("out.wav"));
}

// A target that is no plain file, or one on a read-only disk, is refused in words that say what
// it is, and stays what it was.
TEST(SaveAsTest, AFolderAPipeADeviceOrAReadOnlyDiskIsRefusedSayingWhatItIs) {
    Saving s;
    const std::string folder = s.folder.File("folder.wav");
    fs::create_directory(folder);
    const std::string pipe = s.folder.File("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A reader, so that an open for writing cannot wait for one.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string device = s.folder.File("null.wav");
    fs::create_symlink("/dev/null", device);
    TempFolder outside;
    SmallTmpfs disk(outside.Path(), 64);
    const std::string onReadOnlyDisk = disk.File("out.wav");
    const Bytes old = PatternBytes(1000, 4);
    if (disk.Mounted()) {
        WriteFileBytes(onReadOnlyDisk, old);
    }
    const bool readOnly = disk.MakeReadOnly();
    const struct {
        std::string target;
        const char* says;
    } cases[] = {
        {folder, " は通常のファイルではなく、フォルダーです。"},
        {pipe, " は通常のファイルではなく、名前付きパイプ（FIFO）です。"},
        {device, " は通常のファイルではなく、デバイスです。"},
        {onReadOnlyDisk, " は読み取り専用のファイルシステムにあるため、書き込めません。"},
    };
    for (const auto& c : cases) {
        if (c.target == onReadOnlyDisk && !readOnly) {
            std::cout << "skipped the read-only disk: no tmpfs can be mounted here (not root)\n";
            continue;
        }
        s.SaveAs(c.target);
        const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.target;
        EXPECT_EQ(boxes[0].text, "ファイル " + c.target + c.says);
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
    ::close(reader);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::is_symlink(device));
    if (readOnly) {
        EXPECT_EQ(ReadFileBytes(onReadOnlyDisk), old);
    }
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
}

TEST(SaveAsTest, AReadOnlyTargetIsRefusedForAUserWithoutPrivileges) {
    const bool ran = RunWithoutPrivileges([] {
        Saving s;
        const std::string out = s.folder.File("out.wav");
        const Bytes old = PatternBytes(1000, 4);
        WriteFileBytes(out, old);
        ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
        s.SaveAs(out);
        const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(out + " へのアクセスが拒否されました"), std::string::npos)
            << boxes[0].text;
        EXPECT_EQ(ReadFileBytes(out), old);
        EXPECT_EQ(ModeBits(out), 0444u);
        EXPECT_EQ(Saving::Names(s.folder.Path()), s.ProgramFolderWith("out.wav"));
    });
    if (!ran) {
        GTEST_SKIP() << "root may write any file, and no user without privileges can be had here";
    }
}

// Who else has the target, and so how it takes the new audio: in place, the same file under
// all its names and with its owner, or replaced by a rename.
struct Sharing {
    const char* name;
    // Shares out; false when that cannot be had here.
    std::function<bool(Saving&, const std::string& out)> share;
    bool inPlace;
};

const Sharing kSharings[] = {
    {"the user's alone", [](Saving&, const std::string&) { return true; }, false},
    {"with a second name",
     [](Saving& s, const std::string& out) {
         fs::create_hard_link(out, s.folder.File("second name.wav"));
         return true;
     },
     true},
    {"of another owner", [](Saving&, const std::string& out) { return GiveToAnotherUser(out); },
     true},
};

TEST(SaveAsTest, ATargetSharedWithOthersIsWrittenInPlaceAndOneOfTheUsersAloneIsReplaced) {
    for (const Sharing& sharing : kSharings) {
        Saving s;
        const std::string out = s.folder.File("out.wav");
        // Longer than the new audio, so that what lies beyond it has to go.
        WriteFileBytes(out, PatternBytes(200000, 4));
        ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
        if (!sharing.share(s, out)) {
            std::cout << "skipped a target " << sharing.name << ": not to be had here\n";
            continue;
        }
        const uint32_t owner = platform::StatusOf(out)->owner;
        std::set<std::string> names = s.ProgramFolderWith("out.wav");
        const bool secondName = fs::exists(s.folder.File("second name.wav"));
        if (secondName) {
            names.insert("second name.wav");
        }
        s.Repair(ZeroBytes(100, 200));
        // Save As, then Save after a second repair: each the same way.
        for (const char* command : {"Save As", "Save"}) {
            const std::string what = std::string(sharing.name) + ", " + command;
            const uint64_t inode = platform::StatusOf(out)->inode;
            if (command[4] == ' ') {
                s.SaveAs(out);
            } else {
                s.Repair(ZeroBytes(300, 400));
                s.Save();
            }
            EXPECT_TRUE(s.windows.TakeMessageBoxes().empty()) << what;
            EXPECT_EQ(ReadFileBytes(out), s.Active()) << what;
            const platform::FileStatus after = *platform::StatusOf(out);
            EXPECT_EQ(after.inode == inode, sharing.inPlace) << what;
            EXPECT_EQ(after.owner, owner) << what;
            EXPECT_EQ(after.permissionBits, 0640u) << what;
            if (secondName) {
                EXPECT_EQ(ReadFileBytes(s.folder.File("second name.wav")), s.Active()) << what;
            }
            EXPECT_EQ(Saving::Names(s.folder.Path()), names) << what << ": nothing left";
        }
    }
}

TEST(SaveAsTest, AFullDiskFoundWhenTheRoomIsReservedLeavesASharedTargetAsItWas) {
    const Bytes old = PatternBytes(1000, 4);
    {
        Saving s;
        const std::string out = s.folder.File("out.wav");
        WriteFileBytes(out, old);
        fs::create_hard_link(out, s.folder.File("second name.wav"));
        {
            FileSizeLimit limit(50000);
            s.SaveAs(out);
        }
        ExpectTheFailureReported(s, out, old);
        EXPECT_EQ(ReadFileBytes(s.folder.File("second name.wav")), old);
        EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    }
    TempFolder outside;
    // 16 pages: room for the old file of 1000 bytes, not for the 100,044 bytes of the new one.
    SmallTmpfs disk(outside.Path(), 64);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    Saving s;
    const std::string out = disk.File("out.wav");
    WriteFileBytes(out, old);
    fs::create_hard_link(out, disk.File("second name.wav"));
    s.SaveAs(out);
    ExpectTheFailureReported(s, out, old);
    EXPECT_EQ(ReadFileBytes(disk.File("second name.wav")), old);
    EXPECT_EQ(Saving::Names(disk.Path()), (std::set<std::string>{"out.wav", "second name.wav"}));
}

// What a save or an import killed part way left under a hidden name, marked as ours: the next
// save into that folder, and the next start in the program folder, remove it.
TEST(SaveAsTest, HiddenFilesThatAKilledSaveLeftAreRemovedByTheNextSaveThereOrTheNextStart) {
    TempFolder saves;
    if (!UserAttributesAllowedIn(saves.Path())) {
        GTEST_SKIP() << "this file system keeps no user attributes, so no file can be marked ours";
    }
    WriteFileBytes(saves.File("other.wav"), PatternBytes(10));
    KillAWriterPartWay(saves.Path(), platform::NewFile::Naming::Hidden);
    ASSERT_EQ(Saving::Names(saves.Path()).size(), 2u);
    {
        Saving s;
        s.SaveAs(saves.File("out.wav"));
        EXPECT_EQ(Saving::Names(saves.Path()), (std::set<std::string>{"other.wav", "out.wav"}));
    }
    DialogRig next;
    KillAWriterPartWay(next.folder.Path(), platform::NewFile::Naming::Hidden);
    ASSERT_EQ(Saving::Names(next.folder.Path()).size(), 1u);
    next.Start();
    EXPECT_EQ(Saving::Names(next.folder.Path()),
              (std::set<std::string>{"qvt21937.wav", "qvt78914.wav"}));
}

// A save onto a working copy, under any name that leads to it, is refused before anything is
// written or stopped: the box names the working copy, the copies keep their versions and the
// work stays unsaved. Saved there it would be deleted at 終了, and saved onto the other copy it
// would overwrite what Undo brings back.
TEST(SaveAsTest, OntoEitherWorkingCopyUnderAnyNameIsRefusedBeforeAnythingIsWritten) {
    Saving s;
    s.Repair(ZeroBytes(5000, 70000));
    s.Window().Command(IDC_PLAY);
    s.media.Take();
    fs::create_directory(s.folder.File("elsewhere"));
    fs::create_hard_link(s.CopyB(), s.folder.File("elsewhere/hard.wav"));
    fs::create_symlink(s.CopyA(), s.folder.File("elsewhere/soft.wav"));
    const struct {
        std::string target;
        const char* copy;
    } cases[] = {
        {s.CopyA(), "qvt21937.wav"},
        {s.CopyB(), "qvt78914.wav"},
        {s.folder.File("elsewhere/hard.wav"), "qvt78914.wav"},
        {s.folder.File("elsewhere/soft.wav"), "qvt21937.wav"},
        {s.folder.File("elsewhere/../qvt78914.wav"), "qvt78914.wav"},
    };
    const Bytes copyA = ReadFileBytes(s.CopyA());
    const Bytes copyB = ReadFileBytes(s.CopyB());
    const std::set<std::string> names = Saving::Names(s.folder.Path());
    const std::string title = s.Window().Title();
    const int waits = s.Window().WaitCursorShows();
    for (const auto& c : cases) {
        s.SaveAs(c.target);
        const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.target;
        EXPECT_EQ(boxes[0].caption, "ファイルエラー");
        EXPECT_EQ(boxes[0].text, std::string("このファイルは Tavrin の作業用ファイル（") + c.copy +
                                     "）のため保存できません");
        EXPECT_EQ(boxes[0].style, platform::kMbOk);
        EXPECT_EQ(ReadFileBytes(s.CopyA()), copyA) << c.target;
        EXPECT_EQ(ReadFileBytes(s.CopyB()), copyB) << c.target;
        EXPECT_EQ(Saving::Names(s.folder.Path()), names) << c.target;
        EXPECT_EQ(s.dlg.m_strSavePath, "") << c.target;
        EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE)) << c.target;
        EXPECT_TRUE(s.dlg.HasUnsavedChanges()) << c.target;
        EXPECT_EQ(s.Window().Title(), title) << c.target;
        EXPECT_TRUE(s.media.Take().empty()) << c.target << ": the device plays on";
        EXPECT_EQ(s.Window().WaitCursorShows(), waits) << c.target;
    }
    // A saved file's link, pointed at a working copy since, is refused by Save too.
    const std::string link = s.folder.File("elsewhere/saved.wav");
    fs::create_symlink(s.folder.File("out.wav"), link);
    // A working copy with a second name is no copy of ours to read from: the hard link goes.
    fs::remove(s.folder.File("elsewhere/hard.wav"));
    s.SaveAs(link);
    ASSERT_TRUE(s.windows.TakeMessageBoxes().empty());
    fs::remove(link);
    fs::create_symlink(s.CopyA(), link);
    s.Repair(ZeroBytes(100, 200));
    const Bytes copyAThen = ReadFileBytes(s.CopyA());
    s.Save();
    const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "このファイルは Tavrin の作業用ファイル（qvt21937.wav）のため保存できません");
    EXPECT_EQ(ReadFileBytes(s.CopyA()), copyAThen);
}

// After a successful Save As the title names the file that 上書き保存 writes; a failed one names
// the new path only when 上書き保存, enabled before, now writes it.
TEST(SaveAsTest, TheTitleNamesTheFileThatSaveWrites) {
    Saving s;
    const std::string opened = s.source + " - Tavrin";
    ASSERT_EQ(s.Window().Title(), opened);
    const std::string nowhere = s.folder.File("missing folder/out.wav");
    s.SaveAs(nowhere);
    ASSERT_EQ(s.windows.TakeMessageBoxes().size(), 1u);
    EXPECT_EQ(s.Window().Title(), opened) << "上書き保存 writes nothing yet";

    const std::string out = s.folder.File("out.wav");
    s.SaveAs(out);
    EXPECT_EQ(s.Window().Title(), out + " - Tavrin");
    s.Repair(ZeroBytes(100, 200));
    s.Save();
    EXPECT_EQ(s.Window().Title(), out + " - Tavrin");

    s.SaveAs(nowhere);
    ASSERT_EQ(s.windows.TakeMessageBoxes().size(), 1u);
    EXPECT_EQ(s.dlg.m_strSavePath, nowhere);
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    EXPECT_EQ(s.Window().Title(), nowhere + " - Tavrin");
}

// The modification time of path, in nanoseconds, set or read as another program would leave it.
void SetModifiedNs(const std::string& path, int64_t ns) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {ns / 1000000000, ns % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

int64_t ModifiedNs(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

int64_t ChangedNs(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
}

// A file that another program changed since Tavrin last wrote it, by its bytes and time, its
// bytes alone, its length alone or its inode alone, is not written over without asking:
// キャンセル, the default, keeps the other program's file and the unsaved work; 上書き保存 writes
// it. A file as Tavrin left it, or one deleted since, is written without a question.
TEST(SaveTest, AFileChangedSinceTheLastSaveIsWrittenOverOnlyWhenTheUserSaysSo) {
    const struct {
        const char* name;
        std::function<void(const std::string&, int64_t)> change;
    } changes[] = {
        {"rewritten in place, later",
         [](const std::string& path, int64_t savedNs) {
             Bytes bytes = ReadFileBytes(path);
             bytes[500] ^= 0xFF;
             platform::File file(path, platform::File::Mode::Write);
             file.Write(bytes.data(), bytes.size());
             file.Close();
             SetModifiedNs(path, savedNs + 2000000000);
         }},
        {"rewritten in place at its length, its time put back",
         [](const std::string& path, int64_t savedNs) {
             const int64_t changedBefore = ChangedNs(path);
             Bytes bytes = ReadFileBytes(path);
             bytes[500] ^= 0xFF;
             platform::File file(path, platform::File::Mode::Write);
             file.Write(bytes.data(), bytes.size());
             file.Close();
             // Put back until the kernel's clock has moved on from the save's own change.
             do {
                 SetModifiedNs(path, savedNs);
             } while (ChangedNs(path) == changedBefore);
         }},
        {"grown, its time put back",
         [](const std::string& path, int64_t savedNs) {
             std::ofstream(path, std::ios::binary | std::ios::app) << "tag";
             SetModifiedNs(path, savedNs);
         }},
        {"replaced by another file of the same length and time",
         [](const std::string& path, int64_t savedNs) {
             const std::string other = path + ".new";
             WriteFileBytes(other, ReadFileBytes(path));
             SetModifiedNs(other, savedNs);
             fs::rename(other, path);
         }},
    };
    for (const auto& c : changes) {
        Saving s;
        const std::string out = s.folder.File("out.wav");
        s.SaveAs(out);
        s.Repair(ZeroBytes(100, 200));
        c.change(out, ModifiedNs(out));
        const Bytes theirs = ReadFileBytes(out);
        const int waits = s.Window().WaitCursorShows();

        // The default, Enter and Escape alike keep their file.
        const struct {
            const char* name;
            std::optional<platform::Key> key;
        } keepings[] = {{"the default", std::nullopt},
                        {"Enter", platform::Key::Enter},
                        {"Escape", platform::Key::Escape}};
        for (const auto& keeping : keepings) {
            if (keeping.key) {
                s.windows.QueueMessageBoxKey(*keeping.key);
            }
            s.Save();
            const std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].caption, "Tavrin");
            EXPECT_EQ(boxes[0].text, "ファイル " + out +
                                         " は、Tavrin が最後に保存したあとで変更されています。"
                                         "上書き保存しますか？");
            EXPECT_EQ(boxes[0].style, platform::kMbIconExclamation);
            EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"上書き保存", "キャンセル"}));
            EXPECT_EQ(boxes[0].answered, "キャンセル") << c.name << ", " << keeping.name;
            EXPECT_EQ(ReadFileBytes(out), theirs) << c.name;
            EXPECT_TRUE(s.dlg.HasUnsavedChanges()) << c.name;
            EXPECT_EQ(s.Window().WaitCursorShows(), waits) << c.name << ": nothing was copied";
        }
        // 終了's 保存 asks the same, and a キャンセル there does not end the program.
        s.windows.QueueMessageBoxAnswer("保存");
        s.Window().Command(ID_APP_EXIT);
        std::vector<platform::RecordedMessageBox> boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u) << c.name;
        EXPECT_EQ(boxes[0].answered, "保存") << c.name;
        EXPECT_EQ(boxes[1].buttons, (std::vector<std::string>{"上書き保存", "キャンセル"}));
        EXPECT_EQ(boxes[1].answered, "キャンセル") << c.name;
        EXPECT_EQ(s.dlg.EndedWith(), 0) << c.name;
        EXPECT_EQ(ReadFileBytes(out), theirs) << c.name;

        s.windows.QueueMessageBoxAnswer("上書き保存");
        s.Save();
        boxes = s.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].answered, "上書き保存");
        EXPECT_EQ(ReadFileBytes(out), s.Active()) << c.name;
        EXPECT_FALSE(s.dlg.HasUnsavedChanges()) << c.name;

        // As Tavrin left it: no question.
        s.Repair(ZeroBytes(300, 400));
        s.Save();
        EXPECT_TRUE(s.windows.TakeMessageBoxes().empty()) << c.name;
        EXPECT_EQ(ReadFileBytes(out), s.Active()) << c.name;
        // Deleted since: nothing to lose, no question.
        fs::remove(out);
        s.Repair(ZeroBytes(500, 600));
        s.Save();
        EXPECT_TRUE(s.windows.TakeMessageBoxes().empty()) << c.name;
        EXPECT_EQ(ReadFileBytes(out), s.Active()) << c.name;
    }
}

}  // namespace
