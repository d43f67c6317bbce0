// Play/Stop and the timer: the commands of a start and a stop, the play cursor moving by the
// told clock, the end of playback, the redraw after a repaint and the buttons' availability.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "rig/work_folder.h"
#include "support/opened_recording.h"

namespace {

using namespace colours;

// Presses Play and ticks the timer by hand against a clock that moves only when told, then checks
// the device commands, the play cursor and the repainted columns. A start opens, seeks and plays;
// a tick turns the elapsed time into columns at 177 bytes per millisecond; a stop sends stop and
// close. The device's own position is not consulted, so the cursor depends on the clock alone.
// Device commands accumulate until taken, which is why tests drain them between steps.
struct Playing : OpenedRecording {
    using OpenedRecording::OpenedRecording;
    // The same button starts and stops, so a second call during playback is a stop.
    void Play() { Window().Command(IDC_PLAY); }
    // Ticks of the timer with the clock 100 ms further before each.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock must move before the tick, since a tick advances the cursor by the time
            // passed since the previous one.
            system.Advance(100);
            Window().Tick();
        }
    }
    std::string Seek(double ms) {
        // The cast drops the fraction of a millisecond, as the position sent to the device does.
        return "seek mcitest to " + std::to_string(static_cast<int32_t>(ms));
    }
    std::vector<std::string> StartCommands(double ms) {
        return {"open " + CopyA() + " alias mcitest", Seek(ms), "play mcitest"};
    }
};

const std::vector<std::string> kStopCommands = {"stop mcitest", "close mcitest"};

TEST(PlaybackTest, StartOpensSeeksAndPlaysFromTheSelectionsFirstColumn) {
    Playing p;
    // Level 1, zoomed on columns 100 to 350 of the whole recording.
    p.dlg.m_nZoomLevel = 1;
    // 250 of the 625 columns are in view, hence 0.4; 0.0016 is one column's share, 1 / 625.
    p.dlg.m_dViewFraction = 0.4;
    p.dlg.m_dLevelScale[0] = 0.4;
    p.dlg.m_dLevelStartMs[0] = 100 * 0.0016 * kSixtySecondsDuration * 1000;
    // Differs from the selection's start, so the test can tell which of the two playback begins
    // at.
    p.dlg.m_nCursorCol = 50;
    p.dlg.m_nSelStart = 200;
    p.dlg.m_nSelEnd = 210;
    p.Play();
    const double startMs =
        200 * 0.0016 * 0.4 * kSixtySecondsDuration * 1000 + p.dlg.m_dLevelStartMs[0];
    // The view starts at 160 times the duration in seconds and column 200 adds 128 times it, which
    // gives about 17272.17 ms. This guards the literal in the seek command below.
    ASSERT_EQ(static_cast<int32_t>(startMs), 17272) << startMs;
    EXPECT_EQ(p.media.Take(),
              (std::vector<platform::SentCommand>{{"open " + p.CopyA() + " alias mcitest", 0},
                                                  {"seek mcitest to 17272", 0},
                                                  {"play mcitest", 0}}));
    EXPECT_EQ(p.dlg.m_dPlayStartMs, startMs);
    EXPECT_EQ(p.dlg.m_nPlayPosMs, 17272);
    EXPECT_EQ(p.dlg.m_nCursorCol, 200);
    EXPECT_EQ(p.dlg.m_dPlayX, 200.0);
    // A view of 0.4 of the bytes spreads fewer bytes over the same 625 columns, so the cursor
    // moves 2.5 times as fast as in the full view.
    EXPECT_EQ(p.dlg.m_dColumnsPerByte, 625 / (kSixtySecondsBytes * 0.4));
    EXPECT_EQ(p.dlg.m_dwLastTick, p.system.TickCount());
    EXPECT_EQ(p.dlg.m_bPlaying, 1);
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY), "停止");
}

