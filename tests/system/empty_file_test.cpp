// Files with too little audio for one frame a column, a header-only one among them: accepted
// with nothing to show, every command leaving them so; and the readouts that an Open clears.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/wave_file.h"

namespace {

using namespace colours;

struct Shown : DialogRig {
    Shown() { Start(); }
    std::string Open(const std::string& name, const Bytes& bytes) {
        const std::string path = folder.File(name);
        WriteFileBytes(path, bytes);
        OpenThroughMenu(*this, path);
        return path;
    }
    void Drag(int32_t fromX, int32_t toX) {
        Window().MovePointer({fromX, 80});
        Window().LeftButtonDown();
        Window().MovePointer({toX, 80});
        Window().LeftButtonUp();
    }
    void Click(int32_t x) { Drag(x, x); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            system.Advance(100);
            Window().Tick();
        }
    }
};

// Both panels white, with the flat line of an envelope of zeros along the midline up to column
// 624, the selection's columns yellow; from column `from` on.
bool PanelsShowNoAudio(DialogRig& rig, int32_t selStart = -1, int32_t selEnd = -1,
                       int32_t from = 0) {
    for (bool upper : {true, false}) {
        for (int32_t c = from; c < kColumns; ++c) {
            const platform::Rgb background = c >= selStart && c < selEnd ? kYellow : kWhite;
            for (int32_t y = 0; y < 150; ++y) {
                const platform::Rgb expected = y == 75 && c < kColumns - 1 ? kBlue : background;
                if (PanelPixel(rig, upper, c, y) != expected) {
                    return false;
                }
            }
        }
    }
    return true;
}

const Bytes kHeaderOnly = WaveBytes({});

TEST(EmptyFileTest, AHeaderOnlyFileIsAcceptedWithNothingToShow) {
    Shown s;
    const std::string path = s.Open("empty.wav", kHeaderOnly);
    platform::HeadlessWindow& w = s.Window();
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
    EXPECT_EQ(w.Title(), path + " - Tavrin");
    EXPECT_EQ(ReadFileBytes(s.CopyA()), kHeaderOnly);
    EXPECT_EQ(s.dlg.m_nDataOffset, 44);
    EXPECT_EQ(s.dlg.m_nDataBytes, 0);
    EXPECT_EQ(w.ControlText(IDC_DATA_BYTES), "0");
    EXPECT_EQ(w.ControlText(IDC_PLAY_TIME), "0");
    EXPECT_EQ(s.dlg.m_nColumnStep, 0);
    EXPECT_TRUE(PanelsShowNoAudio(s));
    for (int32_t id : {IDC_PLAY, IDC_REWIND, IDC_AMP_DOWN, IDC_AMP_UP}) {
        EXPECT_TRUE(w.IsControlEnabled(id)) << id;
    }
    EXPECT_TRUE(w.IsMenuItemEnabled(ID_FILE_SAVE_AS));
    EXPECT_EQ(s.dlg.m_bFileLoaded, 1);
}

