// New versions and Undo: the copy into the other working copy, the flip, the failed copy that
// leaves the active copy whole, Undo's one step back, and a second Open after a new version.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "res/resource_ids.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "support/versions_rig.h"

namespace {

// Columns 100 to 299 of the view at zoom level 0 (160 bytes a column after the 44-byte header).
constexpr int32_t kQuietFrom = 44 + 160 * 100;
constexpr int32_t kQuietTo = 44 + 160 * 300;

TEST(NewVersionTest, TheOtherCopyGetsTheCurrentVersionPlusThePatchAndBecomesActive) {
    VersionsRig v;
    const int redraws = v.Window().MenuBarRedraws();
    const std::vector<int16_t> shown = v.Envelope();
    v.dlg.BeginNewVersion(ZeroBytes(20000, 60000));
    const Bytes first = Zeroed(v.opened, 20000, 60000);
    EXPECT_EQ(v.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(ReadFileBytes(v.CopyB()), first);
    EXPECT_EQ(ReadFileBytes(v.CopyA()), v.opened) << "the previous version stays";

    // The next one starts from the current version, in the copy that held the previous one.
    v.dlg.BeginNewVersion(ZeroBytes(16384, 16390));
    EXPECT_EQ(v.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(ReadFileBytes(v.CopyA()), Zeroed(first, 16384, 16390));
    EXPECT_EQ(ReadFileBytes(v.CopyB()), first);

    v.dlg.BeginNewVersion();
    EXPECT_EQ(v.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(ReadFileBytes(v.CopyB()), ReadFileBytes(v.CopyA()));

    // The caller sets Undo and rescans; the version step itself leaves both alone.
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO));
    EXPECT_EQ(v.Window().MenuBarRedraws(), redraws);
    EXPECT_EQ(v.Envelope(), shown) << "no rescan";
    EXPECT_TRUE(v.media.Take().empty());
}

// After a new version that failed part-way into otherCopy: the active copy still holds the
// version it held, whole, and Undo, whose version the failed copy overwrote, is grayed.
void ExpectTheActiveCopyKept(VersionsRig& v, const platform::FileError& error,
                             const std::string& otherCopy, int32_t activeBefore,
                             const Bytes& activeBytes, int redrawsBefore) {
    EXPECT_EQ(error.Cause(), platform::FileErrorCause::DiskFull);
    EXPECT_EQ(error.Path(), otherCopy);
    // The text of the error box that the dialog base shows for it names the file.
    EXPECT_NE(error.Describe().find(otherCopy), std::string::npos) << error.Describe();
    EXPECT_EQ(v.dlg.m_nActiveCopy, activeBefore);
    EXPECT_EQ(v.Active(), activeBytes);
    EXPECT_LT(ReadFileBytes(otherCopy).size(), activeBytes.size()) << "the copy did fail";
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO));
    EXPECT_EQ(v.Window().MenuBarRedraws(), redrawsBefore + 1);
    // The system goes on from the version it kept.
    const std::vector<int16_t> shown = v.Envelope();
    v.dlg.ScanLeftChannel();
    v.dlg.ScanRightChannel();
    EXPECT_EQ(v.Envelope(), shown);
}

TEST(NewVersionTest, ACopyStoppedByAFileSizeLimitLeavesTheActiveCopyWhole) {
    VersionsRig v;
    v.Repair(ZeroBytes(kQuietFrom, kQuietTo));
    ASSERT_EQ(v.dlg.m_nActiveCopy, 1);
    const Bytes repaired = v.Active();
    const int redraws = v.Window().MenuBarRedraws();
    std::optional<platform::FileError> error;
    {
        FileSizeLimit limit(50000);
        error = CaughtError([&] { v.dlg.BeginNewVersion(ZeroBytes(0, 100)); });
    }
    ExpectTheActiveCopyKept(v, *error, v.CopyA(), 1, repaired, redraws);
    EXPECT_EQ(ReadFileBytes(v.CopyA()).size(), 50000u);

    // Without the limit the next version is made as ever.
    v.dlg.BeginNewVersion(ZeroBytes(0, 4));
    EXPECT_EQ(v.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(ReadFileBytes(v.CopyA()), Zeroed(repaired, 0, 4));
}

TEST(NewVersionTest, ACopyOntoAFullTmpfsLeavesTheActiveCopyWhole) {
    TempFolder outside;
    // 40 pages: the opened file in working copy A takes 25 of them, so B cannot hold it too.
    SmallTmpfs disk(outside.Path(), 160);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
    }
    RigOptions options;
    options.folder = disk.Path();
    VersionsRig v(options, outside.Path());
    ASSERT_EQ(ReadFileBytes(v.CopyA()), v.opened);
    // As after an earlier repair, so that the graying shows.
    v.Window().EnableMenuItem(ID_UNDO, true);
    const int redraws = v.Window().MenuBarRedraws();
    const platform::FileError error =
        CaughtError([&] { v.dlg.BeginNewVersion(ZeroBytes(kQuietFrom, kQuietTo)); });
    ExpectTheActiveCopyKept(v, error, v.CopyB(), 0, v.opened, redraws);
}

TEST(UndoTest, IsUnavailableAtStartAndRightAfterAnOpen) {
    DialogRig rig;
    rig.Start();
    EXPECT_FALSE(rig.Window().IsMenuItemEnabled(ID_UNDO));
    VersionsRig v;
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO));
}

