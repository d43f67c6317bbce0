// The amplitude buttons: the step between -20 and 20 with the divisor 410 - 20 x step, the rescan
// with it, and with a cursor placed a fresh start of playback.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "res/resource_ids.h"
#include "support/opened_recording.h"

namespace {

using namespace colours;

struct Scaling : OpenedRecording {
    using OpenedRecording::OpenedRecording;
    void Down() { Window().Command(IDC_AMP_DOWN); }
    void Up() { Window().Command(IDC_AMP_UP); }
    void Play() { Window().Command(IDC_PLAY); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            system.Advance(100);
            Window().Tick();
        }
    }
};

// The recording's samples are 8200 and -8200; a scan divides them by the divisor and limits the
// result to 74.
int32_t Height(int32_t divisor) {
    return std::min(8200 / divisor, 74);
}

// A column of both panels in the background colour with the waveform from height to -height.
std::string WaveColumnOf(int32_t height, platform::Rgb background) {
    std::string pixels;
    for (int panel = 0; panel < 2; ++panel) {
        for (int32_t y = 0; y < 150; ++y) {
            pixels += y >= 75 - height && y < 75 + height ? 'b' : Letter(background);
        }
    }
    return pixels;
}

void ExpectScale(Scaling& s, int32_t step) {
    const int32_t divisor = 410 - 20 * step;
    EXPECT_EQ(s.dlg.m_nAmpStep, step);
    EXPECT_EQ(s.dlg.m_nAmpDivisor, divisor);
    EXPECT_EQ(s.dlg.m_nAmpStepShown, step);
    EXPECT_EQ(s.Window().ControlText(IDC_AMP_STEP), std::to_string(step));
    // Both channels rescanned with the new divisor.
    for (int row : {0, 2}) {
        EXPECT_EQ(s.dlg.m_envelope[row][300], Height(divisor)) << "row " << row;
        EXPECT_EQ(s.dlg.m_envelope[row + 1][300], -Height(divisor)) << "row " << row + 1;
    }
}

// At a limit a press neither rescans nor touches playback, with a cursor placed or not.
void ExpectRefused(Scaling& s, void (Scaling::*press)()) {
    const int32_t step = s.dlg.m_nAmpStep;
    for (const bool cursor : {false, true}) {
        SCOPED_TRACE(cursor ? "a cursor placed" : "no cursor");
        if (cursor) {
            s.Click(223);
        }
        s.media.Take();
        s.dlg.m_envelope[0][300] = 0;
        (s.*press)();
        EXPECT_EQ(s.dlg.m_nAmpStep, step);
        EXPECT_EQ(s.dlg.m_nAmpDivisor, 410 - 20 * step);
        EXPECT_EQ(s.dlg.m_envelope[0][300], 0) << "no rescan";
        EXPECT_TRUE(s.media.Take().empty());
        EXPECT_EQ(s.dlg.m_bPlaying, 0);
        // The rewind button clears the cursor and rescans.
        s.Window().Command(IDC_REWIND);
    }
}

TEST(AmplitudeTest, StepsRunFromMinus20To20AndAPressAtALimitDoesNothing) {
    Scaling s(1000000);
    for (int32_t step = 1; step <= 20; ++step) {
        SCOPED_TRACE(step);
        s.Up();
        ExpectScale(s, step);
    }
    EXPECT_EQ(s.dlg.m_nAmpDivisor, 10);
    EXPECT_EQ(s.Column(300), WaveColumnOf(74, kWhite));
    ExpectRefused(s, &Scaling::Up);
    for (int32_t step = 19; step >= -20; --step) {
        SCOPED_TRACE(step);
        s.Down();
        ExpectScale(s, step);
    }
    EXPECT_EQ(s.dlg.m_nAmpDivisor, 810);
    EXPECT_EQ(s.Column(300), WaveColumnOf(10, kWhite));
    ExpectRefused(s, &Scaling::Down);
}

