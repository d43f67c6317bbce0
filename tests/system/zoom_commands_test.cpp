// Zoom in on a selection, none that would leave less than one frame per column, zoom back level
// by level with the zoom stack, and the hidden page buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/opened_recording.h"

namespace {

using namespace colours;

const std::vector<std::string> kStopCommands = {"stop mcitest", "close mcitest"};

struct Zooming : OpenedRecording {
    using OpenedRecording::OpenedRecording;
    // Drags over the panels so that columns start up to end - 1 are selected.
    void Select(int32_t start, int32_t end) {
        Drag(start + 122, end + 120);
        ASSERT_EQ(dlg.m_nSelStart, start);
        ASSERT_EQ(dlg.m_nSelEnd, end);
    }
    void ZoomIn() { Window().Command(IDC_ZOOM_IN); }
    void ZoomBack() { Window().Command(IDC_ZOOM_BACK); }
    void Play() { Window().Command(IDC_PLAY); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            system.Advance(100);
            Window().Tick();
        }
    }
};

// The view and the selection that a zoom-in pushes and zoom back brings back.
struct ViewAndSelection {
    int32_t columnStep;
    double viewFraction;
    int32_t viewStart;
    int32_t viewEnd;
    int32_t selStart;
    int32_t selEnd;
    int32_t density;
};

ViewAndSelection Current(const CWaveRepairDlg& dlg) {
    return {dlg.m_nColumnStep, dlg.m_dViewFraction, dlg.m_nViewStart, dlg.m_nViewEnd,
            dlg.m_nSelStart,   dlg.m_nSelEnd,       dlg.m_nDensity};
}

void ExpectSame(const ViewAndSelection& actual, const ViewAndSelection& expected) {
    EXPECT_EQ(actual.columnStep, expected.columnStep);
    EXPECT_EQ(actual.viewFraction, expected.viewFraction);
    EXPECT_EQ(actual.viewStart, expected.viewStart);
    EXPECT_EQ(actual.viewEnd, expected.viewEnd);
    EXPECT_EQ(actual.selStart, expected.selStart);
    EXPECT_EQ(actual.selEnd, expected.selEnd);
    EXPECT_EQ(actual.density, expected.density);
}

// Four zoom-ins on the sixty-second recording, each made on a selection of the view that the one
// before it left.
struct Zoom {
    int32_t selStart;
    int32_t selEnd;
    // The view after it: it starts at the first byte of the selection's first column.
    int32_t viewStart;
    int32_t columnStep;
};
const Zoom kZooms[] = {
    // 100 x 16,932; 10,584,000 x 0.4 x 0.0016 = 6773.76.
    {100, 350, 1693200, 6772},
    // 1,693,200 + 300 x 6,772; 10,584,000 x 0.128 x 0.0016 = 2167.6.
    {300, 500, 3724800, 2164},
    // 3,724,800 + 13 x 2,164; 10,584,000 x 0.06144 x 0.0016 = 1040.46.
    {13, 313, 3752932, 1040},
    // 3,752,932 + 3 x 1,040; 10,584,000 x 0.0294912 x 0.0016 = 499.41.
    {3, 303, 3756052, 496},
};

// The level scales and start times that the four zoom-ins leave, as the column time of each
// selection's first column at the level it was made on.
const double kScales[4] = {250 * 0.0016, 200 * 0.0016, 300 * 0.0016, 300 * 0.0016};
const double kStart0 = 100 * 0.0016 * kSixtySecondsDuration * 1000;
const double kStart1 = 300 * 0.0016 * kScales[0] * kSixtySecondsDuration * 1000 + kStart0;
const double kStart2 =
    13 * 0.0016 * kScales[1] * kScales[0] * kSixtySecondsDuration * 1000 + kStart1;
const double kStart3 =
    3 * 0.0016 * kScales[2] * kScales[1] * kScales[0] * kSixtySecondsDuration * 1000 + kStart2;
