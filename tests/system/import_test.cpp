// Import of a file into working copy A through Open: its data offset, byte count and duration.

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "document/open_refusals.h"
#include "platform/file_error.h"
#include "platform/file_fault_seam.h"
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
    // Fractions are cut off, not rounded: 176400 * 60 = 10584000 bytes last 59.97 seconds and give
    // 59.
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

// Another program cuts the file short as the copy begins, after Open has judged it whole: at the
// copy's first write, the kernel's or the block loop's.
class CutAtTheCopy : public platform::FileFaultSeam {
  public:
    CutAtTheCopy(std::string path, int64_t length) : path_(std::move(path)), length_(length) {}
    int FailureFor(platform::FileStep step, const std::string&,
                   std::optional<platform::File::Mode>) override {
        if (step == platform::FileStep::Write && !cut_.exchange(true)) {
            EXPECT_EQ(::truncate(path_.c_str(), length_), 0);
        }
        return 0;
    }
    bool Cut() const { return cut_; }

  private:
    const std::string path_;
    const int64_t length_;
    std::atomic<bool> cut_{false};
};

TEST(ImportTest, AFileCutShortWhileItIsCopiedIsShownAndSavedAsTheCopyHoldsIt) {
    const Bytes whole = WaveBytes(PatternBytes(400000));
    const Bytes first = WaveBytes(PatternBytes(20000, 7));
    const struct {
        const char* name;
        int64_t cutTo;
        int32_t dataBytes;  // 0: the copy is refused
    } cases[] = {
        {"in the audio", 44 + 100000, 100000},
        {"in the data chunk's header", 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        rig.Start();
        WriteFileBytes(rig.folder.File("first.wav"), first);
        OpenThroughMenu(rig, rig.folder.File("first.wav"));
        const std::string source = rig.folder.File("take.wav");
        WriteFileBytes(source, whole);
        CutAtTheCopy cut(source, c.cutTo);
        platform::FileFaultSeam* const outer = platform::InstallFileFaultSeam(&cut);
        OpenThroughMenu(rig, source);
        platform::InstallFileFaultSeam(outer);
        ASSERT_TRUE(cut.Cut());
        const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
        if (c.dataBytes == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.rfind(std::string(kNoUsableAudio) + "\ntake.wav：", 0), 0u)
                << boxes[0].text;
            EXPECT_EQ(ReadFileBytes(rig.CopyA()), first);
            EXPECT_EQ(rig.dlg.m_nDataBytes, 20000);
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(rig.dlg.m_nDataBytes, c.dataBytes);
        EXPECT_EQ(rig.dlg.m_nPlayTimeSec, 0);
        // The copy's header says what the copy holds, and so does the file Save As writes.
        const Bytes copied = WaveBytes(Bytes(whole.begin() + 44, whole.begin() + c.cutTo));
        EXPECT_EQ(ReadFileBytes(rig.CopyA()), copied);
        rig.windows.QueueFileDialogAnswer(rig.folder.File("saved.wav"));
        rig.Window().Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(ReadFileBytes(rig.folder.File("saved.wav")), copied);
    }
}

}  // namespace