TEST(UndoTest, IsAnItemOnTheMenuBarItself) {
    VersionsRig v;
    const platform::MenuTemplate* menu = v.Window().Menu();
    ASSERT_NE(menu, nullptr);
    const auto onBar = std::find_if(
        menu->entries.begin(), menu->entries.end(),
        [](const platform::MenuBarEntry& entry) { return entry.commandId == ID_UNDO; });
    ASSERT_NE(onBar, menu->entries.end());
    EXPECT_FALSE(onBar->IsPopup());
}

TEST(UndoTest, RestoresThePreviousVersionRescansAndGraysItselfWithAMenuBarRedraw) {
    VersionsRig v;
    const std::vector<int16_t> before = v.Envelope();
    v.Repair(ZeroBytes(kQuietFrom, kQuietTo));
    const std::vector<int16_t> repaired = v.Envelope();
    ASSERT_NE(repaired, before);
    EXPECT_EQ(v.dlg.m_envelope[0][200], 0) << "a quiet column after the repair";
    ASSERT_TRUE(v.Window().IsMenuItemEnabled(ID_UNDO));
    const Bytes repairedBytes = ReadFileBytes(v.CopyB());

    // Playing, with a selection and a cursor: Undo leaves all of them as they are.
    v.Window().Command(IDC_PLAY);
    ASSERT_EQ(v.dlg.m_bPlaying, 1);
    v.media.Take();
    v.dlg.m_nSelStart = 120;
    v.dlg.m_nSelEnd = 180;
    v.dlg.m_nCursorCol = 120;
    const double playX = v.dlg.m_dPlayX;
    const int redraws = v.Window().MenuBarRedraws();
    const int waits = v.Window().WaitCursorShows();

    v.Window().Command(ID_UNDO);
    EXPECT_EQ(v.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(v.Envelope(), before) << "both channels rescanned from working copy A";
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO)) << "a second Undo is not available";
    EXPECT_EQ(v.Window().MenuBarRedraws(), redraws + 1);
    EXPECT_EQ(v.Window().WaitCursorShows(), waits);
    EXPECT_TRUE(v.media.Take().empty()) << "playback untouched";
    EXPECT_EQ(v.dlg.m_bPlaying, 1);
    EXPECT_EQ(v.dlg.m_dPlayX, playX);
    EXPECT_EQ(v.Window().ControlText(IDC_PLAY), "停止");
    EXPECT_EQ(v.dlg.m_nSelStart, 120);
    EXPECT_EQ(v.dlg.m_nSelEnd, 180);
    EXPECT_EQ(v.dlg.m_nCursorCol, 120);
    EXPECT_EQ(v.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(v.dlg.m_nViewStart, 0);
    // Undo copies nothing: both versions stay where they were.
    EXPECT_EQ(ReadFileBytes(v.CopyA()), v.opened);
    EXPECT_EQ(ReadFileBytes(v.CopyB()), repairedBytes);
    EXPECT_TRUE(v.windows.MessageBoxes().empty());
}

TEST(UndoTest, RepairRepairUndoGivesTheFirstRepairsVersion) {
    VersionsRig v;
    v.Repair(ZeroBytes(kQuietFrom, kQuietTo));
    const Bytes first = v.Active();
    const std::vector<int16_t> firstEnvelope = v.Envelope();
    v.Repair(ZeroBytes(1000, 9000));
    ASSERT_EQ(v.Active(), Zeroed(first, 1000, 9000));
    v.Window().Command(ID_UNDO);
    EXPECT_EQ(v.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(v.Active(), first);
    EXPECT_EQ(v.Envelope(), firstEnvelope);
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO));
    // The version from before the first repair is gone from both copies.
    EXPECT_NE(ReadFileBytes(v.CopyA()), v.opened);
    EXPECT_NE(ReadFileBytes(v.CopyB()), v.opened);
}

TEST(UndoTest, ARepairAfterUndoStartsFromTheRestoredVersion) {
    VersionsRig v;
    v.Repair(ZeroBytes(kQuietFrom, kQuietTo));
    v.Window().Command(ID_UNDO);
    v.Repair(ZeroBytes(2000, 3000));
    EXPECT_EQ(v.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(v.Active(), Zeroed(v.opened, 2000, 3000));
    EXPECT_EQ(ReadFileBytes(v.CopyA()), v.opened);
    EXPECT_TRUE(v.Window().IsMenuItemEnabled(ID_UNDO));
}

TEST(UndoTest, ASecondOpenWhileWorkingCopyBIsActiveMakesAActiveAndLeavesB) {
    VersionsRig v;
    v.Repair(ZeroBytes(kQuietFrom, kQuietTo));
    ASSERT_EQ(v.dlg.m_nActiveCopy, 1);
    ASSERT_TRUE(v.Window().IsMenuItemEnabled(ID_UNDO));
    const Bytes versionB = ReadFileBytes(v.CopyB());
    const Bytes second = WaveBytes(PatternBytes(60000, 2));
    WriteFileBytes(v.folder.File("second.wav"), second);
    v.windows.QueueMessageBoxAnswer("保存しない");
    OpenThroughMenu(v, v.folder.File("second.wav"));
    EXPECT_EQ(v.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(ReadFileBytes(v.CopyA()), second);
    EXPECT_EQ(ReadFileBytes(v.CopyB()), versionB);
    EXPECT_FALSE(v.Window().IsMenuItemEnabled(ID_UNDO));
    EXPECT_EQ(v.dlg.m_nDataBytes, 60000);
}

}  // namespace
