// A target written in place, as one shared with a second name is: another program that cuts,
// lengthens or replaces it meanwhile makes the save fail, never succeed with what it left; and a
// file system without a reservation of room is written after a look at its free space.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_fault_seam.h"
#include "res/resource_ids.h"
#include "rig/file_fault.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "support/versions_rig.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStep;

// Another program that acts once, at the moment the save comes to its nth step of a kind on
// path, before that step.
class AnotherProgram : public platform::FileFaultSeam {
  public:
    AnotherProgram(std::string path, FileStep step, int nth, std::function<void()> act)
        : path_(std::move(path)), step_(step), nth_(nth), act_(std::move(act)) {
        outer_ = platform::InstallFileFaultSeam(this);
    }
    ~AnotherProgram() override { platform::InstallFileFaultSeam(outer_); }
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;

    int FailureFor(FileStep step, const std::string& path,
                   std::optional<platform::File::Mode>) override {
        if (step == step_ && path == path_ && ++seen_ == nth_) {
            acted_ = true;
            act_();
        }
        return 0;
    }
    bool Acted() const { return acted_; }

  private:
    const std::string path_;
    const FileStep step_;
    const int nth_;
    const std::function<void()> act_;
    int seen_ = 0;
    bool acted_ = false;
    platform::FileFaultSeam* outer_ = nullptr;
};

// The open file, its target shared with a second name so that a save writes it in place.
struct SharedTarget : VersionsRig {
    SharedTarget(const std::string& folderOfOut = "")
        : out((folderOfOut.empty() ? folder.Path() : folderOfOut) + "out.wav") {
        WriteFileBytes(out, old);
        fs::create_hard_link(out, out + ".second");
        Repair(ZeroBytes(100, 200));
    }
    void SaveAs() {
        windows.QueueFileDialogAnswer(out);
        Window().Command(ID_FILE_SAVE_AS);
    }
    // The one error box's text, or "" when there is none.
    std::string Error() {
        const std::vector<platform::RecordedMessageBox> boxes = windows.TakeMessageBoxes();
        EXPECT_LE(boxes.size(), 1u);
        return boxes.empty() ? "" : boxes[0].text;
    }

    const Bytes old = PatternBytes(1000, 4);
    const std::string out;
};

void CutTo(const std::string& path, int64_t length) {
    fs::resize_file(path, static_cast<uintmax_t>(length));
}

TEST(SaveInPlaceTest, ATargetThatAnotherProgramChangesWhileItIsWrittenIsReportedAsChanged) {
    struct Case {
        const char* name;
        // The save's step on the target that the other program comes just before.
        FileStep when;
        int nth;
        std::function<void(const std::string& out)> act;
    };
    // The kernel copies the bytes in one write and finds the end of the source in a second.
    const Case cases[] = {
        {"cut to nothing as the copy starts", FileStep::Write, 1,
         [](const auto& out) { CutTo(out, 0); }},
        {"cut to nothing once the copy is written", FileStep::Write, 2,
         [](const auto& out) { CutTo(out, 0); }},
        {"lengthened as the copy starts", FileStep::Write, 1,
         [](const auto& out) { std::ofstream(out, std::ios::app) << "appended"; }},
        {"cut short before the sync", FileStep::Sync, 1, [](const auto& out) { CutTo(out, 500); }},
        {"replaced before the sync", FileStep::Sync, 1,
         [](const auto& out) {
             WriteFileBytes(out + ".other", PatternBytes(1000, 9));
             fs::rename(out + ".other", out);
         }},
    };
    for (const Case& c : cases) {
        SharedTarget s;
        {
            AnotherProgram other(s.out, c.when, c.nth, [&] { c.act(s.out); });
            s.SaveAs();
            ASSERT_TRUE(other.Acted()) << c.name;
        }
        EXPECT_EQ(s.Error(),
                  "ファイル " + s.out + " は書き込み中に他のプログラムによって変更されました。")
            << c.name;
        EXPECT_TRUE(s.dlg.HasUnsavedChanges()) << c.name << ": the work is not saved";
        EXPECT_EQ(s.Window().WaitCursorCount(), 0) << c.name;
    }
    // Left alone, the same save writes every name of the target whole.
    SharedTarget s;
    s.SaveAs();
    EXPECT_EQ(s.Error(), "");
    EXPECT_EQ(ReadFileBytes(s.out), s.Active());
    EXPECT_EQ(ReadFileBytes(s.out + ".second"), s.Active());
}

// A file system that reserves no room ahead (fallocate answers EOPNOTSUPP) is written without a
// reservation once its free space holds the new bytes, and refused as full, before a byte of the
// target changes, when it does not.
TEST(SaveInPlaceTest, WithoutAReservationOfRoomTheFreeSpaceDecides) {
    {
        SharedTarget s;
        FileFault noReservation(s.out, FileStep::Reserve, 1, EOPNOTSUPP);
        s.SaveAs();
        EXPECT_TRUE(noReservation.Fired());
        EXPECT_EQ(s.Error(), "");
        EXPECT_EQ(ReadFileBytes(s.out), s.Active());
        EXPECT_EQ(ReadFileBytes(s.out + ".second"), s.Active());
    }
    TempFolder outside;
    // 16 pages: room for the old file of 1000 bytes, not for the 100,044 bytes of the new one.
    SmallTmpfs disk(outside.Path(), 64);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    SharedTarget s(disk.Path());
    FileFault noReservation(s.out, FileStep::Reserve, 1, EOPNOTSUPP);
    s.SaveAs();
    EXPECT_TRUE(noReservation.Fired());
    EXPECT_EQ(s.Error(), "ファイル " + s.out + " を書き込めません。ディスクに空きがありません。");
    EXPECT_EQ(ReadFileBytes(s.out), s.old);
    EXPECT_EQ(ReadFileBytes(s.out + ".second"), s.old);
}

}  // namespace