TEST(AmplitudeTest, TheScaleCarriesOverToTheNextFile) {
    Scaling s(1000000);
    for (int i = 0; i < 5; ++i) {
        s.Up();
    }
    OpenThroughMenu(s, s.folder.File("take.wav"));
    EXPECT_EQ(s.dlg.m_nAmpStep, 5);
    EXPECT_EQ(s.dlg.m_envelope[0][300], 8200 / 310);
}

// With a cursor placed a press stops playback, rescans and starts playback again from the
// selection's start or the cursor; without one playback is not touched.
TEST(AmplitudeTest, APressWithACursorPlacedStartsPlaybackAgain) {
    struct Case {
        const char* name;
        std::function<void(Scaling&)> before;
        // The column from which playback starts again; -1: playback is not touched.
        int32_t startColumn;
        // Columns and what they show after the press.
        std::vector<std::pair<int32_t, std::string>> columns;
    };
    const int32_t h = Height(390);
    const Case cases[] = {
        {"no cursor, a selection",
         [](Scaling& s) { s.Drag(300, 310); },
         -1,
         {{180, WaveColumnOf(h, kYellow)}, {100, WaveColumnOf(h, kWhite)}}},
        {"a click at the left edge leaves no cursor",
         [](Scaling& s) { s.Click(123); },
         -1,
         {{0, WaveColumnOf(h, kWhite)}}},
        {"a cursor placed, nothing playing",
         [](Scaling& s) { s.Click(223); },
         100,
         {{100, Filled(kRed)}}},
        {"a cursor placed, playing",
         [](Scaling& s) {
             s.Click(223);
             s.Play();
             s.Ticks(3);
         },
         103,
         {{103, Filled(kRed)}, {100, WaveColumnOf(h, kWhite)}}},
        {"a cursor hidden by a drag",
         [](Scaling& s) {
             s.Click(223);
             s.Drag(300, 310);
         },
         178,
         {{100, WaveColumnOf(h, kWhite)}, {178, WaveColumnOf(h, kYellow)}}},
        {"a cursor shown inside a selection that zoom back brought back",
         [](Scaling& s) {
             s.Drag(100 + 122, 350 + 120);
             s.Window().Command(IDC_ZOOM_IN);
             s.Click(200 + 123);
             s.Window().Command(IDC_ZOOM_BACK);
         },
         100,
         {{200, Filled(kRed)}, {201, WaveColumnOf(h, kYellow)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scaling s;
        c.before(s);
        const int32_t playingBefore = s.dlg.m_bPlaying;
        s.media.Take();
        s.Up();
        EXPECT_EQ(s.dlg.m_nAmpStep, 1);
        EXPECT_EQ(s.dlg.m_envelope[0][300], h);
        for (const auto& [column, pixels] : c.columns) {
            EXPECT_EQ(s.Column(column), pixels) << "column " << column;
        }
        if (c.startColumn < 0) {
            EXPECT_TRUE(s.media.Take().empty());
            EXPECT_EQ(s.dlg.m_bPlaying, playingBefore);
            continue;
        }
        const double startMs = c.startColumn * 0.0016 * kSixtySecondsDuration * 1000;
        EXPECT_EQ(s.media.TakeCommands(),
                  (std::vector<std::string>{
                      "stop mcitest", "close mcitest", "open " + s.CopyA() + " alias mcitest",
                      "seek mcitest to " + std::to_string(static_cast<int32_t>(startMs)),
                      "play mcitest"}));
        EXPECT_EQ(s.dlg.m_bPlaying, 1);
        EXPECT_EQ(s.Window().ControlText(IDC_PLAY), "停止");
        EXPECT_EQ(s.dlg.m_nCursorCol, c.startColumn);
        EXPECT_EQ(s.dlg.m_dPlayX, c.startColumn);
        EXPECT_EQ(s.dlg.m_dwLastTick, s.system.TickCount());
    }
}

}  // namespace