TEST(PlaybackTest, StopLeavesTheCursorWhereThePlayCursorStoodAndPlayResumesThere) {
    Playing p;
    p.Click(223);
    ASSERT_EQ(p.dlg.m_nCursorCol, 100);
    p.media.Take();
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), p.StartCommands(100 * 0.0016 * kSixtySecondsDuration * 1000));
    p.Ticks(3);
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), kStopCommands);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
    EXPECT_EQ(p.dlg.m_dPlayX, -0.1);
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY), "再生");
    // Three advances of 100 ms at 625 / 10584000 columns per byte and 177 bytes per ms.
    EXPECT_EQ(p.dlg.m_nCursorCol, 103);
    EXPECT_EQ(p.Column(103), Filled(kRed)) << "the play cursor's line stays as the cursor line";
    p.Play();
    // The new start is computed from the whole column 103, not from the fractional position of
    // about 103.14 where the stop came.
    EXPECT_EQ(p.media.TakeCommands(), p.StartCommands(103 * 0.0016 * kSixtySecondsDuration * 1000));
}

TEST(PlaybackTest, WithASelectionEveryStartBeginsAgainAtItsFirstColumn) {
    Playing p;
    p.Drag(300, 310);
    p.media.Take();
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), p.StartCommands(178 * 0.0016 * kSixtySecondsDuration * 1000));
    p.Ticks(2);
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), kStopCommands);
    // The stop redraws the panels in full: the selection again, without play cursor.
    EXPECT_EQ(p.Column(180), WaveColumn(kYellow));
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), p.StartCommands(178 * 0.0016 * kSixtySecondsDuration * 1000));
    // The two ticks had moved the cursor to column 180; the restart puts it back to the
    // selection's start.
    EXPECT_EQ(p.dlg.m_nCursorCol, 178);
}

TEST(PlaybackTest, PlayCursorRunsToTheViewsEdgeAt177BytesPerMillisecond) {
    Playing p;
    p.Play();
    p.media.Take();
    p.Ticks(1);
    // 17,700 bytes at 625 / 10584000 columns each come to about 1.045 columns a tick.
    EXPECT_EQ(p.dlg.m_dPlayX, 100 * (625 / 10584000.0) * 177 + 0.0);
    EXPECT_EQ(p.dlg.m_nCursorCol, 1);
    EXPECT_EQ(p.dlg.m_nPlayPosMs, 100);
    // No columns are redrawn around column 0: it stays erased.
    EXPECT_EQ(p.Column(0), Filled(kWhite));
    EXPECT_EQ(p.Column(1), Filled(kRed));
    p.Ticks(1);
    // The second tick redraws the columns around column 1, which also brings back the waveform in
    // column 0.
    EXPECT_EQ(p.Column(0), WaveColumn(kWhite));
    EXPECT_EQ(p.Column(1), WaveColumn(kWhite));
    EXPECT_EQ(p.Column(2), Filled(kRed));
    // 10,584,000 bytes at 177 per ms take 59,797 ms: the 598th tick ends playback.
    p.Ticks(595);
    EXPECT_EQ(p.dlg.m_bPlaying, 1);
    EXPECT_EQ(p.dlg.m_nCursorCol, 623);
    EXPECT_EQ(p.dlg.m_nPlayPosSec, 59);
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY_POS), "59");
    EXPECT_TRUE(p.media.Take().empty());
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_dPlayX, -0.1);
    // Running to the end returns the cursor to column 0, whereas pressing Stop leaves it where it
    // stood.
    EXPECT_EQ(p.dlg.m_nCursorCol, 0);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY), "再生");
    EXPECT_EQ(p.media.TakeCommands(), kStopCommands);
    EXPECT_EQ(p.Column(623), WaveColumn(kWhite));
    EXPECT_EQ(p.Column(624), WaveColumn(kWhite));
}