const double kStarts[4] = {kStart0, kStart1, kStart2, kStart3};

TEST(ZoomInTest, EachZoomInSpreadsTheSelectionOverTheColumnsAndPushesTheViewBeforeIt) {
    ASSERT_EQ(static_cast<int64_t>(kStart0 * 1000), 9595648) << "about 9595.648 ms";
    ASSERT_EQ(static_cast<int64_t>(kStart1 * 100), 2111042) << "about 21110.43 ms";
    Zooming z;
    double fraction = 1.0;
    for (int32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE("zoom-in from level " + std::to_string(level));
        const Zoom& zoom = kZooms[level];
        const ViewAndSelection before = Current(z.dlg);
        z.Select(zoom.selStart, zoom.selEnd);
        // The density shown during the drag is the step that the zoom-in gives.
        EXPECT_EQ(z.dlg.m_nDensity, zoom.columnStep);
        z.Play();
        z.Ticks(1);
        z.media.Take();
        z.ZoomIn();

        fraction = (zoom.selEnd - zoom.selStart) * 0.0016 * fraction;
        EXPECT_EQ(z.dlg.m_dViewFraction, fraction);
        EXPECT_EQ(z.dlg.m_nViewStart, zoom.viewStart);
        EXPECT_EQ(z.dlg.m_nColumnStep, zoom.columnStep);
        EXPECT_EQ(z.dlg.m_nViewEnd, 44 + zoom.viewStart + kColumns * zoom.columnStep);
        EXPECT_EQ(z.dlg.m_dLevelScale[level], kScales[level]);
        EXPECT_EQ(z.dlg.m_dLevelStartMs[level], kStarts[level]);
        EXPECT_EQ(z.dlg.m_nZoomLevel, level + 1);
        EXPECT_EQ(z.dlg.m_nZoomCount, level + 1);
        EXPECT_EQ(z.Window().ControlText(IDC_ZOOM_COUNT), std::to_string(level + 1));
        EXPECT_EQ(z.dlg.m_nDensity, zoom.columnStep);

        const ZoomState& pushed = z.dlg.m_zoomStack[level];
        EXPECT_EQ(pushed.nColumnStep, before.columnStep);
        EXPECT_EQ(pushed.nSelStart, zoom.selStart);
        EXPECT_EQ(pushed.nSelEnd, zoom.selEnd);
        EXPECT_EQ(pushed.dViewFraction, before.viewFraction);
        EXPECT_EQ(pushed.nViewStart, before.viewStart);

        // Playback stopped, and neither a selection nor a cursor is left.
        EXPECT_EQ(z.media.TakeCommands(), kStopCommands);
        EXPECT_EQ(z.dlg.m_bPlaying, 0);
        EXPECT_EQ(z.Window().ControlText(IDC_PLAY), "再生");
        EXPECT_EQ(z.dlg.m_dPlayX, -0.1);
        EXPECT_EQ(z.dlg.m_nCursorCol, 0);
        EXPECT_EQ(z.dlg.m_nSelStart, -1);
        EXPECT_TRUE(z.Window().IsControlEnabled(IDC_ZOOM_BACK));
        EXPECT_EQ(z.Column(zoom.selStart), WaveColumn(kWhite)) << "the new view, unselected";
    }
}

TEST(ZoomInTest, PlaybackAtLevelFourUsesAllFourScales) {
    Zooming z;
    for (const Zoom& zoom : kZooms) {
        z.Select(zoom.selStart, zoom.selEnd);
        z.ZoomIn();
    }
    ASSERT_EQ(z.dlg.m_nZoomLevel, 4);
    z.Click(200 + 123);
    z.media.Take();
    z.Play();
    const double startMs = 200 * 0.0016 * kScales[3] * kScales[2] * kScales[1] * kScales[0] *
                               kSixtySecondsDuration * 1000 +
                           kStart3;
    EXPECT_EQ(
        z.media.TakeCommands(),
        (std::vector<std::string>{
            "open " + z.CopyA() + " alias mcitest",
            "seek mcitest to " + std::to_string(static_cast<int32_t>(startMs)), "play mcitest"}));
}

