// File > Open: refusals, the import, the title and duration, the availability it changes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/metadata_chunks.h"
#include "support/wave_file.h"

namespace {

using namespace colours;

// Drives File > Open on a headless dialog with wave files built in memory, then checks fields,
// controls, menus, message boxes, media commands, panel pixels and the working copies. A test
// creates an Opened rig, whose constructor starts the dialog, and hands bytes to Open, which
// writes them into the rig's folder and chooses that path through the menu. Recorded boxes and
// media commands gather in the rig until taken, so a test takes them where it wants its
// measurement to begin. This constant is the text that starts the refusal of an unsupported
// format.
const char* const kNotCdQuality = "使用可能な音声はＣＤの音質（stereo,44.1K,16bit）だけです";

struct Opened : DialogRig {
    Opened() { Start(); }
    std::string Put(const std::string& name, const Bytes& bytes) {
        WriteFileBytes(folder.File(name), bytes);
        return folder.File(name);
    }
    // Returns the path whether or not the dialog accepted the file, so the caller has to check the
    // outcome. A test that needs a path with no file behind it calls OpenThroughMenu directly
    // instead.
    std::string Open(const std::string& name, const Bytes& bytes) {
        const std::string path = Put(name, bytes);
        OpenThroughMenu(*this, path);
        return path;
    }
};

TEST(OpenCommandTest, AcceptedFileIsImportedShownAndMadeAvailable) {
    Opened o;
    // 44120 stereo frames of 4 bytes give 176480 data bytes. The dialog's duration is the byte
    // count times 1/176480, so this file lasts exactly one second.
    const Bytes file = WaveBytes(
        StereoFrames(std::vector<int16_t>(44120, 8000), std::vector<int16_t>(44120, -8000)));
    const std::string path = o.Open("my take.wav", file);
    platform::HeadlessWindow& w = o.Window();
    // The copy is the whole file, header included, not just its samples.
    EXPECT_EQ(ReadFileBytes(o.CopyA()), file);
    EXPECT_EQ(w.Title(), path + " - Tavrin");
    EXPECT_EQ(o.dlg.m_nDataBytes, 176480);
    EXPECT_EQ(w.ControlText(IDC_PLAY_TIME), "1");
    EXPECT_EQ(w.ControlText(IDC_DATA_BYTES), "176480");
    EXPECT_EQ(o.dlg.m_bFileLoaded, 1);
    EXPECT_EQ(o.dlg.m_bMciOpened, 1);
    // The commands name copy A, not the chosen file. The device is closed again by the time Open
    // returns while m_bMciOpened reads 1, so that field does not tell whether the device is open
    // now.
    EXPECT_EQ(o.media.Take(),
              (std::vector<platform::SentCommand>{{"open " + o.CopyA() + " alias mcitest", 0},
                                                  {"stop mcitest", 0},
                                                  {"close mcitest", 0}}));
    for (int32_t id : {IDC_PLAY, IDC_REWIND, IDC_AMP_DOWN, IDC_AMP_UP, IDC_PAGE_BACK10,
                       IDC_PAGE_BACK, IDC_PAGE_FORWARD, IDC_PAGE_FORWARD10}) {
        EXPECT_TRUE(w.IsControlEnabled(id)) << id;
    }
    EXPECT_FALSE(w.IsControlEnabled(IDC_ZOOM_IN)) << "left to the timer";
    EXPECT_FALSE(w.IsControlEnabled(IDC_ZOOM_BACK));
    EXPECT_EQ(w.ControlText(IDC_PLAY), "再生");
    EXPECT_TRUE(w.IsMenuItemEnabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(w.IsMenuItemEnabled(ID_FILE_SAVE));
    EXPECT_FALSE(w.IsMenuItemEnabled(ID_UNDO));
    EXPECT_EQ(w.MenuBarRedraws(), 1);
    // Both panels drawn: 8000 / 410 = 19 above the midline, -19 below it.
    EXPECT_EQ(o.dlg.m_envelope[0][300], 19);
    EXPECT_EQ(o.dlg.m_envelope[3][300], -19);
    // All samples of a channel are equal, so each column is flat and paints a single pixel: row 75
    // - 19 = 56 in the upper panel and row 75 + 19 = 94 in the lower.
    EXPECT_EQ(PanelPixel(o, true, 300, 75 - 19), kBlue);
    EXPECT_EQ(PanelPixel(o, false, 300, 75 + 19), kBlue);
    EXPECT_EQ(PanelPixel(o, true, 300, 5), kWhite);
    EXPECT_TRUE(o.windows.MessageBoxes().empty());
}

// The box keeps its words and says on a second line which file it was and what it is.
TEST(OpenCommandTest, OtherFormatsAreRefusedAndTheShownFileStays) {
    // Each shape is channels, rate and bits, and departs from the accepted 2, 44100, 16 in one
    // value only, so each of the three checks has to refuse on its own.
    const std::pair<WaveShape, const char*> shapes[] = {
        {{1, 44100, 16}, "16 ビット、1 チャンネル、44100 Hz"},
        {{2, 48000, 16}, "16 ビット、2 チャンネル、48000 Hz"},
        {{2, 44100, 8}, "8 ビット、2 チャンネル、44100 Hz"},
        {{2, 44100, 24}, "24 ビット、2 チャンネル、44100 Hz"}};
    for (const auto& [shape, what] : shapes) {
        Opened o;
        const Bytes first = WaveBytes(PatternBytes(20000));
        const std::string firstPath = o.Open("first.wav", first);
        // Read before the refused open, as the reference for the panel staying as it was. The
        // maximum also gives the row to sample, 75 minus its value.
        const int16_t shownMax = o.dlg.m_envelope[0][100];
        const platform::Rgb shownPixel = PanelPixel(o, true, 100, 75 - shownMax);
        // Discards the commands of the first import, so that the empty list expected below speaks
        // for the refused open alone.
        o.media.Take();
        const std::string refused = o.Open("other.wav", WaveBytes(PatternBytes(20000, 9), shape));
        const std::vector<platform::RecordedMessageBox> boxes = o.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << shape.channels << " " << shape.samplesPerSec;
        EXPECT_EQ(boxes[0].text, std::string(kNotCdQuality) + "\nother.wav：" + what);
        EXPECT_EQ(boxes[0].caption, "ファイルエラー");
        EXPECT_EQ(boxes[0].style, platform::kMbOk);
        // The source path already names the refused file while the title still names the first
        // one, so after a refusal the two differ.
        EXPECT_EQ(o.dlg.m_strSourcePath, refused);
        EXPECT_EQ(o.Window().Title(), firstPath + " - Tavrin");
        EXPECT_EQ(ReadFileBytes(o.CopyA()), first);
        EXPECT_EQ(o.dlg.m_nDataBytes, 20000);
        EXPECT_EQ(o.dlg.m_envelope[0][100], shownMax);
        EXPECT_EQ(PanelPixel(o, true, 100, 75 - shownMax), shownPixel);
        EXPECT_TRUE(o.media.Take().empty());
    }
}

TEST(OpenCommandTest, FilesWithoutUsableAudioAreRefusedBeforeAnythingChanges) {
    // With a 44-byte header the data chunk's tag starts at byte 36. A capital D there leaves the
    // file without a chunk named "data", as the tag is compared by case.
    Bytes noTag = WaveBytes(PatternBytes(5000));
    noTag[36] = 'D';
    Bytes riffBeforeData = WaveBytes(PatternBytes(5000));
    // Bytes 4 to 7 hold the RIFF size, counted from byte 8. A size of 20 ends the RIFF chunk at
    // byte 28, before the data tag at 36, although the samples are still in the file.
    PutLe32(riffBeforeData, 4, 20);
    for (const Bytes& file : {noTag, riffBeforeData}) {
        Opened o;
        // An accepted open sets these two to -1 and 0, so the values 12 and 2 survive only if the
        // refusal comes before that reset.
        o.dlg.m_nSelStart = 12;
        o.dlg.m_nZoomLevel = 2;
        o.Open("odd.wav", file);
        const std::vector<platform::RecordedMessageBox> boxes = o.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ファイルエラー");
        EXPECT_EQ(boxes[0].text.find(kNotCdQuality), std::string::npos);
        EXPECT_EQ(o.dlg.m_nSelStart, 12) << "the view was not reset";
        EXPECT_EQ(o.dlg.m_nZoomLevel, 2);
        // Four zero bytes are what the copy holds before any import.
        EXPECT_EQ(ReadFileBytes(o.CopyA()), Bytes(4, 0));
        EXPECT_EQ(o.dlg.m_bFileLoaded, 0);
        EXPECT_FALSE(o.Window().IsControlEnabled(IDC_PLAY));
    }
}

// Whether both panels show no audio: white, with the flat line of an envelope of zeros along the
// midline, as the polyline draws it from column 0 up to column 624.
bool PanelsShowNoAudio(DialogRig& rig) {
    for (bool upper : {true, false}) {
        for (int32_t c = 0; c < kColumns; ++c) {
            for (int32_t y = 0; y < 150; ++y) {
                // A polyline leaves its end pixel unpainted, so the last column, 624, is white
                // even on the midline.
                const platform::Rgb expected = y == 75 && c < kColumns - 1 ? kBlue : kWhite;
                if (PanelPixel(rig, upper, c, y) != expected) {
                    return false;
                }
            }
        }
    }
    return true;
}

TEST(OpenCommandTest, FewerThan2500DataBytesAreAcceptedAndShowNoAudio) {
    Opened o;
    // One frame for each of the 625 columns takes 2500 bytes. 2496 bytes are 624 frames, one too
    // few, so the column step rounds down to 0.
    const std::string path = o.Open("tiny.wav", WaveBytes(PatternBytes(2496)));
    EXPECT_TRUE(o.windows.MessageBoxes().empty());
    EXPECT_EQ(o.Window().Title(), path + " - Tavrin");
    EXPECT_EQ(o.dlg.m_nDataBytes, 2496);
    // Compared without a tolerance, so the expectation multiplies by the reciprocal; dividing by
    // 176480 could differ in the last bit.
    EXPECT_EQ(o.dlg.m_dDurationSec, 2496 * (1 / 176480.0));
    EXPECT_EQ(o.dlg.m_nColumnStep, 0);
    EXPECT_TRUE(PanelsShowNoAudio(o));
    EXPECT_TRUE(o.Window().IsControlEnabled(IDC_PLAY));
    EXPECT_EQ(o.dlg.m_bFileLoaded, 1);
}

// A file too short for one frame a column, opened after a longer one that was zoomed in on: the
// view is the short file's, its panels show no audio, and zoom, repair and silencing do nothing.
TEST(OpenCommandTest, AShortFileAfterALongOneHasAViewOfItsOwnThatNothingEdits) {
    Opened o;
    // The long file is left zoomed in with a view start above 0, so any view state carried over
    // into the short file would show in the checks that follow.
    o.Open("long.wav", WaveBytes(PatternBytes(400000)));
    o.dlg.m_nSelStart = 100;
    o.dlg.m_nSelEnd = 300;
    o.Window().Command(IDC_ZOOM_IN);
    ASSERT_EQ(o.dlg.m_nZoomLevel, 1);
    ASSERT_GT(o.dlg.m_nViewStart, 0);

    // The comment chunk takes 8 header bytes and 200 of content and pushes the data from 44 to
    // 252. This tells an end of view placed at the data offset from one fixed at 44.
    const Bytes shortFile = WaveBytes(PatternBytes(2496, 3), {}, {CommentChunk(200)});
    o.Open("short.wav", shortFile);
    const Bytes copyB = ReadFileBytes(o.CopyB());
    EXPECT_EQ(o.dlg.m_nDataOffset, 44 + 208);
    EXPECT_EQ(o.dlg.m_nViewStart, 0);
    EXPECT_EQ(o.dlg.m_nColumnStep, 0);
    EXPECT_EQ(o.dlg.m_nColumnStepShown, 0);
    // With a step of 0 the columns span no bytes, so the view ends where the data begins.
    EXPECT_EQ(o.dlg.m_nViewEnd, 44 + 208);
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t c = 0; c < kColumns; ++c) {
            ASSERT_EQ(o.dlg.m_envelope[row][c], 0) << row << "," << c;
        }
    }
    EXPECT_TRUE(PanelsShowNoAudio(o));

