// Start values of the editor state, its path table and its binding to the dialog's controls.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/null_sink.h"
#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/wave_file.h"

namespace {

// Start is not called here, so these are the constructor's values. Some differ from those after
// Start: m_nDensity goes from 0 to -1 and m_nChannel from -1 to 0.
TEST(EditorStateTest, ConstructionSetsItsColumn) {
    DialogRig rig;
    const CWaveRepairDlg& d = rig.dlg;
    for (int32_t value : {d.m_nDataBytesShown, d.m_nPageShown, d.m_nPageOffsetShown,
                          d.m_nMouseXShown, d.m_nMouseYShown, d.m_nColumnStepShown, d.m_nZoomCount,
                          d.m_nAmpStepShown, d.m_nPlayPosSec, d.m_nDensity, d.m_nCursorSec,
                          d.m_nSpareA, d.m_nSpareB, d.m_nSpareC, d.m_nPlayTimeSec, d.m_nSpareD}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(d.m_nChannel, -1);
    EXPECT_EQ(d.m_dSpare, 0.0);
    EXPECT_EQ(d.m_strSpare, "");
    EXPECT_EQ(d.m_strSourcePath, "");
    EXPECT_EQ(d.m_strSavePath, "");
    // ASSERT ends the test on a null icon, since the next line dereferences the pointer.
    ASSERT_NE(d.m_hIcon, nullptr);
    EXPECT_EQ(d.m_hIcon->id, IDR_MAINFRAME);
    // Outside the pointer area of the panels.
    EXPECT_TRUE(d.m_ptMouse.x < 123 || d.m_ptMouse.y < 9);
}

TEST(EditorStateTest, InitialisationAndViewResetSetTheirColumns) {
    DialogRig rig;
    rig.Start();
    const CWaveRepairDlg& d = rig.dlg;
    EXPECT_EQ(d.m_bMciOpened, 0);
    // The divisor that turns samples into rows: 4100 / 410 = 10 rows from the midline, and 32767 /
    // 410 = 79 is limited to 74.
    EXPECT_EQ(d.m_nAmpDivisor, 410);
    EXPECT_EQ(d.m_nAmpStep, 0);
    EXPECT_EQ(d.m_nAmpStepShown, 0);
    EXPECT_EQ(d.m_nDensity, -1);
    // The two channel members count differently. m_nChannel is the position in the radio group, 0
    // both, 1 left, 2 right; m_nRepairChannels has 0 left, 1 right, 2 both. So 0 here and 2 below
    // both mean both channels.
    EXPECT_EQ(d.m_nChannel, 0);
    EXPECT_EQ(d.m_nRepairChannels, 2);
    EXPECT_EQ(d.m_bPaintSeen, 0);
    EXPECT_EQ(d.m_nRedrawCountdown, 0);
    EXPECT_EQ(d.m_bFileLoaded, 0);
    EXPECT_EQ(d.m_bCursorShown, 0);
    EXPECT_FALSE(d.m_bInitialDirSet);
    for (const auto& row : d.m_envelope) {
        for (int16_t value : row) {
            ASSERT_EQ(value, 0);
        }
    }
    // The same value returns when playback ends; it lies left of column 0.
    EXPECT_EQ(d.m_dPlayX, -0.1);
    EXPECT_EQ(d.m_dViewFraction, 1.0);
    EXPECT_EQ(d.m_nActiveCopy, 0);
    EXPECT_EQ(d.m_nPage, 0);
    EXPECT_EQ(d.m_nCursorCol, 0);
    EXPECT_EQ(d.m_nDragAnchorX, -1);
    // -1 means no selection; column 0 is a valid start, so 0 could not stand for it.
    EXPECT_EQ(d.m_nSelStart, -1);
    EXPECT_EQ(d.m_bDragging, 0);
    EXPECT_EQ(d.m_nZoomLevel, 0);
    EXPECT_EQ(d.m_bPlaying, 0);
    EXPECT_EQ(d.m_nZoomCount, 0);
    // ResetViewState cleared the flag during initialisation and the timer then started it.
    EXPECT_EQ(d.m_bTimerStarted, 1);
}

TEST(EditorStateTest, DisplayAfterStartShowsZerosMinusOneAndBothChannels) {
    DialogRig rig;
    platform::HeadlessWindow& window = rig.Start();
    for (int32_t id :
         {IDC_PLAY_TIME, IDC_ZOOM_COUNT, IDC_AMP_STEP, IDC_PLAY_POS, IDC_CURSOR_TIME}) {
        EXPECT_EQ(window.ControlText(id), "0") << id;
    }
    // The -1 set by initialisation is shown as it is; after an Open the control reads 0.
    EXPECT_EQ(window.ControlText(IDC_DENSITY), "-1");
    EXPECT_EQ(window.ControlText(IDC_SPARE_REAL), "0");
    EXPECT_TRUE(window.IsRadioChecked(IDC_CHANNEL_BOTH));
    EXPECT_FALSE(window.IsRadioChecked(IDC_CHANNEL_LEFT));
    EXPECT_FALSE(window.IsRadioChecked(IDC_CHANNEL_RIGHT));
}

TEST(EditorStateTest, DataExchangeWritesAndReadsBackEachKind) {
    DialogRig rig;
    platform::HeadlessWindow& window = rig.Start();
    CWaveRepairDlg& d = rig.dlg;
    d.m_nDataBytesShown = -123456789;
    // A value without a finite decimal form, so that the 15 digits written to the control show as
    // a rounding when it is read back.
    d.m_dSpare = 1.0 / 3.0;
    d.m_strSpare = "テキスト";
    d.m_nChannel = 2;
    // false carries the members to the controls, true carries the controls to the members.
    d.UpdateData(false);
    EXPECT_EQ(window.ControlText(IDC_DATA_BYTES), "-123456789");
    EXPECT_EQ(window.ControlText(IDC_SPARE_REAL), "0.333333333333333");
    EXPECT_EQ(window.ControlText(IDC_SPARE_TEXT), "テキスト");
    EXPECT_TRUE(window.IsRadioChecked(IDC_CHANNEL_RIGHT));
    EXPECT_FALSE(window.IsRadioChecked(IDC_CHANNEL_BOTH));

    // Controls to members: the radio choice reaches m_nChannel; the real comes back rounded.
    window.ClickRadio(IDC_CHANNEL_LEFT);
    EXPECT_EQ(d.m_nChannel, 2) << "a click alone changes nothing";
    // Overwrites the member, so that the old number below can only have come from the control's
    // text.
    d.m_nDataBytesShown = 0;
    EXPECT_TRUE(d.UpdateData(true));
    EXPECT_EQ(d.m_nChannel, 1);
    EXPECT_EQ(d.m_nDataBytesShown, -123456789);
    EXPECT_EQ(d.m_dSpare, 0.333333333333333);
    EXPECT_EQ(d.m_strSpare, "テキスト");

    // No button selected reads as -1, and -1 selects none.
    window.SetRadioChecked(IDC_CHANNEL_LEFT, false);
    d.UpdateData(true);
    EXPECT_EQ(d.m_nChannel, -1);
    // Selects a button first; with all of them already off, the check that -1 clears the group
    // would prove nothing.
    d.m_nChannel = 0;
    d.UpdateData(false);
    d.m_nChannel = -1;
    d.UpdateData(false);
    for (int32_t id : {IDC_CHANNEL_BOTH, IDC_CHANNEL_LEFT, IDC_CHANNEL_RIGHT}) {
        EXPECT_FALSE(window.IsRadioChecked(id));
    }
}

TEST(EditorStateTest, ResetViewStateLeavesTheOtherMembersAndTheDeviceAlone) {
    DialogRig rig;
    platform::HeadlessWindow& window = rig.Start();
    // Drops what Start sent to the device, so that the last check sees the reset alone.
    rig.media.Take();
    CWaveRepairDlg& d = rig.dlg;
    // Every member gets a value other than the one Start left, so that a reset member and an
    // untouched one can be told apart.
    d.m_nSelStart = 10;
    d.m_nZoomLevel = 3;
    d.m_nZoomCount = 3;
    d.m_nActiveCopy = 1;
    d.m_nAmpStep = 5;
    d.m_nChannel = 2;
    d.m_bCursorShown = 1;
    d.ResetViewState();
    EXPECT_EQ(d.m_nSelStart, -1);
    EXPECT_EQ(d.m_nZoomLevel, 0);
    EXPECT_EQ(d.m_nActiveCopy, 0);
    EXPECT_EQ(window.ControlText(IDC_ZOOM_COUNT), "0");
    EXPECT_EQ(d.m_nAmpStep, 5);
    EXPECT_EQ(d.m_bCursorShown, 1);
    // The test set m_nChannel in the member only, so the checked button shows that the reset also
    // writes members to controls. The zoom count's text would likewise read 3 if that member had
    // kept its value.
    EXPECT_TRUE(window.IsRadioChecked(IDC_CHANNEL_RIGHT));
    EXPECT_TRUE(rig.media.Take().empty());
}

TEST(EditorStateTest, PathTableAndWorkingCopiesLiveInTheProgramFolder) {
    DialogRig rig;
    rig.Start();
    const CWaveRepairDlg& d = rig.dlg;
    EXPECT_EQ(std::string(d.m_szPaths[kProgramDirectory]), rig.folder.Path());
    EXPECT_EQ(std::string(d.m_szPaths[kWorkingCopyA]), rig.CopyA());
    EXPECT_EQ(std::string(d.m_szPaths[kWorkingCopyB]), rig.CopyB());
    EXPECT_EQ(std::string(d.m_szPaths[kHelpFile]), rig.folder.File("tavrin.chm"));
    // Before a file is opened, a working copy holds four zero bytes.
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), Bytes(4, 0));
    EXPECT_EQ(ReadFileBytes(rig.CopyB()), Bytes(4, 0));
}

