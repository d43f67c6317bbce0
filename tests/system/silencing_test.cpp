// Silencing: the zeroing patch block by block, and the hidden command that silences the
// selection in a new version.

#include "repair/zeroing_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/block_copy.h"
#include "res/resource_ids.h"
#include "support/crossfade_oracle.h"
#include "support/patterned_recording.h"

namespace {

using State = ZeroingState;

// 56,000 data bytes: level 0 has the column step 88.
constexpr int32_t kShortTake = 56000;
constexpr int32_t kShortStep = 88;

// The file offset of selection column c with the usual 44-byte header: the first byte that the
// scan reads for the column, 44 + viewStart + c x step.
int32_t ColumnOffset(int32_t c, int32_t step, int32_t viewStart = 0) {
    return 44 + viewStart + c * step;
}

TEST(ZeroingPatchTest, ZeroesExactlyTheRangeBlockByBlock) {
    struct Case {
        const char* what;
        int32_t from;
        int32_t to;
        // The state after each block: B before, I inside, D done.
        std::string states;
    };
    // Four blocks, at 0, 16384, 32768 and 49152, the last one 848 bytes long.
    const Case cases[] = {
        {"across three blocks", 16000, 40000, "IIDD"},
        {"ending on a block boundary", 10000, 32768, "IIDD"},
        {"inside one block", 20000, 20100, "BDDD"},
        {"longer than a block", 100, 49160, "IIID"},
        {"past the end", 45000, 70000, "BBII"},
        {"empty", 300, 300, "DDDD"},
        {"reversed", 500, 400, "DDDD"},
        {"from past the end", 60000, 61000, "BBBD"},
        {"from past the last block", 70000, 71000, "BBBB"},
    };
    Bytes file(50000);
    for (size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>(1 + i % 251);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block copy: each block read into the block buffer, patched, and its bytes kept.
        Bytes copy;
        std::string states;
        State state = State::Before;
        for (size_t offset = 0; offset < file.size(); offset += kBlockBytes) {
            std::vector<uint8_t> block(kBlockBytes, 0xEE);
            const size_t read = std::min<size_t>(kBlockBytes, file.size() - offset);
            std::copy_n(file.begin() + offset, read, block.begin());
            state = ZeroBlock(state, c.from, c.to, static_cast<int32_t>(offset), block.data());
            states += state == State::Before ? 'B' : state == State::Inside ? 'I' : 'D';
            copy.insert(copy.end(), block.begin(), block.begin() + read);
        }
        EXPECT_EQ(copy, Zeroed(file, c.from, c.to));
        EXPECT_EQ(states, c.states);
    }
}

struct Silencing : PatternedRecording {
    Silencing() : PatternedRecording(kShortTake) {}
    void Silence(int32_t start, int32_t end) {
        Select(start, end);
        Window().Command(IDC_SILENCE);
    }
};

TEST(SilencingTest, ZeroesTheSelectionInBothChannelsInANewVersion) {
    Silencing s;
    // The radio group is not consulted.
    s.Window().ClickRadio(IDC_CHANNEL_LEFT);
    s.Window().Tick();
    // 22,000 bytes across the blocks at 0, 16384 and 32768.
    const int32_t from = ColumnOffset(150, kShortStep);
    const int32_t to = ColumnOffset(400, kShortStep);
    ASSERT_EQ(from, 13244);
    ASSERT_EQ(to, 35244);
    ASSERT_NE(s.original[from - 1], 0);
    ASSERT_NE(s.original[to], 0);
    s.Silence(150, 400);
    EXPECT_EQ(s.dlg.m_nActiveCopy, 1);
    EXPECT_EQ(s.Active(), Zeroed(s.original, from, to));
    EXPECT_EQ(s.Other(), s.original);
    EXPECT_EQ(s.dlg.m_nRepairFrom, from);
    EXPECT_EQ(s.dlg.m_nRepairTo, to);
    EXPECT_EQ(s.dlg.m_nRepairChannels, 2);
    EXPECT_EQ(s.dlg.m_nSelStart, 150);
    EXPECT_EQ(s.dlg.m_nSelEnd, 400);
    EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_UNDO)) << "a silence cannot be undone";
    EXPECT_TRUE(s.windows.TakeMessageBoxes().empty());
    EXPECT_EQ(s.Window().WaitCursorCount(), 0);
    // The panels show the silenced version: a further scan finds nothing else.
    const std::vector<uint8_t> pixels = s.Pixels();
    s.dlg.ScanLeftChannel();
    s.dlg.ScanRightChannel();
    EXPECT_EQ(s.Pixels(), pixels);
}

TEST(SilencingTest, AfterARepairUndoReturnsToTheVersionJustBeforeTheSilence) {
    Silencing s;
    s.Select(300, 310);
    s.Window().Command(IDC_REPAIR);
    const Bytes repaired = s.Active();
    ASSERT_NE(repaired, s.original);
    s.Silence(150, 400);
    EXPECT_TRUE(s.Window().IsMenuItemEnabled(ID_UNDO));
    s.Window().Command(ID_UNDO);
    EXPECT_EQ(s.Active(), repaired);
}

TEST(SilencingTest, WithoutASelectionNothingIsSilenced) {
    // Column -1 would map to 36, into the header's data size.
    Silencing s;
    const Bytes copyB = ReadFileBytes(s.CopyB());
    const int shows = s.Window().WaitCursorShows();
    s.dlg.m_nSelStart = -1;
    s.dlg.m_nSelEnd = 7;
    s.Window().Command(IDC_SILENCE);
    EXPECT_EQ(s.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(ReadFileBytes(s.CopyA()), s.original);
    EXPECT_EQ(ReadFileBytes(s.CopyB()), copyB);
    EXPECT_EQ(s.Window().WaitCursorShows(), shows);
}

TEST(SilencingTest, ChunksAfterTheAudioAreLeftAlone) {
    // 2500 bytes of audio at a step of 4, the view moved 40 bytes on by hand: column 624 maps 36
    // bytes past the audio's end, into the tags that follow it.
    DialogRig rig;
    rig.Start();
    const Bytes file = WaveBytes(PatternBytes(2500), {}, {}, {Chunk{"LIST", PatternBytes(60, 7)}});
    WriteFileBytes(rig.folder.File("take.wav"), file);
    OpenThroughMenu(rig, rig.folder.File("take.wav"));
    ASSERT_EQ(rig.dlg.m_nColumnStep, 4);
    rig.dlg.m_nViewStart = 40;
    rig.dlg.m_nSelStart = 600;
    rig.dlg.m_nSelEnd = 624;
    rig.Window().Command(IDC_SILENCE);
    ASSERT_EQ(rig.dlg.m_nRepairTo, ColumnOffset(624, 4, 40));
    ASSERT_GT(rig.dlg.m_nRepairTo, 44 + 2500);
    EXPECT_EQ(ReadFileBytes(rig.CopyB()), Zeroed(file, ColumnOffset(600, 4, 40), 44 + 2500));
}

TEST(SilencingTest, PlaybackGoesOnThroughASilence) {
    Silencing s;
    s.Window().Command(IDC_PLAY);
    s.media.Take();
    s.Silence(150, 400);
    EXPECT_TRUE(s.media.TakeCommands().empty());
    EXPECT_EQ(s.dlg.m_bPlaying, 1);
    EXPECT_EQ(s.Window().ControlText(IDC_PLAY), "停止");
    EXPECT_EQ(s.Active(), Zeroed(s.original, 13244, 35244));
}

}  // namespace