    // A drag selects columns as ever; none of them stands for a byte.
    o.Window().MovePointer({200, 80});
    o.Window().LeftButtonDown();
    o.Window().MovePointer({400, 80});
    o.Window().LeftButtonUp();
    // The press at x = 200 lands on column 78, which shows that the drag made a real selection and
    // that the commands below do not stop merely for want of one.
    ASSERT_EQ(o.dlg.m_nSelStart, 78);
    const int32_t selEnd = o.dlg.m_nSelEnd;
    // The bottom entry of the zoom stack is saved because a zoom could overwrite it even if the
    // level were then put back.
    const ZoomState entry = o.dlg.m_zoomStack[0];
    // An unchanged count shows that the commands give up before they show the wait cursor.
    const int shows = o.Window().WaitCursorShows();
    for (int32_t command : {IDC_ZOOM_IN, IDC_REPAIR, IDC_SILENCE}) {
        SCOPED_TRACE(command);
        o.Window().Command(command);
        EXPECT_EQ(o.dlg.m_nZoomLevel, 0);
        EXPECT_EQ(o.dlg.m_nViewStart, 0);
        EXPECT_EQ(o.dlg.m_dViewFraction, 1.0);
        EXPECT_EQ(o.dlg.m_zoomStack[0].nSelStart, entry.nSelStart);
        EXPECT_EQ(o.dlg.m_zoomStack[0].nViewStart, entry.nViewStart);
        EXPECT_EQ(o.dlg.m_nSelStart, 78);
        EXPECT_EQ(o.dlg.m_nSelEnd, selEnd);
        EXPECT_EQ(o.dlg.m_nActiveCopy, 0);
        EXPECT_EQ(ReadFileBytes(o.CopyA()), shortFile);
        EXPECT_EQ(ReadFileBytes(o.CopyB()), copyB);
        EXPECT_FALSE(o.Window().IsMenuItemEnabled(ID_UNDO));
        EXPECT_EQ(o.Window().WaitCursorShows(), shows);
    }
    EXPECT_TRUE(o.windows.MessageBoxes().empty());
}

