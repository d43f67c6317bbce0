// The crossfade repair: the crossfade of a window, the mapping of a selection to file offsets,
// the limit of the window, the channel modes, Undo, and windows at the file's edges.

#include "repair/crossfade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "repair/selection_offsets.h"
#include "res/resource_ids.h"
#include "support/crossfade_oracle.h"
#include "support/patterned_recording.h"

namespace {

// 56,000 data bytes: level 0 has the column step 88.
constexpr int32_t kShortTake = 56000;
constexpr int32_t kShortStep = 88;
// 5,008 data bytes in a 5,052-byte file: column step 8.
constexpr int32_t kTinyTake = 5008;
constexpr int32_t kTinyStep = 8;

// The file offset of selection column c with the usual 44-byte header: the first byte that the
// scan reads for the column, 44 + viewStart + c x step.
int32_t ColumnOffset(int32_t c, int32_t step, int32_t viewStart = 0) {
    return 44 + viewStart + c * step;
}

// The refusal: one message box with an empty caption and an OK button.
void ExpectTooLargeBox(DialogRig& rig) {
    const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "修正する部分が大きすぎます");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].style, platform::kMbOk);
}

struct Repairing : PatternedRecording {
    using PatternedRecording::PatternedRecording;
    void Repair(int32_t start, int32_t end) {
        Select(start, end);
        Window().Command(IDC_REPAIR);
    }
    bool UndoEnabled() { return Window().IsMenuItemEnabled(ID_UNDO); }
};

TEST(CrossfadeTest, TheWorkedExampleInEitherChannel) {
    // Frames -4 .. 7 of the selection's channel; the other channel holds values of its own.
    const std::vector<int16_t> repaired = {100,  200,   301,  400,  9000, -9000,
                                           9000, -9000, -103, -200, -301, -400};
    const std::vector<int16_t> other = {11, -12, 13, -14, 15, -16, 17, -18, 19, -20, 21, -22};
    const uint8_t stored[4][2] = {{0x90, 0x01}, {0x96, 0x00}, {0x00, 0x00}, {0xCC, 0xFF}};
    for (int channel : {0, 1}) {
        Bytes window = channel == 0 ? StereoFrames(repaired, other) : StereoFrames(other, repaired);
        Bytes expected = window;
        for (int k = 0; k < 4; ++k) {
            expected[16 + 4 * k + 2 * channel] = stored[k][0];
            expected[16 + 4 * k + 2 * channel + 1] = stored[k][1];
        }
        CrossfadeMiddleThird(window.data(), 16, channel);
        EXPECT_EQ(window, expected) << "channel " << channel;
    }
}

TEST(CrossfadeTest, AnEmptySelectionWritesNothing) {
    Bytes window = PatternBytes(48);
    const Bytes before = window;
    CrossfadeMiddleThird(window.data(), 0, 0);
    CrossfadeMiddleThird(window.data(), 0, 1);
    EXPECT_EQ(window, before);
}

TEST(RepairTest, AZoomedViewMapsEachColumnToTheBytesThatTheScanShowsInIt) {
    // Level 1, column step 160, the view from data offset 1,000,000.
    Repairing r(1100000);
    r.dlg.m_nZoomLevel = 1;
    r.dlg.m_dViewFraction = 0.091;
    r.dlg.m_nViewStart = 1000000;
    r.dlg.ScanLeftChannel();
    ASSERT_EQ(r.dlg.m_nColumnStep, 160);
    ASSERT_EQ(r.dlg.m_nViewEnd, 1100044);
    r.Repair(300, 310);
    // 44 + 1,000,000 + 300 x 160 and 44 + 1,000,000 + 310 x 160.
    EXPECT_EQ(r.dlg.m_nRepairFrom, 1048044);
    EXPECT_EQ(r.dlg.m_nRepairTo, 1049644);
    EXPECT_EQ(r.Active(), Crossfaded(r.original, 1048044, 1049644, {0, 1}));
    EXPECT_EQ(r.Other(), r.original);
    // The panels show the repaired version: a further scan finds nothing else.
    const std::vector<uint8_t> pixels = r.Pixels();
    r.dlg.ScanLeftChannel();
    r.dlg.ScanRightChannel();
    EXPECT_EQ(r.Pixels(), pixels);
}