TEST(PlaybackTest, NoColumnsAreRedrawnAroundTheLastColumn) {
    Playing p;
    // One tick from 624 reaches about 625.05, so playback ends at once and the erased column 624
    // is not painted again.
    p.dlg.m_nCursorCol = 624;
    p.Play();
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_bPlaying, 0) << "one advance takes the cursor past the edge";
    EXPECT_EQ(p.Column(624), Filled(kWhite));
    EXPECT_EQ(p.Column(623), WaveColumn(kWhite));
}

TEST(PlaybackTest, WithASelectionPlaybackEndsNearItsEndErasingInYellow) {
    Playing p;
    p.Drag(300, 301);
    // The ticks below are counted from this end: starting at 178, the cursor reaches 179.05,
    // 180.09 and 181.14.
    ASSERT_EQ(p.dlg.m_nSelEnd, 181);
    p.Play();
    p.Ticks(1);
    EXPECT_EQ(p.Column(178), WaveColumn(kYellow));
    EXPECT_EQ(p.Column(179), Filled(kRed));
    // The third advance reaches 181.14, past the selection: no line is drawn there.
    p.Ticks(2);
    EXPECT_EQ(p.dlg.m_bPlaying, 1);
    EXPECT_EQ(p.dlg.m_nCursorCol, 181);
    EXPECT_EQ(p.Column(180), WaveColumn(kYellow));
    EXPECT_EQ(p.Column(181), WaveColumn(kWhite));
    p.media.Take();
    // The cursor already stands beyond the selection's end, so this tick ends playback.
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
    EXPECT_EQ(p.dlg.m_nCursorCol, 0);
    EXPECT_EQ(p.media.TakeCommands(), kStopCommands);
}

TEST(PlaybackTest, WithinOneByteOfTheSelectionsEndPlaybackEndsWithoutAdvancing) {
    Playing p;
    p.Drag(300, 301);
    p.Play();
    // Half a byte's width short of the end at 181, closer than any whole byte could advance.
    p.dlg.m_dPlayX = 181 - p.dlg.m_dColumnsPerByte / 2;
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
    // The position is still the one set at the start, though the clock moved 100 ms.
    EXPECT_EQ(p.dlg.m_nPlayPosMs,
              static_cast<int32_t>(178 * 0.0016 * kSixtySecondsDuration * 1000));
}

TEST(PlaybackTest, ARepaintStopsPlaybackThreeTicksLaterAndRedrawsThePanels) {
    Playing p;
    p.Play();
    p.Ticks(1);
    p.Window().Expose();
    p.media.Take();
    p.Ticks(3);
    EXPECT_EQ(p.dlg.m_bPlaying, 1);
    // The member stands at 4 after three ticks and is back to 0 after the fourth, the tick that
    // stops playback and redraws.
    EXPECT_EQ(p.dlg.m_nRedrawCountdown, 4);
    EXPECT_TRUE(p.media.Take().empty());
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
    EXPECT_EQ(p.dlg.m_nRedrawCountdown, 0);
    EXPECT_EQ(p.media.TakeCommands(), kStopCommands);
    EXPECT_EQ(p.Window().ControlText(IDC_PLAY), "再生");
    // Four advances, then the full redraw paints the cursor line where the play cursor stood.
    EXPECT_EQ(p.dlg.m_nCursorCol, 4);
    EXPECT_EQ(p.Column(4), Filled(kRed));
    EXPECT_EQ(p.Column(3), WaveColumn(kWhite));
    p.Play();
    EXPECT_EQ(p.media.TakeCommands(), p.StartCommands(4 * 0.0016 * kSixtySecondsDuration * 1000));
}

TEST(PlaybackTest, AFileWithoutAudioStillEndsItsPlayCursor) {
    Playing p;
    p.dlg.m_nDataBytes = 0;
    p.Play();
    // One tick must be enough: with no bytes in the file there is no length to play through.
    p.Ticks(1);
    EXPECT_LT(p.dlg.m_dPlayX, 0.0);
    EXPECT_EQ(p.dlg.m_bPlaying, 0);
}

