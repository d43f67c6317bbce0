// The failing disk that tests arm: the nth step of one kind on one file, or in one folder, fails,
// once, with the error the kernel's own failure gives; other steps and files go on; faults nest
// and disarm.

#include "rig/file_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/file_checks.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace {

using platform::File;
using platform::FileError;
using platform::FileErrorCause;
using platform::FileStep;

// Each test makes its own pair of ten-byte files, so what one test writes, renames or removes
// reaches no other. The members are initialised before the constructor's body runs, which is why
// it can already use both paths.
struct Files {
    Files() {
        WriteBytes(path, "0123456789");
        WriteBytes(other, "abcdefghij");
    }
    // Must stay declared before path and other, whose initialisers call it; being first, it is
    // also destroyed last.
    TempFolder folder;
    std::string path = folder.File("take.wav");
    std::string other = folder.File("other.wav");
};

// The File is a local that goes at once, so each call makes one Open step and leaves nothing open.
void OpenToRead(const std::string& path) {
    File file(path, File::Mode::Read);
}

// Each kind runs against a fault set for the 2nd step. The 1st act on path passes, the act on
// other is not counted, the 2nd on path throws and the 3rd passes.
TEST(FileFaultTest, OnlyTheNthStepOfItsKindOnItsFileFailsWithThePathAndTheCause) {
    struct Case {
        const char* name;
        FileStep step;
        // One step of the kind on path.
        std::function<void(const std::string& path)> act;
    };
    // Each act must make exactly one step of its kind on path, or the final count of 3 breaks. The
    // opens that most acts need as well are of another kind and so do not count.
    const Case cases[] = {
        {"open", FileStep::Open, OpenToRead},
        {"read", FileStep::Read,
         [](const std::string& path) {
             char byte;
             File(path, File::Mode::Read).Read(&byte, 1);
         }},
        {"read at", FileStep::Read,
         [](const std::string& path) {
             char byte;
             File(path, File::Mode::ReadShared).ReadAt(3, &byte, 1);
         }},
        {"write", FileStep::Write,
         [](const std::string& path) { File(path, File::Mode::Write).Write("X", 1); }},
        {"sync", FileStep::Sync,
         [](const std::string& path) { File(path, File::Mode::Write).Sync(); }},
        {"reserve", FileStep::Reserve,
         [](const std::string& path) { File(path, File::Mode::Write).ReserveRoom(20); }},
        {"truncate", FileStep::Truncate,
         [](const std::string& path) { File(path, File::Mode::Write).Truncate(10); }},
        {"attribute", FileStep::Attribute,
         [](const std::string& path) {
             File file(path, File::Mode::Write);
             // Sets the group the file already has, so the step changes nothing.
             file.SetGroup(file.Status().group);
         }},
        {"rename", FileStep::Rename,
         [](const std::string& path) {
             // A rename uses up its source, so each run writes a new one. The fault is armed on
             // the destination, and the error names that path too.
             WriteBytes(path + ".new", "0123456789");
             platform::RenameFile(path + ".new", path);
         }},
    };
    for (const Case& c : cases) {
        Files files;
        FileFault fault(files.path, c.step, 2);
        EXPECT_NO_THROW(c.act(files.path)) << c.name << ": the first goes on";
        EXPECT_NO_THROW(c.act(files.other)) << c.name << ": another file's";
        // Had the step on the other file counted, it would have been the 2nd and thrown above.
        EXPECT_FALSE(fault.Fired()) << c.name;
        const FileError error = CaughtError([&] { c.act(files.path); });
        EXPECT_TRUE(fault.Fired()) << c.name;
        EXPECT_EQ(error.Cause(), FileErrorCause::HardIo) << c.name;
        EXPECT_EQ(error.OsError(), EIO) << c.name;
        EXPECT_EQ(error.Path(), files.path) << c.name;
        EXPECT_NO_THROW(c.act(files.path)) << c.name << ": once only";
        // The failed step and the one after it count too: 1 passed, 1 failed, 1 passed.
        EXPECT_EQ(fault.Seen(), 3) << c.name;
    }
}

TEST(FileFaultTest, APlannedFailureIsTheErrorThatTheKernelsOwnGives) {
    Files files;
    // Only a placeholder: the value has to outlive the block below, whose end disarms the fault
    // before the real failure is provoked.
    FileError planned(FileErrorCause::Generic, "");
    {
        FileFault fault(files.path, FileStep::Open, 1, ENOENT);
        planned = CaughtError([&] { OpenToRead(files.path); });
    }
    // The file was there all along, so the ENOENT came from the fault and not from the disk.
    EXPECT_EQ(FileText(files.path), "0123456789");
    std::remove(files.path.c_str());
    // With the file gone, the same open of the same path now fails in the kernel itself, so even
    // the descriptions can be compared.
    const FileError real = CaughtError([&] { OpenToRead(files.path); });
    EXPECT_EQ(planned.Cause(), real.Cause());
    EXPECT_EQ(planned.OsError(), real.OsError());
    EXPECT_EQ(planned.Describe(), real.Describe());
}

