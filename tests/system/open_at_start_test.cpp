// The file of the command line, opened at start as if chosen in the first Open dialog, and the
// view zoomed onto the time it names, through 拡大 itself: the click's frames selected for 修復,
// and 拡大戻す back out to the whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/start_arguments.h"
#include "platform/absolute_path.h"
#include "repair/selection_offsets.h"
#include "res/resource_ids.h"
#include "support/crossfade_oracle.h"
#include "support/dialog_rig.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

using namespace colours;

constexpr int32_t kDataOffset = 44;
constexpr int32_t kMinuteBytes = 10584000;
// The frames of a click put into the recording, and its height.
constexpr int32_t kClickFrames = 20;
constexpr int16_t kClickHeight = 30000;

// A minute of a 441 Hz tone at a tenth of full scale, in both channels, with a click of
// kClickFrames at each of the data offsets given.
Bytes MinuteWithClicks(const std::vector<int32_t>& clicks) {
    const size_t frames = kMinuteBytes / 4;
    std::vector<int16_t> tone(frames);
    for (size_t i = 0; i < frames; ++i) {
        tone[i] = static_cast<int16_t>(std::lround(3000 * std::sin(i * 2 * M_PI / 100)));
    }
    for (const int32_t click : clicks) {
        for (int32_t k = 0; k < kClickFrames && click / 4 + k < static_cast<int32_t>(frames); ++k) {
            tone[click / 4 + k] = static_cast<int16_t>(k % 2 == 0 ? kClickHeight : -kClickHeight);
        }
    }
    return WaveBytes(StereoFrames(tone, tone));
}

// The dialog started as tavrin FILE [--at SECONDS] starts it.
struct StartedWith : DialogRig {
    explicit StartedWith(StartRequest request) : DialogRig(With(std::move(request))) { Start(); }

  private:
    static RigOptions With(StartRequest request) {
        RigOptions options;
        options.start = std::move(request);
        return options;
    }
};

// The time of a data offset as tavrin-clicks lists it, rounded to the millisecond.
double ListedSeconds(int32_t dataOffset) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", dataOffset * (1 / 176480.0));
    return *ParseSeconds(text);
}

// The data bytes [from, to) that the selection stands for in the view.
SelectionBytes SelectedData(const CWaveRepairDlg& dlg) {
    const SelectionBytes file = SelectionOffsets(dlg.m_nSelStart, dlg.m_nSelEnd, dlg.m_nViewStart,
                                                 dlg.m_nColumnStep, dlg.m_nDataOffset);
    return {file.from - dlg.m_nDataOffset, file.to - dlg.m_nDataOffset};
}

bool Holds(const SelectionBytes& data, int32_t offset) {
    return data.from <= offset && offset < data.to;
}

// The availability of every control and menu item, and the title.
std::string Availability(platform::HeadlessWindow& window) {
    std::string seen = window.Title() + "\n";
    for (const platform::ControlTemplate& control : window.Template().controls) {
        if (control.id != -1) {
            seen += std::to_string(control.id) + (window.IsControlEnabled(control.id) ? "+" : "-") +
                    " " + window.ControlText(control.id) + "\n";
        }
    }
    for (const int32_t id : window.Menu()->CommandIds()) {
        seen += "menu " + std::to_string(id) + (window.IsMenuItemEnabled(id) ? "+" : "-") + "\n";
    }
    return seen;
}

TEST(OpenAtStart, TheFileIsOpenedAsIfChosenInTheFirstOpenDialog) {
    const TempFolder recordings;
    const std::string file = recordings.File("my take.wav");
    const Bytes bytes = MinuteWithClicks({});
    WriteFileBytes(file, bytes);

    // Named with a step that a dialog would not give: the title shows the whole path.
    StartedWith atStart(StartRequest{recordings.Path() + "./my take.wav", std::nullopt});
    DialogRig throughMenu;
    throughMenu.Start();
    OpenThroughMenu(throughMenu, file);

    EXPECT_TRUE(atStart.windows.FileDialogs().empty());
    EXPECT_TRUE(atStart.windows.MessageBoxes().empty());
    EXPECT_EQ(ReadFileBytes(atStart.CopyA()), bytes);
    EXPECT_EQ(Availability(atStart.Window()), Availability(throughMenu.Window()));
    EXPECT_EQ(atStart.Window().Title(), file + " - Tavrin");
    EXPECT_EQ(atStart.dlg.m_strSourcePath, file);
    EXPECT_EQ(atStart.media.Take(),
              (std::vector<platform::SentCommand>{{"open " + atStart.CopyA() + " alias mcitest", 0},
                                                  {"stop mcitest", 0},
                                                  {"close mcitest", 0}}));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(std::vector<int16_t>(std::begin(atStart.dlg.m_envelope[row]),
                                       std::end(atStart.dlg.m_envelope[row])),
                  std::vector<int16_t>(std::begin(throughMenu.dlg.m_envelope[row]),
                                       std::end(throughMenu.dlg.m_envelope[row])))
            << "envelope row " << row;
    }
    EXPECT_EQ(atStart.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(atStart.dlg.m_nSelStart, -1);
    // The next Open dialog starts where the file is.
    EXPECT_TRUE(atStart.dlg.m_bInitialDirSet);
    OpenThroughMenu(atStart, file);
    ASSERT_EQ(atStart.windows.FileDialogs().size(), 1u);
    EXPECT_EQ(atStart.windows.FileDialogs()[0].initialFolder,
              recordings.Path().substr(0, recordings.Path().size() - 1));
}