TEST(OpenCommandTest, ASecondOpenResetsViewSelectionZoomAndTheActiveCopy) {
    Opened o;
    o.Open("first.wav", WaveBytes(PatternBytes(40000)));
    const Bytes copyB = PatternBytes(100, 5);
    // Recognisable bytes in copy B show that opening a file writes copy A only.
    WriteFileBytes(o.CopyB(), copyB);
    // The fields and menu items are set by hand to values an edited, zoomed and playing session
    // could have, so each reset has something to undo.
    o.dlg.m_nActiveCopy = 1;
    o.dlg.m_nSelStart = 40;
    o.dlg.m_nCursorCol = 30;
    o.dlg.m_nZoomLevel = 3;
    o.dlg.m_nZoomCount = 3;
    o.dlg.m_dViewFraction = 0.01;
    o.dlg.m_nViewStart = 4000;
    o.dlg.m_bPlaying = 1;
    o.dlg.m_nAmpStep = 5;
    o.Window().EnableMenuItem(ID_UNDO, true);
    o.Window().EnableMenuItem(ID_FILE_SAVE, true);
    const Bytes second = WaveBytes(PatternBytes(60000, 2));
    o.Open("second.wav", second);
    EXPECT_EQ(o.dlg.m_nActiveCopy, 0);
    EXPECT_EQ(o.dlg.m_nSelStart, -1);
    EXPECT_EQ(o.dlg.m_nCursorCol, 0);
    EXPECT_EQ(o.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(o.Window().ControlText(IDC_ZOOM_COUNT), "0");
    EXPECT_EQ(o.dlg.m_dViewFraction, 1.0);
    EXPECT_EQ(o.dlg.m_nViewStart, 0);
    EXPECT_EQ(o.dlg.m_bPlaying, 0);
    EXPECT_EQ(o.dlg.m_dPlayX, -0.1);
    EXPECT_EQ(o.dlg.m_nAmpStep, 5) << "kept from the previous file";
    EXPECT_EQ(ReadFileBytes(o.CopyA()), second);
    EXPECT_EQ(ReadFileBytes(o.CopyB()), copyB);
    EXPECT_FALSE(o.Window().IsMenuItemEnabled(ID_UNDO));
    EXPECT_FALSE(o.Window().IsMenuItemEnabled(ID_FILE_SAVE));
    // 60000 bytes over 625 columns give 96 bytes, or 24 frames, a column.
    EXPECT_EQ(o.dlg.m_nColumnStep, 96);
}

// Where each dialog starts is file_dialog_start_test's.
TEST(OpenCommandTest, TheDialogAsksForAWaveFileWithoutTheWorkingCopiesEvenWhenCancelled) {
    Opened o;
    // An empty answer stands for a cancelled dialog.
    o.windows.QueueFileDialogAnswer(std::nullopt);
    o.Window().Command(ID_FILE_OPEN);
    EXPECT_TRUE(o.dlg.m_bInitialDirSet);
    EXPECT_EQ(o.dlg.m_strSourcePath, "");
    o.Open("take.wav", WaveBytes(PatternBytes(3000)));
    const std::vector<platform::FileDialogRequest>& asked = o.windows.FileDialogs();
    ASSERT_EQ(asked.size(), 2u);
    for (const platform::FileDialogRequest& request : asked) {
        EXPECT_TRUE(request.openMode);
        EXPECT_EQ(request.defaultExtension, "wav");
        EXPECT_EQ(request.initialFileName, "");
        EXPECT_EQ(request.flags, 6u);
        EXPECT_EQ(request.filter, "WAVE File|*.wav");
        // The working copies are not offered.
        EXPECT_EQ(request.hiddenFiles, (std::vector<std::string>{o.CopyA(), o.CopyB()}));
    }
}

TEST(OpenCommandTest, AFileThatCannotBeReadIsReportedAndChangesNothingElse) {
    Opened o;
    o.dlg.m_nSelStart = 7;
    // The file is never written, so the path leads nowhere.
    OpenThroughMenu(o, o.folder.File("vanished.wav"));
    const std::vector<platform::RecordedMessageBox> boxes = o.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // A read failure has the program's name as its caption, unlike the format refusals with their
    // file error caption.
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_NE(boxes[0].text.find("vanished.wav"), std::string::npos);
    EXPECT_EQ(o.dlg.m_nSelStart, 7);
    EXPECT_EQ(o.dlg.m_strSourcePath, o.folder.File("vanished.wav"));
}

}  // namespace