TEST(EditorStateTest, StartEmptiesWorkingCopiesLeftByAnEarlierRun) {
    DialogRig rig;
    // Both leftovers are longer than four bytes, one by far and one by three, so a start that
    // overwrote the beginning without cutting the file would leave a tail. They must be written
    // before Start, which empties them.
    WriteFileBytes(rig.CopyA(), PatternBytes(5000));
    WriteFileBytes(rig.CopyB(), PatternBytes(7));
    rig.Start();
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), Bytes(4, 0));
    EXPECT_EQ(ReadFileBytes(rig.CopyB()), Bytes(4, 0));
}

}  // namespace

namespace {

TEST(EditorStateTest, AProgramFolderTooLongForThePathTableStopsInitialisation) {
    // Built without DialogRig, because the program folder has to be a path of 251 characters. The
    // three services are declared before the dialog and so are destroyed after it.
    platform::HeadlessWindowSystem windows;
    platform::HeadlessSystemServices system("/" + std::string(250, 'x'));
    platform::MciDevice device(platform::NullSink::Factory());
    CWaveRepairDlg dlg(windows, system, device);
    dlg.Create();
    // The downcast holds because the window comes from the HeadlessWindowSystem passed in above.
    auto& window = static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
    const std::vector<platform::RecordedMessageBox> boxes = windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_NE(boxes[0].text.find(std::string(250, 'x')), std::string::npos);
    // A normal start leaves the timer running; here initialisation ends before that step and
    // before the one that grays the play button.
    EXPECT_FALSE(window.TimerStarted());
    EXPECT_TRUE(window.IsControlEnabled(IDC_PLAY)) << "initialisation went past the path table";
}

}  // namespace