TEST(ZoomInTest, AFifthZoomInDoesNothingEvenWithASelection) {
    Zooming z;
    for (const Zoom& zoom : kZooms) {
        z.Select(zoom.selStart, zoom.selEnd);
        z.ZoomIn();
    }
    z.Select(100, 200);
    const ViewAndSelection before = Current(z.dlg);
    const ZoomState deepest = z.dlg.m_zoomStack[3];
    z.Play();
    z.media.Take();
    z.ZoomIn();
    ExpectSame(Current(z.dlg), before);
    EXPECT_EQ(z.dlg.m_nZoomLevel, 4);
    EXPECT_EQ(z.dlg.m_zoomStack[3].nSelStart, deepest.nSelStart);
    EXPECT_EQ(z.dlg.m_zoomStack[3].nViewStart, deepest.nViewStart);
    EXPECT_TRUE(z.media.Take().empty()) << "playback goes on";
    EXPECT_EQ(z.dlg.m_bPlaying, 1);
    EXPECT_EQ(z.Column(150), WaveColumn(kYellow));
}

TEST(ZoomInTest, WithoutASelectionNothingHappens) {
    Zooming z;
    z.ZoomIn();
    EXPECT_EQ(z.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(z.dlg.m_dViewFraction, 1.0);
    EXPECT_TRUE(z.media.Take().empty());
}

// 100,000 bytes at level 0 (step 160), selection 1 to 10: the new step would be
// trunc(100,000 x 0.0144 x 0.0016) = 2, aligned to 0. 拡大 is grayed, and pressed all the same
// (before the timer's tick grays it) it does nothing: the selection, the view and playback stay.
TEST(ZoomInTest, AZoomInToLessThanAFramePerColumnDoesNothingAndKeepsTheSelection) {
    Zooming z(100000);
    ASSERT_EQ(z.dlg.m_nColumnStep, 160);
    z.Select(1, 10);
    z.Ticks(1);
    EXPECT_TRUE(z.Window().IsControlEnabled(IDC_REPAIR));
    EXPECT_FALSE(z.Window().IsControlEnabled(IDC_ZOOM_IN));
    EXPECT_EQ(z.Window().ControlText(IDC_DENSITY), "0");
    const ViewAndSelection before = Current(z.dlg);
    const ZoomState entryBefore = z.dlg.m_zoomStack[0];
    z.Play();
    z.media.Take();
    const double playX = z.dlg.m_dPlayX;
    z.ZoomIn();

    ExpectSame(Current(z.dlg), before);
    EXPECT_EQ(z.dlg.m_nZoomLevel, 0);
    EXPECT_EQ(z.dlg.m_nZoomCount, 0);
    EXPECT_EQ(z.Window().ControlText(IDC_ZOOM_COUNT), "0");
    EXPECT_EQ(z.dlg.m_zoomStack[0].nSelStart, entryBefore.nSelStart);
    EXPECT_EQ(z.dlg.m_zoomStack[0].nViewStart, entryBefore.nViewStart);
    EXPECT_FALSE(z.Window().IsControlEnabled(IDC_ZOOM_BACK));
    EXPECT_EQ(z.Column(5), WaveColumn(kYellow)) << "the selection is still shown";
    EXPECT_TRUE(z.media.Take().empty()) << "playback goes on";
    EXPECT_EQ(z.dlg.m_bPlaying, 1);
    EXPECT_EQ(z.dlg.m_dPlayX, playX);
}

// At 100,000 bytes a selection of 15 columns would give 100,000 x 0.024 x 0.0016 = 3.84 bytes a
// column, aligned to 0; one of 16 gives 4.096, one frame a column.
TEST(ZoomInTest, OnlyAZoomInToNoFrameAColumnIsRefused) {
    const std::pair<int32_t, int32_t> cases[] = {{15, 0}, {16, 1}};
    for (const auto& [width, level] : cases) {
        Zooming z(100000);
        z.Select(1, 1 + width);
        z.Ticks(1);
        EXPECT_EQ(z.Window().IsControlEnabled(IDC_ZOOM_IN), level == 1) << width;
        z.ZoomIn();
        EXPECT_EQ(z.dlg.m_nZoomLevel, level) << width;
        EXPECT_EQ(z.dlg.m_nColumnStep, level == 0 ? 160 : 4) << width;
        EXPECT_EQ(z.dlg.m_nSelStart, level == 0 ? 1 : -1) << width;
    }
}

// Audio counted up to 2^31 - 1 behind a 3,600,000-byte chunk, in a file of 3.6 MB: zoom-ins on the
// right end make views far past the file's end, near the reach of 32-bit offsets. Open counts no
// audio past the file's end, so the count is set after it and the view scanned.
TEST(ZoomInTest, AViewPastTheEndOfTheFileShowsNoSamplesAndEditsNothing) {
    Bytes file = WaveBytes(PatternBytes(4000), {}, {Chunk{"JUNK", Bytes(3600000)}});
    DialogRig rig;
    rig.Start();
    WriteFileBytes(rig.folder.File("take.wav"), file);
    OpenThroughMenu(rig, rig.folder.File("take.wav"));
    ASSERT_EQ(rig.dlg.m_nDataOffset, 3600052);
    ASSERT_EQ(rig.dlg.m_nDataBytes, 4000);
    rig.dlg.m_nDataBytes = 2147483647 - 3600052;
    rig.dlg.ScanLeftChannel();
    rig.dlg.ScanRightChannel();
    ASSERT_EQ(rig.dlg.m_nColumnStep, 3430212);
    const auto zoomInOnTheRightEnd = [&rig] {
        rig.Window().MovePointer({742, 80});
        rig.Window().LeftButtonDown();
        rig.Window().MovePointer({744, 80});
        rig.Window().LeftButtonUp();
        ASSERT_EQ(rig.dlg.m_nSelStart, 620);
        rig.Window().Command(IDC_ZOOM_IN);
    };

    // 620 x 3,430,212; 2,143,883,595 x 0.0064 x 0.0016 = 21,953.9.
    zoomInOnTheRightEnd();
    EXPECT_EQ(rig.dlg.m_nZoomLevel, 1);
    EXPECT_EQ(rig.dlg.m_nViewStart, 2126731440);
    EXPECT_EQ(rig.dlg.m_nColumnStep, 21952);
    // 2,126,731,440 + 620 x 21,952, then 140 bytes a column.
    zoomInOnTheRightEnd();
    EXPECT_EQ(rig.dlg.m_nZoomLevel, 2);
    EXPECT_EQ(rig.dlg.m_nViewStart, 2140341680);
    EXPECT_EQ(rig.dlg.m_nColumnStep, 140);
    EXPECT_EQ(rig.dlg.m_nViewEnd, 3600052 + 2140341680 + 625 * 140);
    for (int32_t c = 0; c < kColumns; ++c) {
        ASSERT_EQ(rig.dlg.m_envelope[0][c], -74) << c;
        ASSERT_EQ(rig.dlg.m_envelope[1][c], 74) << c;
        ASSERT_EQ(rig.dlg.m_envelope[2][c], -74) << c;
        ASSERT_EQ(rig.dlg.m_envelope[3][c], 74) << c;
    }

    // A silence and a repair of the columns 78 to 81 there reach no byte of the file.
    rig.Window().MovePointer({200, 80});
    rig.Window().LeftButtonDown();
    rig.Window().MovePointer({201, 80});
    rig.Window().LeftButtonUp();
    ASSERT_EQ(rig.dlg.m_nSelStart, 78);
    ASSERT_EQ(rig.dlg.m_nSelEnd, 81);
    rig.Window().Command(IDC_SILENCE);
    rig.Window().Command(IDC_REPAIR);
    EXPECT_EQ(rig.dlg.m_nRepairFrom, 3600052 + 2140341680 + 78 * 140);
    EXPECT_EQ(rig.dlg.m_nRepairTo, 3600052 + 2140341680 + 81 * 140);
    EXPECT_TRUE(rig.windows.MessageBoxes().empty());
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), file);
    EXPECT_EQ(ReadFileBytes(rig.CopyB()), file);
}