// Each command on a header-only file, with columns selected where the command takes them: the
// file and the view stay as they are, the panels empty, and playback ends at the next tick.
TEST(EmptyFileTest, EveryCommandOnAHeaderOnlyFileLeavesItEmpty) {
    const struct {
        const char* name;
        std::function<void(Shown&)> act;
        // A click erases the line at column 0 where the cursor stood, on any file.
        int32_t from = 0;
    } commands[] = {
        {"play", [](Shown& s) { s.Window().Command(IDC_PLAY); }},
        {"play from a cursor",
         [](Shown& s) {
             s.Click(300);
             s.Window().Command(IDC_PLAY);
         },
         1},
        {"rewind", [](Shown& s) { s.Window().Command(IDC_REWIND); }},
        {"zoom in", [](Shown& s) { s.Window().Command(IDC_ZOOM_IN); }},
        {"zoom back", [](Shown& s) { s.Window().Command(IDC_ZOOM_BACK); }},
        {"repair", [](Shown& s) { s.Window().Command(IDC_REPAIR); }},
        {"silence", [](Shown& s) { s.Window().Command(IDC_SILENCE); }},
        {"amplitude up", [](Shown& s) { s.Window().Command(IDC_AMP_UP); }},
        {"amplitude down", [](Shown& s) { s.Window().Command(IDC_AMP_DOWN); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        Shown s;
        s.Open("empty.wav", kHeaderOnly);
        s.Drag(200, 400);
        const int32_t selStart = s.dlg.m_nSelStart;
        const int32_t selEnd = s.dlg.m_nSelEnd;
        ASSERT_EQ(selStart, 78);
        EXPECT_EQ(s.Window().ControlText(IDC_DENSITY), "0");
        c.act(s);
        s.Ticks(2);
        EXPECT_EQ(s.dlg.m_bPlaying, 0);
        EXPECT_EQ(s.dlg.m_dPlayX, -0.1);
        EXPECT_EQ(s.Window().ControlText(IDC_PLAY), "再生");
        EXPECT_EQ(s.Window().ControlText(IDC_PLAY_POS), "0");
        EXPECT_EQ(s.dlg.m_nZoomLevel, 0);
        EXPECT_EQ(s.dlg.m_nActiveCopy, 0);
        EXPECT_EQ(ReadFileBytes(s.CopyA()), kHeaderOnly);
        EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_UNDO));
        EXPECT_FALSE(s.Window().IsMenuItemEnabled(ID_FILE_SAVE));
        const bool selected = s.dlg.m_nSelStart >= 0;
        EXPECT_TRUE(selected ? PanelsShowNoAudio(s, selStart, selEnd, c.from)
                             : PanelsShowNoAudio(s, -1, -1, c.from));
        for (const auto& box : s.windows.MessageBoxes()) {
            ADD_FAILURE() << box.caption << ": " << box.text;
        }
    }
}

TEST(EmptyFileTest, SaveAsWritesTheHeaderOnlyFile) {
    Shown s;
    s.Open("empty.wav", kHeaderOnly);
    const std::string out = s.folder.File("copy.wav");
    s.windows.QueueFileDialogAnswer(out);
    s.Window().Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(s.windows.MessageBoxes().empty());
    EXPECT_EQ(ReadFileBytes(out), kHeaderOnly);
}

// A file with a few frames, too few for one a column: the amplitude buttons change the step and
// leave the panels empty, not full of columns without samples.
TEST(EmptyFileTest, TheAmplitudeButtonsKeepAViewTooShortForAColumnEmpty) {
    for (int32_t command : {IDC_AMP_UP, IDC_AMP_DOWN}) {
        SCOPED_TRACE(command);
        Shown s;
        s.Open("short.wav", WaveBytes(PatternBytes(2496)));
        s.Window().Command(command);
        EXPECT_EQ(s.dlg.m_nAmpStep, command == IDC_AMP_UP ? 1 : -1);
        EXPECT_TRUE(PanelsShowNoAudio(s));
        s.Click(300);
        s.Window().Command(command);
        EXPECT_EQ(s.dlg.m_nAmpStep, command == IDC_AMP_UP ? 2 : -2);
        for (int32_t row = 0; row < 4; ++row) {
            EXPECT_EQ(s.dlg.m_envelope[row][100], 0) << row;
        }
    }
}

// The cursor's time, the play position and the density of the file shown before are cleared.
TEST(EmptyFileTest, AnOpenClearsTheReadoutsOfTheFileShownBefore) {
    for (const Bytes& next : {kHeaderOnly, WaveBytes(PatternBytes(176480 * 2, 2))}) {
        Shown s;
        s.Open("long.wav", WaveBytes(PatternBytes(176480 * 10)));
        s.Drag(200, 400);
        ASSERT_NE(s.Window().ControlText(IDC_DENSITY), "0");
        s.Click(500);
        ASSERT_NE(s.Window().ControlText(IDC_CURSOR_TIME), "0");
        ASSERT_NE(s.Window().ControlText(IDC_PLAY_POS), "0");
        s.Open("next.wav", next);
        EXPECT_EQ(s.Window().ControlText(IDC_CURSOR_TIME), "0");
        EXPECT_EQ(s.Window().ControlText(IDC_PLAY_POS), "0");
        EXPECT_EQ(s.Window().ControlText(IDC_DENSITY), "0");
        EXPECT_EQ(s.dlg.m_nPlayPosMs, 0);
    }
}

}  // namespace