TEST(PlaybackTest, WithoutAShortPathTheDeviceIsNotStartedAndThePlayCursorStillRuns) {
    // A program folder whose working copies' paths need more than 199 characters.
    const WorkFolder parent;
    // Pads the folder's path to 200 characters before the slash, so any file name in it goes
    // beyond 199. The parent's path must not be longer than 200, or the unsigned subtraction would
    // wrap.
    const std::string folder = parent.Path() + std::string(200 - parent.Path().size(), 'd') + "/";
    DialogRig rig(RigOptions{folder});
    rig.Start();
    WriteFileBytes(rig.folder.File("take.wav"), WaveBytes(PatternBytes(176400)));
    OpenThroughMenu(rig, rig.folder.File("take.wav"));
    ASSERT_EQ(rig.dlg.m_bFileLoaded, 1);
    rig.media.Take();
    rig.Window().Command(IDC_PLAY);
    // Not even the open command is sent, yet the dialog counts as playing and the timer moves the
    // cursor.
    EXPECT_TRUE(rig.media.Take().empty());
    EXPECT_EQ(rig.dlg.m_bPlaying, 1);
    // The bound keeps the loop finite. 176400 bytes at 17,700 a tick are used up within the tenth
    // tick.
    for (int i = 0; i < 10 && rig.dlg.m_bPlaying == 1; ++i) {
        rig.system.Advance(100);
        rig.Window().Tick();
    }
    EXPECT_EQ(rig.dlg.m_bPlaying, 0) << "one second of audio ends within ten ticks";
}

// 拡大 also grays while the selection is too narrow for a zoom-in to leave a frame a column: at
// 5000 bytes (step 8) a selection of 12 columns would give 5000 x 0.0192 x 0.0016 = 0.15 bytes a
// column, one of 442 gives 5.66, aligned to 4.
TEST(TimerTest, AvailabilityFollowsTheSelectionTheColumnStepAndTheLevel) {
    struct Case {
        const char* name;
        int32_t dataBytes;
        int32_t dragTo;  // the drag from x = 300; 0: no selection
        int32_t level;
        bool repair;
        bool zoomIn;
    };
    const Case cases[] = {
        {"no selection", kSixtySecondsBytes, 0, 0, false, false},
        {"a selection", kSixtySecondsBytes, 310, 0, true, true},
        {"a selection at level 3", kSixtySecondsBytes, 310, 3, true, true},
        {"a selection at level 4", kSixtySecondsBytes, 310, 4, true, false},
        {"a column step of 4", 4000, 310, 0, true, false},
        {"a column step of 8, a narrow selection", 5000, 310, 0, true, false},
        {"a column step of 8, a wide selection", 5000, 740, 0, true, true},
    };
    for (const Case& c : cases) {
        Playing p(c.dataBytes);
        if (c.dragTo > 0) {
            p.Drag(300, c.dragTo);
        }
        p.dlg.m_nZoomLevel = c.level;
        p.Window().EnableControl(IDC_ZOOM_BACK, true);
        p.Ticks(1);
        EXPECT_EQ(p.Window().IsControlEnabled(IDC_REPAIR), c.repair) << c.name;
        EXPECT_EQ(p.Window().IsControlEnabled(IDC_ZOOM_IN), c.zoomIn) << c.name;
        EXPECT_EQ(p.Window().IsControlEnabled(IDC_ZOOM_BACK), c.level > 0) << c.name;
    }
}

TEST(TimerTest, TakesTheChannelChoiceIntoItsMember) {
    Playing p;
    p.Window().ClickRadio(IDC_CHANNEL_LEFT);
    // The click alone changes only the control; the member follows at the next tick.
    EXPECT_EQ(p.dlg.m_nChannel, 0);
    p.Ticks(1);
    EXPECT_EQ(p.dlg.m_nChannel, 1);
}

}  // namespace