TEST(ZoomBackTest, EachZoomBackBringsBackTheViewTheSelectionAndTheDensityOfItsLevel) {
    Zooming z;
    std::vector<ViewAndSelection> pushed;
    for (const Zoom& zoom : kZooms) {
        z.Select(zoom.selStart, zoom.selEnd);
        pushed.push_back(Current(z.dlg));
        z.ZoomIn();
    }
    for (int32_t level = 3; level >= 0; --level) {
        SCOPED_TRACE("zoom back to level " + std::to_string(level));
        // A cursor placed at the deeper level stays where it was.
        z.Click(600 + 123);
        z.media.Take();
        z.ZoomBack();
        ExpectSame(Current(z.dlg), pushed[static_cast<size_t>(level)]);
        EXPECT_EQ(z.dlg.m_nDensity, kZooms[level].columnStep) << "the step of the level left";
        EXPECT_EQ(z.Window().ControlText(IDC_DENSITY), std::to_string(kZooms[level].columnStep));
        EXPECT_EQ(z.dlg.m_nZoomLevel, level);
        EXPECT_EQ(z.Window().ControlText(IDC_ZOOM_COUNT), std::to_string(level));
        EXPECT_EQ(z.dlg.m_nCursorCol, 600);
        EXPECT_TRUE(z.media.Take().empty());
        // Scales and start times stay for a zoom-in that follows.
        EXPECT_EQ(z.dlg.m_dLevelScale[level], kScales[level]);
        EXPECT_EQ(z.dlg.m_dLevelStartMs[level], kStarts[level]);
        // The rescanned view with the selection drawn over it.
        const Zoom& zoom = kZooms[level];
        EXPECT_EQ(z.Column(zoom.selStart - 1), WaveColumn(kWhite));
        EXPECT_EQ(z.Column(zoom.selStart), WaveColumn(kYellow));
        EXPECT_EQ(z.Column(zoom.selEnd - 1), WaveColumn(kYellow));
        EXPECT_EQ(z.Column(zoom.selEnd), WaveColumn(kWhite));
        EXPECT_EQ(z.Column(600), WaveColumn(kWhite)) << "the cursor line is gone";
    }
    // At level 0 nothing happens.
    const ViewAndSelection widest = Current(z.dlg);
    z.ZoomBack();
    ExpectSame(Current(z.dlg), widest);
    EXPECT_EQ(z.dlg.m_nZoomLevel, 0);
}