TEST(OpenAtStart, AFileThatCannotBeOpenedGetsTheBoxOfOpenAndLeavesTheWindowEmpty) {
    struct Case {
        const char* what;
        std::optional<Bytes> bytes;
        std::string caption;
        std::string textStart;
    };
    const Case cases[] = {
        {"not a WAV file", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'W', 'A', 'V'}, "ファイルエラー",
         "このファイルは WAV ファイル（RIFF/WAVE 形式）ではないため開けません"},
        {"mono", WaveBytes(PatternBytes(40000), WaveShape{1, 44100, 16}), "ファイルエラー",
         "使用可能な音声はＣＤの音質（stereo,44.1K,16bit）だけです"},
        // The framework's box for a file that cannot be read, with the file's name.
        {"missing", std::nullopt, "Tavrin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder recordings;
        const std::string file = recordings.File("take.wav");
        if (c.bytes) {
            WriteFileBytes(file, *c.bytes);
        }
        StartedWith rig(StartRequest{file, 1.0});
        const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text.rfind(c.textStart, 0), 0u) << boxes[0].text;
        if (!c.bytes) {
            EXPECT_NE(boxes[0].text.find(file), std::string::npos) << boxes[0].text;
        }
        EXPECT_EQ(rig.dlg.m_bFileLoaded, 0);
        EXPECT_EQ(rig.Window().Title(), "Tavrin");
        EXPECT_FALSE(rig.Window().IsControlEnabled(IDC_PLAY));
        EXPECT_FALSE(rig.Window().IsMenuItemEnabled(ID_FILE_SAVE_AS));
        EXPECT_EQ(ReadFileBytes(rig.CopyA()).size(), 4u);
    }
}