TEST(FileFaultTest, AFailedWriteOrOpenChangesNoByteOfTheFile) {
    Files files;
    {
        FileFault fault(files.path, FileStep::Write, 1);
        File file(files.path, File::Mode::Write);
        CaughtError([&] { file.Write("XY", 2); });
    }
    {
        FileFault fault(files.path, FileStep::Open, 1);
        // This mode empties an existing file when it opens it, so the fault has to strike before
        // the open reaches the disk.
        CaughtError([&] { File(files.path, File::Mode::CreateWrite); });
    }
    EXPECT_EQ(FileText(files.path), "0123456789") << "neither written nor emptied";
}

TEST(FileFaultTest, WithAModeOnlyTheStepsOfTheFileOpenedInThatModeCount) {
    Files files;
    FileFault fault(files.path, FileStep::Write, File::Mode::Write, 1);
    File created(files.path, File::Mode::CreateWrite);
    // This is the first write on the path, but through a file opened in another mode; if it
    // counted, a fault set for the 1st step would fire here.
    EXPECT_NO_THROW(created.Write("ab", 2));
    created.Close();
    File opened(files.path, File::Mode::Write);
    CaughtError([&] { opened.Write("cd", 2); });
    EXPECT_TRUE(fault.Fired());
}

TEST(FileFaultTest, AKernelCopyIsAReadOfItsSourceAndAWriteOfItsDestination) {
    for (FileStep step : {FileStep::Read, FileStep::Write}) {
        Files files;
        File from(files.path, File::Mode::Read);
        // Opening empties the destination, so any text found in it at the end could only have come
        // from the copy.
        File to(files.other, File::Mode::CreateWrite);
        const std::string& failing = step == FileStep::Read ? files.path : files.other;
        // Armed after both files are open: the fault is met at the copy, not at the opening.
        FileFault fault(failing, step, 1);
        const FileError error = CaughtError([&] { from.CopyRangeTo(to, 10); });
        EXPECT_EQ(error.Path(), failing);
        to.Close();
        EXPECT_EQ(FileText(files.other), "") << "no byte moved";
    }
}

TEST(FileFaultTest, AFolderStandsForItselfAndEveryFileInIt) {
    Files files;
    TempFolder elsewhere;
    {
        // The write elsewhere uses the same file name but does not count; the one to other is the
        // 1st and the one to path the 2nd, which fails. The error names the file, not the folder
        // that was armed.
        FileFault fault(files.folder.Path(), FileStep::Write, 2);
        File(elsewhere.File("take.wav"), File::Mode::CreateWrite).Write("X", 1);
        File(files.other, File::Mode::Write).Write("X", 1);
        const FileError error =
            CaughtError([&] { File(files.path, File::Mode::Write).Write("X", 1); });
        EXPECT_EQ(error.Path(), files.path);
        EXPECT_EQ(fault.Seen(), 2) << "the file elsewhere is not counted";
    }
    FileFault fault(files.folder.Path(), FileStep::Sync, 1);
    // Here the step is on the folder itself, so the error carries the folder's own path.
    const FileError error = CaughtError([&] { platform::SyncFolder(files.folder.Path()); });
    EXPECT_EQ(error.Path(), files.folder.Path());
}

TEST(FileFaultTest, FaultsNestAndEachIsDisarmedWhenItGoes) {
    Files files;
    {
        FileFault outer(files.path, FileStep::Open, 2);
        {
            // The same files by other spellings of their paths.
            FileFault inner(files.folder.Path() + "./" + "other.wav", FileStep::Open, 1);
            CaughtError([&] { OpenToRead(files.other); });
            // Passes as the outer fault's 1st step; the inner one watches only the other file.
            EXPECT_NO_THROW(OpenToRead(files.path));
        }
        EXPECT_NO_THROW(OpenToRead(files.other));
        // The outer fault's 2nd step, reached by another spelling of the path, so both spellings
        // must add to one count.
        CaughtError([&] { OpenToRead(files.folder.Path() + "./take.wav"); });
        EXPECT_TRUE(outer.Fired()) << "the outer fault counted while the inner was armed";
    }
    // Three opens of each file go past the counts of both faults, 2 and 1, after both have been
    // disarmed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(OpenToRead(files.path));
        EXPECT_NO_THROW(OpenToRead(files.other));
    }
}

}  // namespace