// A view near the reach of 32 bits: a 20,000,000-byte chunk before the audio and a step of 49,016
// from 2,106,250,884.
TEST(SelectionOffsetsTest, ColumnsNearTheReachOf32BitsStopAtTheLastOffset) {
    struct Case {
        const char* name;
        int32_t selStart;
        int32_t selEnd;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        // 20,000,052 + 2,106,250,884 + 20 x 49,016, and + 25 x 49,016.
        {"inside 32 bits", 20, 25, 2127231256, 2127476336},
        // + 300 x 49,016 fits; + 500 x 49,016 = 2,150,758,936 does not.
        {"ending past 32 bits", 300, 500, 2140955736, 2147483644},
        {"past 32 bits", 600, 622, 2147483644, 2147483644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionBytes bytes =
            SelectionOffsets(c.selStart, c.selEnd, 2106250884, 49016, 20000052);
        EXPECT_EQ(bytes.from, c.from);
        EXPECT_EQ(bytes.to, c.to);
    }
}

TEST(RepairTest, TheWindowOfThreeThirdsMayHoldAtMost16384Bytes) {
    Repairing r(kShortTake);
    r.Repair(300, 310);
    const Bytes copyA = ReadFileBytes(r.CopyA());
    const Bytes copyB = ReadFileBytes(r.CopyB());
    ASSERT_EQ(r.dlg.m_nActiveCopy, 1);
    ASSERT_TRUE(r.UndoEnabled());
    const std::vector<uint8_t> pixels = r.Pixels();

    // Views of other steps, so that the lengths fall on both sides of the limit.
    struct Refusal {
        const char* what;
        int32_t columnStep;
        int32_t selStart;
        int32_t selEnd;
        int32_t from;
        int32_t to;
    };
    const Refusal refusals[] = {
        // 5,464 bytes, a window of 16,392: two columns of 2,732 bytes.
        {"5464 bytes", 2732, 2, 4, 5508, 10972},
        // Level 0 of a recording of 1,250,000,000 bytes: 3 x L does not fit 32 bits.
        {"800 million bytes", 2000000, 100, 500, 200000044, 1000000044},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ColumnOffset(c.selStart, c.columnStep), c.from);
        ASSERT_EQ(ColumnOffset(c.selEnd, c.columnStep), c.to);
        r.dlg.m_nColumnStep = c.columnStep;
        r.Repair(c.selStart, c.selEnd);
        ExpectTooLargeBox(r);
        EXPECT_EQ(r.dlg.m_nRepairFrom, c.from);
        EXPECT_EQ(r.dlg.m_nRepairTo, c.to);
        EXPECT_EQ(ReadFileBytes(r.CopyA()), copyA);
        EXPECT_EQ(ReadFileBytes(r.CopyB()), copyB);
        EXPECT_EQ(r.dlg.m_nActiveCopy, 1);
        EXPECT_TRUE(r.UndoEnabled());
        EXPECT_EQ(r.dlg.m_nSelStart, c.selStart);
        EXPECT_EQ(r.dlg.m_nSelEnd, c.selEnd);
        EXPECT_EQ(r.Pixels(), pixels);
        EXPECT_EQ(r.Window().WaitCursorCount(), 0);
    }

    // 5,460 bytes, a window of 16,380 from the first audio byte: three columns of 1,820 bytes.
    r.dlg.m_nColumnStep = 1820;
    r.Repair(3, 6);
    ASSERT_EQ(r.dlg.m_nRepairFrom, 5504);
    ASSERT_EQ(r.dlg.m_nRepairTo, 10964);
    EXPECT_TRUE(r.windows.TakeMessageBoxes().empty());
    EXPECT_EQ(r.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(r.Active(), Crossfaded(copyB, 5504, 10964, {0, 1}));
    EXPECT_EQ(r.Other(), copyB);
    EXPECT_EQ(r.dlg.m_nSelStart, -1);
    EXPECT_EQ(r.Window().WaitCursorCount(), 0);
}

TEST(RepairTest, AZeroLengthSelectionMakesAnIdenticalVersionAndEnablesUndo) {
    Repairing r(kShortTake);
    r.Repair(200, 200);
    ASSERT_EQ(r.dlg.m_nRepairFrom, r.dlg.m_nRepairTo);
    EXPECT_EQ(r.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(r.Active(), r.original);
    EXPECT_EQ(r.Other(), r.original);
    EXPECT_TRUE(r.UndoEnabled());
    EXPECT_EQ(r.dlg.m_nSelStart, -1);
    EXPECT_EQ(r.dlg.m_nSelEnd, 200);
}

TEST(RepairTest, TheRadioGroupChoosesTheChannels) {
    struct Case {
        int32_t radio;
        int32_t mode;
        std::vector<int> channels;
    };
    const Case cases[] = {
        {IDC_CHANNEL_BOTH, 2, {0, 1}},
        {IDC_CHANNEL_LEFT, 0, {0}},
        {IDC_CHANNEL_RIGHT, 1, {1}},
    };
    const int32_t from = ColumnOffset(300, kShortStep);
    const int32_t to = ColumnOffset(310, kShortStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Repairing r(kShortTake);
        // A click on the other channel first, so that every case moves the group.
        r.Window().ClickRadio(c.radio == IDC_CHANNEL_LEFT ? IDC_CHANNEL_RIGHT : IDC_CHANNEL_LEFT);
        r.Window().Tick();
        r.Window().ClickRadio(c.radio);
        r.Window().Tick();
        r.Repair(300, 310);
        EXPECT_EQ(r.dlg.m_nRepairChannels, c.mode);
        EXPECT_EQ(r.Active(), Crossfaded(r.original, from, to, c.channels));
    }
}

TEST(RepairTest, HeaderBytesInThePrecedingThirdAreReadAsSamplesAndWrittenBackUnchanged) {
    Repairing r(kTinyTake);
    r.Repair(3, 7);
    // L = 32, so the window starts at 36, in the header's data chunk tag and size.
    ASSERT_EQ(r.dlg.m_nRepairFrom, 68);
    ASSERT_EQ(r.dlg.m_nRepairTo, 100);
    const Bytes active = r.Active();
    EXPECT_EQ(active, Crossfaded(r.original, 68, 100, {0, 1}));
    EXPECT_EQ(Bytes(active.begin(), active.begin() + 44),
              Bytes(r.original.begin(), r.original.begin() + 44));
}

TEST(RepairTest, UndoAfterARepairBringsBackTheAudioAndThePanels) {
    Repairing r(kShortTake);
    int16_t envelope[4][kColumns];
    std::memcpy(envelope, r.dlg.m_envelope, sizeof envelope);
    const std::vector<uint8_t> pixels = r.Pixels();
    r.Repair(300, 310);
    ASSERT_NE(r.Active(), r.original);
    r.Window().Command(ID_UNDO);
    EXPECT_EQ(r.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(r.Active(), r.original);
    EXPECT_EQ(std::memcmp(envelope, r.dlg.m_envelope, sizeof envelope), 0);
    EXPECT_EQ(r.Pixels(), pixels);
    EXPECT_FALSE(r.UndoEnabled());
}

TEST(RepairTest, RepairRepairUndoGivesTheFirstRepairsVersion) {
    Repairing r(kShortTake);
    r.Repair(300, 310);
    const Bytes first = r.Active();
    ASSERT_EQ(first, Crossfaded(r.original, ColumnOffset(300, kShortStep),
                                ColumnOffset(310, kShortStep), {0, 1}));
    r.Repair(305, 330);
    EXPECT_EQ(r.Active(), Crossfaded(first, ColumnOffset(305, kShortStep),
                                     ColumnOffset(330, kShortStep), {0, 1}));
    r.Window().Command(ID_UNDO);
    EXPECT_EQ(r.Active(), first);
    EXPECT_EQ(r.dlg.m_nActiveCopy, 1);
}

TEST(RepairTest, AWindowReachingPastTheFilesStartOrEndIsRepairedFromWhatExists) {
    struct Case {
        const char* what;
        int32_t selStart;
        int32_t selEnd;
        int32_t from;
        int32_t to;
    };
    // The file is 5,052 bytes long. One dialog repairs them in turn, so that the window buffer
    // holds the bytes of an earlier window where this one lies outside the file.
    const Case cases[] = {
        {"wholly inside", 300, 330, 2444, 2684},
        {"following third up to 5084", 600, 615, 4844, 4964},
        {"following third up to 5068, from the last column", 620, 624, 5004, 5036},
        {"preceding third from -12", 1, 9, 52, 116},
    };
    Repairing r(kTinyTake);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ColumnOffset(c.selStart, kTinyStep), c.from);
        ASSERT_EQ(ColumnOffset(c.selEnd, kTinyStep), c.to);
        const Bytes before = r.Active();
        const int32_t copy = r.dlg.m_nActiveCopy;
        r.Repair(c.selStart, c.selEnd);
        EXPECT_TRUE(r.windows.TakeMessageBoxes().empty());
        EXPECT_EQ(r.dlg.m_nActiveCopy, 1 - copy);
        EXPECT_EQ(r.Active(), Crossfaded(before, c.from, c.to, {0, 1}));
        EXPECT_TRUE(r.UndoEnabled());
        EXPECT_EQ(r.dlg.m_nSelStart, -1);
    }
}

TEST(RepairTest, APressAfterTheSelectionWasClearedRepairsNothing) {
    // Before the next tick grays the button, a second press finds no selection; the mapping of
    // column -1 would reach into the header.
    Repairing r(kTinyTake);
    r.Repair(3, 7);
    const Bytes copyA = ReadFileBytes(r.CopyA());
    const Bytes copyB = ReadFileBytes(r.CopyB());
    const int shows = r.Window().WaitCursorShows();
    r.Window().Command(IDC_REPAIR);
    EXPECT_EQ(r.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(ReadFileBytes(r.CopyA()), copyA);
    EXPECT_EQ(ReadFileBytes(r.CopyB()), copyB);
    EXPECT_EQ(r.Window().WaitCursorShows(), shows);
    EXPECT_TRUE(r.windows.TakeMessageBoxes().empty());
}

TEST(RepairTest, ARepairEndsPlaybackBeforeItWritesButARefusalLetsItPlayOn) {
    // After repair, play and Undo, the device plays copy B, which the next repair overwrites.
    Repairing r(kShortTake);
    r.Repair(300, 310);
    r.Window().Command(IDC_PLAY);
    r.Window().Command(ID_UNDO);
    ASSERT_EQ(r.dlg.m_nActiveCopy, 0);
    r.media.Take();
    // 63 columns of 88 bytes, a window of 16,632.
    r.Repair(109, 172);
    ExpectTooLargeBox(r);
    EXPECT_TRUE(r.media.Take().empty());
    EXPECT_EQ(r.dlg.m_bPlaying, 1);
    r.Repair(320, 330);
    EXPECT_EQ(r.media.TakeCommands(), (std::vector<std::string>{"stop mcitest", "close mcitest"}));
    EXPECT_FALSE(r.device.IsPlaying("mcitest"));
    EXPECT_EQ(r.dlg.m_bPlaying, 0);
    EXPECT_EQ(r.dlg.m_dPlayX, -0.1);
    EXPECT_EQ(r.Window().ControlText(IDC_PLAY), "再生");
    EXPECT_EQ(r.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(r.Active(), Crossfaded(r.original, ColumnOffset(320, kShortStep),
                                     ColumnOffset(330, kShortStep), {0, 1}));
}

}  // namespace