// Each place of a minute: the first frame, a click listed in the middle, the last frame that the
// opened view shows; the frame is in the yellow selection at four frames a column or fewer, 修復
// mends the selection by the crossfade, and 拡大戻す, once for each zoom-in, walks back out to
// the whole file, every selection on the way holding the frame.
TEST(OpenAtStart, TheViewZoomsOntoTheTimeAndLeavesItsFramesSelectedForTheRepair) {
    struct Case {
        const char* what;
        int32_t click;  // data offset of the click's first frame
        int32_t zoomIns;
    };
    const Case cases[] = {
        {"the first frame", 0, 4},
        {"a click in the middle", 2172748, 4},
        // 625 columns of 16,932 bytes show the minute up to 10,582,500.
        {"the last frame the view shows", 10582496, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder recordings;
        const std::string file = recordings.File("take.wav");
        const Bytes bytes = MinuteWithClicks({c.click});
        WriteFileBytes(file, bytes);
        StartedWith rig(StartRequest{file, ListedSeconds(c.click)});
        CWaveRepairDlg& dlg = rig.dlg;

        EXPECT_EQ(dlg.m_nZoomLevel, c.zoomIns);
        EXPECT_LE(dlg.m_nColumnStep, 16);
        EXPECT_GT(dlg.m_nColumnStep, 0);
        const SelectionBytes selected = SelectedData(dlg);
        EXPECT_TRUE(Holds(selected, c.click)) << selected.from << ".." << selected.to;
        EXPECT_TRUE(Holds(selected, std::min(c.click + 4 * (kClickFrames - 1), kMinuteBytes - 4)));
        // Yellow over the selected columns of both panels, above any waveform, and only there.
        for (int32_t column = 0; column < 625; ++column) {
            const bool inside = column >= dlg.m_nSelStart && column < dlg.m_nSelEnd;
            EXPECT_EQ(PanelPixel(rig, true, column, 0), inside ? kYellow : kWhite) << column;
            EXPECT_EQ(PanelPixel(rig, false, column, 0), inside ? kYellow : kWhite) << column;
        }

        // The next tick makes 修復 available; pressed, it crossfades the selected bytes.
        rig.system.Advance(100);
        rig.Window().Tick();
        ASSERT_TRUE(rig.Window().IsControlEnabled(IDC_REPAIR));
        rig.Window().Command(IDC_REPAIR);
        const Bytes repaired = ReadFileBytes(rig.CopyB());
        EXPECT_EQ(repaired, Crossfaded(bytes, kDataOffset + selected.from,
                                       kDataOffset + selected.to, {0, 1}));
        EXPECT_EQ(dlg.m_nActiveCopy, 1);

        for (int32_t level = c.zoomIns - 1; level >= 0; --level) {
            rig.Window().Command(IDC_ZOOM_BACK);
            EXPECT_EQ(dlg.m_nZoomLevel, level);
            EXPECT_TRUE(Holds(SelectedData(dlg), c.click)) << "back at level " << level;
        }
        EXPECT_EQ(dlg.m_dViewFraction, 1.0);
        EXPECT_EQ(dlg.m_nViewStart, 0);
        EXPECT_EQ(dlg.m_nColumnStep, 16932);
    }
}

// The time of a data offset as tavrin-clicks --commands gives it: the middle of the frame.
double CommandSeconds(int32_t dataOffset) {
    return (dataOffset + 2) * (1 / 176480.0);
}

// A minute of the tone with a click of clickFrames in one channel or both: full scale and
// alternating in sign, so that it shows in any column of the envelope.
Bytes MinuteWithClickIn(int32_t click, int32_t clickFrames, StartChannel channel) {
    const size_t frames = kMinuteBytes / 4;
    std::vector<int16_t> left(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = static_cast<int16_t>(std::lround(3000 * std::sin(i * 2 * M_PI / 100)));
    }
    std::vector<int16_t> right = left;
    for (int32_t k = 0; k < clickFrames; ++k) {
        const int16_t height = k % 2 == 0 ? kClickHeight : -kClickHeight;
        if (channel != StartChannel::Right) {
            left[click / 4 + k] = height;
        }
        if (channel != StartChannel::Left) {
            right[click / 4 + k] = height;
        }
    }
    return WaveBytes(StereoFrames(left, right));
}

// The start as a line of tavrin-clicks --commands asks for it: the click's own frames selected,
// one frame a column, and its channels checked, so that 修復 rewrites those frames in those
// channels and nothing else. Without --channel, 左右 stays checked as ever.
TEST(OpenAtStart, AClicksFramesAreSelectedAndItsChannelsCheckedForTheRepair) {
    struct Case {
        const char* what;
        int32_t click;
        int32_t frames;
        std::optional<StartChannel> channel;
        int32_t checked;  // the radio button
        std::vector<int> repaired;
    };
    const Case cases[] = {
        {"one frame in the left channel", 2172748, 1, StartChannel::Left, IDC_CHANNEL_LEFT, {0}},
        {"a long click in the right channel",
         5292000,
         132,
         StartChannel::Right,
         IDC_CHANNEL_RIGHT,
         {1}},
        {"a click in both", 400, 30, StartChannel::Both, IDC_CHANNEL_BOTH, {0, 1}},
        {"no channel given", 8000000, 20, std::nullopt, IDC_CHANNEL_BOTH, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder recordings;
        const std::string file = recordings.File("take.wav");
        const Bytes bytes =
            MinuteWithClickIn(c.click, c.frames, c.channel.value_or(StartChannel::Both));
        WriteFileBytes(file, bytes);
        StartedWith rig(StartRequest{file, CommandSeconds(c.click), c.frames, c.channel});
        CWaveRepairDlg& dlg = rig.dlg;

        EXPECT_EQ(dlg.m_nZoomLevel, 4);
        EXPECT_EQ(dlg.m_nColumnStep, 4);
        const SelectionBytes selected = SelectedData(dlg);
        EXPECT_EQ(selected.from, c.click);
        EXPECT_EQ(selected.to, c.click + 4 * c.frames);
        for (const int32_t radio : {IDC_CHANNEL_BOTH, IDC_CHANNEL_LEFT, IDC_CHANNEL_RIGHT}) {
            EXPECT_EQ(rig.Window().IsRadioChecked(radio), radio == c.checked) << radio;
        }
        for (int32_t column = 0; column < 625; ++column) {
            const bool inside = column >= dlg.m_nSelStart && column < dlg.m_nSelEnd;
            EXPECT_EQ(PanelPixel(rig, true, column, 0), inside ? kYellow : kWhite) << column;
        }

        // The tick reads the radio group back, as it reads a click on it.
        rig.system.Advance(100);
        rig.Window().Tick();
        rig.Window().Command(IDC_REPAIR);
        EXPECT_EQ(ReadFileBytes(rig.CopyB()),
                  Crossfaded(bytes, kDataOffset + c.click, kDataOffset + c.click + 4 * c.frames,
                             c.repaired));
    }
}

// The last 1500 bytes of the minute lie past the opened view's last column: nothing there can be
// selected, and the view is left as the Open left it rather than with another stretch selected.
TEST(OpenAtStart, AFrameThatNoColumnShowsIsOpenedButNotSelected) {
    const TempFolder recordings;
    const std::string file = recordings.File("take.wav");
    WriteFileBytes(file, MinuteWithClicks({10583000}));
    StartedWith rig(StartRequest{file, 10583000 / 176480.0});
    EXPECT_EQ(rig.dlg.m_bFileLoaded, 1);
    EXPECT_EQ(rig.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(rig.dlg.m_nSelStart, -1);
}

TEST(OpenAtStart, APathIsMadeWholeFromTheWorkingFolderByItsNamesAlone) {
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(platform::AbsolutePath("take.wav"), here + "/take.wav");
    EXPECT_EQ(platform::AbsolutePath("/a/./b/../take.wav"), "/a/take.wav");
    EXPECT_EQ(platform::AbsolutePath("/a/b/take.wav"), "/a/b/take.wav");
}

}  // namespace
