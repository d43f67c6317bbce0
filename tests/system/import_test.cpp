// Import of a file into working copy A through Open: its data offset, byte count and duration.

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "support/dialog_rig.h"
#include "support/wave_file.h"

namespace {

struct ImportCase {
    const char* name;
    Bytes file;
    int32_t dataOffset;
    int32_t dataBytes;
    Bytes copied = {};  // working copy A, when it is not the file itself
};

TEST(ImportTest, CopiesTheFileAndLocatesItsAudio) {
    const Bytes frames = PatternBytes(176480);
    // The header claims more than the file holds: both the RIFF size and the data chunk's.
    Bytes longClaim = WaveBytes(PatternBytes(400));
    PutLe32(longClaim, 4, 100000 - 8);
    PutLe32(longClaim, 40, 100000 - 44);
    // The copy's header says what it holds.
    const Bytes claimMended = WaveBytes(PatternBytes(400));
    const ImportCase cases[] = {
        {"canonical", WaveBytes(frames), 44, 176480},
        {"the word data in a text chunk first",
         WaveBytes(frames, {}, {Chunk{"LIST", {'d', 'a', 't', 'a'}}}), 36 + 12 + 8, 176480},
        {"chunk after the data", WaveBytes(frames, {}, {}, {Chunk{"junk", PatternBytes(6)}}), 44,
         176480},
        // No audio reaches past the file's end, whatever the sizes claim.
        {"sizes beyond the file", longClaim, 44, 400, claimMended},
    };
    for (const ImportCase& c : cases) {
        DialogRig rig;
        platform::HeadlessWindow& window = rig.Start();
        WriteFileBytes(rig.folder.File("source file.wav"), c.file);
        OpenThroughMenu(rig, rig.folder.File("source file.wav"));
        EXPECT_TRUE(rig.windows.TakeMessageBoxes().empty()) << c.name;
        EXPECT_EQ(ReadFileBytes(rig.CopyA()), c.copied.empty() ? c.file : c.copied) << c.name;
        EXPECT_EQ(rig.dlg.m_nDataOffset, c.dataOffset) << c.name;
        EXPECT_EQ(rig.dlg.m_nDataBytes, c.dataBytes) << c.name;
        EXPECT_EQ(window.WaitCursorShows(), 1) << c.name;
        EXPECT_EQ(window.WaitCursorCount(), 0) << c.name;
    }
}

TEST(ImportTest, DurationCountsOneSecondPer176480Bytes) {
    const std::pair<int32_t, int32_t> cases[] = {
        {176480, 1}, {176479, 0}, {176400 * 60, 59}, {176480 * 3600, 3600}, {0, 0}};
    DialogRig rig;
    rig.Start();
    for (const auto& [bytes, seconds] : cases) {
        rig.dlg.m_nDataBytes = bytes;
        rig.dlg.SetDuration();
        EXPECT_EQ(rig.dlg.m_dDurationSec, bytes * (1 / 176480.0)) << bytes;
        EXPECT_EQ(rig.dlg.m_nPlayTimeSec, seconds) << bytes;
    }
    rig.dlg.m_nDataBytes = 176480;
    rig.dlg.SetDuration();
    EXPECT_EQ(rig.dlg.m_dDurationSec, 1.0);
}

TEST(ImportTest, MissingSourceStopsBeforeWorkingCopyAOrTheAudioDataChanges) {
    DialogRig rig;
    rig.Start();
    rig.dlg.m_nDataOffset = 52;
    rig.dlg.m_nDataBytes = 1200;
    rig.dlg.m_strSourcePath = rig.folder.File("gone.wav");
    EXPECT_THROW(rig.dlg.ImportSource(), platform::FileError);
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), Bytes(4, 0));
    EXPECT_EQ(rig.dlg.m_nDataOffset, 52);
    EXPECT_EQ(rig.dlg.m_nDataBytes, 1200);
}

}  // namespace