TEST(ZoomBackTest, PlaybackRunningDuringAZoomBackGoesOnAtItsSpeed) {
    Zooming z;
    z.Select(100, 350);
    z.ZoomIn();
    z.media.Take();
    z.Play();
    EXPECT_EQ(z.media.TakeCommands()[1],
              "seek mcitest to " + std::to_string(static_cast<int32_t>(kStart0)))
        << "from the first column of the view";
    z.Ticks(2);
    const double playX = z.dlg.m_dPlayX;
    z.ZoomBack();
    EXPECT_TRUE(z.media.Take().empty());
    EXPECT_EQ(z.dlg.m_bPlaying, 1);
    EXPECT_EQ(z.Window().ControlText(IDC_PLAY), "停止");
    EXPECT_EQ(z.dlg.m_dPlayX, playX);
    const double columnsPerByte = 625 / (kSixtySecondsBytes * (250 * 0.0016));
    EXPECT_EQ(z.dlg.m_dColumnsPerByte, columnsPerByte);
    z.Ticks(1);
    EXPECT_EQ(z.dlg.m_dPlayX, 100 * columnsPerByte * 177 + playX);
    EXPECT_EQ(z.dlg.m_bPlaying, 1);
}

// The hidden page buttons move the page by one or ten pages of 4096 bytes, within limits that
// the data byte count sets; every press closes the media device.
TEST(PageNavigationTest, PagesMoveWithinTheLimitsOfTheDataAndOnlyThePageDisplaysChange) {
    struct Case {
        const char* name;
        int32_t dataBytes;
        std::vector<int32_t> presses;
        int32_t page;
    };
    const int32_t back10 = IDC_PAGE_BACK10;
    const int32_t back = IDC_PAGE_BACK;
    const int32_t forward = IDC_PAGE_FORWARD;
    const int32_t forward10 = IDC_PAGE_FORWARD10;
    // ">" needs page < n1 - 1 with n1 the least n1 x 4096 >= bytes - 4096; ">>" page < n2 - 10
    // with n2 the least n2 x 4096 >= bytes.
    const auto presses = [](size_t count, int32_t id, std::vector<int32_t> then = {}) {
        std::vector<int32_t> ids(count, id);
        ids.insert(ids.end(), then.begin(), then.end());
        return ids;
    };
    const Case cases[] = {
        {"40,964 bytes: n1 = 10, \">\" stops at 9", 40964, presses(10, forward), 9},
        {"40,960 bytes: n1 = 9, \">\" stops at 8", 40960, presses(9, forward), 8},
        {"less than a page: n1 = 0", 3000, presses(1, forward), 0},
        {"40,964 bytes: n2 = 11, \">>\" once", 40964, presses(2, forward10), 10},
        {"40,960 bytes: n2 = 10, \">>\" never", 40960, presses(1, forward10), 0},
        {"\">>\" needs page < n2 - 10", 40964, presses(1, forward, {forward10}), 1},
        {"\"<<\" from 10", 40964, presses(1, forward10, {back10}), 0},
        {"\"<<\" needs ten pages", 40964, presses(9, forward, {back10}), 9},
        {"\"<\" from 2", 40964, presses(2, forward, {back}), 1},
        {"\"<\" at 0", 40964, presses(1, back), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zooming z(c.dataBytes);
        z.Select(100, 200);
        z.Play();
        z.media.Take();
        const ViewAndSelection before = Current(z.dlg);
        const double playX = z.dlg.m_dPlayX;
        const std::string column = z.Column(150);
        std::vector<std::string> expected;
        for (int32_t id : c.presses) {
            z.Window().Command(id);
            expected.insert(expected.end(), kStopCommands.begin(), kStopCommands.end());
        }
        EXPECT_EQ(z.dlg.m_nPage, c.page);
        EXPECT_EQ(z.dlg.m_nPageShown, c.page);
        EXPECT_EQ(z.dlg.m_nPageOffsetShown, c.page * 4096);
        EXPECT_EQ(z.Window().ControlText(IDC_PAGE), std::to_string(c.page));
        EXPECT_EQ(z.Window().ControlText(IDC_PAGE_OFFSET), std::to_string(c.page * 4096));
        EXPECT_EQ(z.media.TakeCommands(), expected);
        // The playback state, the view and the panels stay.
        EXPECT_EQ(z.dlg.m_bPlaying, 1);
        EXPECT_EQ(z.dlg.m_dPlayX, playX);
        ExpectSame(Current(z.dlg), before);
        EXPECT_EQ(z.Column(150), column);
    }
}

}  // namespace
