// The crossfade repair: the crossfade of a window, the mapping of a selection to file offsets,
// the limit of the window, the channel modes, Undo, and windows at the file's edges.

#include "repair/crossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "repair/selection_offsets.h"
#include "res/resource_ids.h"
#include "support/crossfade_oracle.h"
#include "support/patterned_recording.h"

namespace {

// 56,000 data bytes: level 0 has the column step 88 and the span W = 625 x 88 + 44 = 55,044.
constexpr int32_t kShortTake = 56000;
constexpr int32_t kShortSpan = 55044;
// 5,008 data bytes in a 5,052-byte file: column step 8, W = 5,044.
constexpr int32_t kTinyTake = 5008;
constexpr int32_t kTinySpan = 5044;

// The file offset of selection column c by the written mapping, with the usual 44-byte header:
// 44 + TruncateTo4(viewStart + T(c x 0.0016 x W)).
int32_t ColumnOffset(int32_t c, int32_t span, int32_t viewStart = 0) {
    const int32_t v = viewStart + static_cast<int32_t>(std::trunc(c * 0.0016 * span));
    return 44 + (v - v % 4);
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

TEST(RepairTest, AZoomedViewMapsWithTheSpanThatIncludesTheHeader) {
    // Level 1, column step 160, the view from data offset 1,000,000: W = 625 x 160 + 44 = 100,044.
    Repairing r(1100000);
    r.dlg.m_nZoomLevel = 1;
    r.dlg.m_dViewFraction = 0.091;
    r.dlg.m_nViewStart = 1000000;
    r.dlg.ScanLeftChannel();
    ASSERT_EQ(r.dlg.m_nColumnStep, 160);
    ASSERT_EQ(r.dlg.m_nViewEnd, 1100044);
    r.Repair(300, 310);
    // W = 100,000 would give 1,048,044 and 1,049,644.
    EXPECT_EQ(r.dlg.m_nRepairFrom, 1048064);
    EXPECT_EQ(r.dlg.m_nRepairTo, 1049664);
    EXPECT_EQ(r.Active(), Crossfaded(r.original, 1048064, 1049664, {0, 1}));
    EXPECT_EQ(r.Other(), r.original);
    // The panels show the repaired version: a further scan finds nothing else.
    const std::vector<uint8_t> pixels = r.Pixels();
    r.dlg.ScanLeftChannel();
    r.dlg.ScanRightChannel();
    EXPECT_EQ(r.Pixels(), pixels);
}

// The view of the wrapped end: a 20,000,000-byte chunk before the audio and a step of 49,016 from
// 2,106,250,884, so the span is 20,000,052 + 625 x 49,016 = 50,635,052.
TEST(SelectionOffsetsTest, AViewPast32BitsMapsWithItsTrueSpanAndStopsAtTheLastOffset) {
    struct Case {
        const char* name;
        int32_t selStart;
        int32_t selEnd;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        // 2,106,250,884 + T(50,635,052 x 0.032) = 2,107,871,205, and with 0.04 2,108,276,286.
        {"inside 32 bits", 20, 25, 20000052 + 2107871204, 20000052 + 2108276284},
        // 2,106,250,884 + 20,254,020 = 2,126,504,904 fits; 2,130,555,708 + 20,000,052 does not.
        {"ending past 32 bits", 250, 300, 20000052 + 2126504904, 2147483644},
        {"past 32 bits", 600, 622, 2147483644, 2147483644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionBytes bytes =
            SelectionOffsets(c.selStart, c.selEnd, 2106250884, -2138081360, 20000052);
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
    const int32_t viewEnd = r.dlg.m_nViewEnd;

    struct Refusal {
        const char* what;
        int32_t viewEnd;
        int32_t selStart;
        int32_t selEnd;
        int32_t from;
        int32_t to;
    };
    const Refusal refusals[] = {
        // 5,464 bytes, a window of 16,392.
        {"5464 bytes", viewEnd, 109, 171, 9640, 15104},
        // Level 0 of a recording of 1,250,000,000 bytes: 3 x L does not fit 32 bits.
        {"800 million bytes", 625 * 2000000 + 44, 100, 500, 200000048, 1000000076},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ColumnOffset(c.selStart, c.viewEnd), c.from);
        ASSERT_EQ(ColumnOffset(c.selEnd, c.viewEnd), c.to);
        r.dlg.m_nViewEnd = c.viewEnd;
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

    // 5,460 bytes, a window of 16,380 from the first audio byte.
    r.dlg.m_nViewEnd = viewEnd;
    r.Repair(62, 124);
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
    const int32_t from = ColumnOffset(300, kShortSpan);
    const int32_t to = ColumnOffset(310, kShortSpan);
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
    ASSERT_EQ(first, Crossfaded(r.original, ColumnOffset(300, kShortSpan),
                                ColumnOffset(310, kShortSpan), {0, 1}));
    r.Repair(305, 330);
    EXPECT_EQ(r.Active(), Crossfaded(first, ColumnOffset(305, kShortSpan),
                                     ColumnOffset(330, kShortSpan), {0, 1}));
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
        {"wholly inside", 300, 330, 2464, 2704},
        {"following third up to 5124", 600, 615, 4884, 5004},
        {"selection up to 5076", 620, 624, 5044, 5076},
        {"preceding third from -12", 1, 9, 52, 116},
    };
    Repairing r(kTinyTake);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ColumnOffset(c.selStart, kTinySpan), c.from);
        ASSERT_EQ(ColumnOffset(c.selEnd, kTinySpan), c.to);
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
    r.Repair(109, 171);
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
    EXPECT_EQ(r.Active(), Crossfaded(r.original, ColumnOffset(320, kShortSpan),
                                     ColumnOffset(330, kShortSpan), {0, 1}));
}

}  // namespace
