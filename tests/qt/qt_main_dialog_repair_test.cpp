// The road of a repair in the real window: a click in a recording, with or without a comment chunk
// before the audio, is zoomed in on and selected with real drags, "修復" is pressed with the mouse
// after the timer has enabled it, and File > 名前を付けて保存 writes the file that the view
// arithmetic and the crossfade predict: the yellow columns' bytes crossfaded, all else as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt_main_dialog_rig.h"
#include "support/crossfade_oracle.h"
#include "support/metadata_chunks.h"
#include "support/wave_file.h"

namespace {

// Three seconds of two smooth tones, with a three-sample click in both channels at kClickFrame.
constexpr int32_t kFrames = 3 * 44100;
constexpr int32_t kDataBytes = 4 * kFrames;
constexpr int32_t kClickFrame = 70001;
constexpr int16_t kLeftClick[] = {32000, -31000, 30000};
constexpr int16_t kRightClick[] = {-30000, 29000, -27000};
constexpr int32_t kLeftPeak = 5000;
constexpr int32_t kRightPeak = 4000;

// A row of the upper panel, in client pixels, where the drags are made.
constexpr int kPanelY = 60;
// A corner of the client area with no control, away from the panels.
const QPoint kCorner(785, 348);
// The client rows of the two panels' top rows, and the client x of column 0.
constexpr int kUpperTop = 8;
constexpr int kLowerTop = 165;
constexpr int kColumnZeroX = 123;

Bytes Recording(const std::vector<Chunk>& before) {
    const double pi = std::acos(-1.0);
    std::vector<int16_t> left(kFrames);
    std::vector<int16_t> right(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
        left[i] = static_cast<int16_t>(std::lround(kLeftPeak * std::sin(2 * pi * 440 * i / 44100)));
        right[i] = static_cast<int16_t>(
            std::lround(kRightPeak * std::sin(2 * pi * 300 * i / 44100 + 1.0)));
    }
    for (int32_t k = 0; k < 3; ++k) {
        left[kClickFrame + k] = kLeftClick[k];
        right[kClickFrame + k] = kRightClick[k];
    }
    return WaveBytes(StereoFrames(left, right), {}, before);
}

// Conversion to int truncating toward zero, and a byte count moved toward zero to whole frames.
int32_t T(double v) {
    return static_cast<int32_t>(std::trunc(v));
}
int32_t To4(int32_t n) {
    return n - n % 4;
}

// The view window: data offset of column 0, the share of the data shown and bytes per column.
struct View {
    int32_t start;
    double fraction;
    int32_t step;
};

View Widest() {
    return {0, 1.0, To4(T(kDataBytes * 1.0 * 0.0016))};
}

// The view after a zoom-in on the columns [selStart, selEnd) of view: it starts at the first byte
// of the selection's first column.
View ZoomedIn(const View& view, int32_t selStart, int32_t selEnd) {
    const double fraction = (selEnd - selStart) * 0.0016 * view.fraction;
    return {view.start + selStart * view.step, fraction, To4(T(kDataBytes * fraction * 0.0016))};
}

// The column of the scan that shows the frame at data offset d.
int32_t ShownColumn(const View& view, int32_t d) {
    return (d - view.start) / view.step;
}

// The file offset of the first byte that the scan shows in column c, behind dataOffset bytes of
// header and chunks.
int32_t ColumnOffset(const View& view, int32_t dataOffset, int32_t c) {
    return dataOffset + view.start + c * view.step;
}

struct RepairRig : QtMainDialogRig {
    const Bytes original;

    explicit RepairRig(const std::vector<Chunk>& before) : original(Recording(before)) {
        const std::string path = folder.File("take.wav");
        WriteFileBytes(path, original);
        OpenThroughMenu(path);
        // Qt drops a move to where the pointer already is, so the first drag starts elsewhere.
        Move(kCorner.x(), kCorner.y());
    }
    void Move(int x, int y = kPanelY) { QTest::mouseMove(Native(), InWindow(x, y)); }
    void Drag(int from, int to) {
        Move(from);
        QTest::mousePress(Native(), Qt::LeftButton, Qt::NoModifier, InWindow(from, kPanelY));
        Move(to);
        QTest::mouseRelease(Native(), Qt::LeftButton, Qt::NoModifier, InWindow(to, kPanelY));
    }
    void Click(int32_t id) { QTest::mouseClick(&Window().ControlWidget(id), Qt::LeftButton); }
    // Lets the 100 ms timer tick until the control is enabled or disabled, within a generous
    // bound.
    bool SetByTimer(int32_t id, bool enabled) {
        return QTest::qWaitFor([&] { return Window().IsControlEnabled(id) == enabled; }, 5000);
    }
    // Blue pixels of a panel more than 20 rows from its midline: only the click reaches there.
    int FarFromMidline(int panelTop) const {
        const QImage shown = Window().ClientWidget().grab().toImage();
        int count = 0;
        for (int c = 0; c < 625; ++c) {
            for (int y = 0; y < 150; ++y) {
                if (std::abs(y - 75) > 20 &&
                    shown.pixelColor(kColumnZeroX + c, panelTop + y) == QColor(Qt::blue)) {
                    ++count;
                }
            }
        }
        return count;
    }
};

TEST(QtMainDialogRepair, AClickZoomedSelectedRepairedAndSavedIsTheCrossfadeOfTheYellowColumns) {
    struct Case {
        const char* name;
        std::vector<Chunk> before;
        int32_t dataOffset;
        int32_t radio;
        std::vector<int> channels;
        // The drags of the zoom-ins, in columns either side of the click's column.
        std::vector<int32_t> radii;
    };
    const Case cases[] = {
        {"both channels", {}, 44, IDC_CHANNEL_BOTH, {0, 1}, {20, 25}},
        {"left only", {}, 44, IDC_CHANNEL_LEFT, {0}, {20, 25}},
        // A converter's 2 KB comment before the audio, zoomed in on three times.
        {"both channels behind a comment",
         {CommentChunk(2048)},
         2100,
         IDC_CHANNEL_BOTH,
         {0, 1},
         {100, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepairRig rig(c.before);
        ASSERT_EQ(rig.dlg.m_bFileLoaded, 1);
        ASSERT_EQ(rig.dlg.m_nDataOffset, c.dataOffset);
        rig.Click(c.radio);
        ASSERT_TRUE(rig.Window().IsRadioChecked(c.radio));

        // Each zoom-in on a drag from r columns left of the click's column to r right of it; a
        // drag from a to x selects min - 122 up to max - 120.
        const int32_t clickData = 4 * kClickFrame;
        View view = Widest();
        for (int32_t r : c.radii) {
            const int32_t column = ShownColumn(view, clickData);
            rig.Drag(kColumnZeroX + column - r, kColumnZeroX + column + r);
            const int32_t selStart = column - r + 1;
            const int32_t selEnd = column + r + 3;
            ASSERT_EQ(rig.dlg.m_nSelStart, selStart);
            ASSERT_EQ(rig.dlg.m_nSelEnd, selEnd);
            ASSERT_TRUE(rig.SetByTimer(IDC_ZOOM_IN, true));
            rig.Click(IDC_ZOOM_IN);
            // A zoom-in leaves no selection, so the next tick grays "修復" and "拡大".
            ASSERT_TRUE(rig.SetByTimer(IDC_REPAIR, false));
            ASSERT_FALSE(rig.Window().IsControlEnabled(IDC_ZOOM_IN));
            view = ZoomedIn(view, selStart, selEnd);
            ASSERT_EQ(rig.dlg.m_nViewStart, view.start);
            ASSERT_EQ(rig.dlg.m_nColumnStep, view.step);
        }
        ASSERT_EQ(rig.dlg.m_nZoomLevel, static_cast<int32_t>(c.radii.size()));
        // One frame a column: the click's three samples stand in three columns.
        ASSERT_EQ(view.step, 4);

        // The click selected with 12 columns to spare on either side; the timer enables "修復".
        const int32_t first = ShownColumn(view, clickData);
        const int32_t last = first + 2;
        rig.Drag(kColumnZeroX + last + 12, kColumnZeroX + first - 12);
        const int32_t selStart = first - 12 + 1;
        const int32_t selEnd = last + 12 + 3;
        ASSERT_EQ(rig.dlg.m_nSelStart, selStart);
        ASSERT_EQ(rig.dlg.m_nSelEnd, selEnd);
        ASSERT_GT(rig.FarFromMidline(kUpperTop), 0);
        ASSERT_GT(rig.FarFromMidline(kLowerTop), 0);
        ASSERT_TRUE(rig.SetByTimer(IDC_REPAIR, true));
        rig.Click(IDC_REPAIR);

        // The panels are drawn again from the repaired audio: the click is gone where repaired.
        EXPECT_EQ(rig.FarFromMidline(kUpperTop), 0);
        if (c.channels.size() == 2) {
            EXPECT_EQ(rig.FarFromMidline(kLowerTop), 0);
        } else {
            EXPECT_GT(rig.FarFromMidline(kLowerTop), 0);
        }

        // File > 名前を付けて保存, chosen with the mouse, answered in the real save dialog.
        const std::string saved = rig.folder.File("repaired.wav");
        QMenuBar* bar = rig.Window().MenuBar();
        ASSERT_NE(bar, nullptr);
        QAction* file = bar->actions().value(0);
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->menu(), nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        const QList<QAction*> items = menu->actions();
        const auto saveAs = std::find_if(items.begin(), items.end(), [](const QAction* item) {
            return item->text() == QStringLiteral("名前を付けて保存(&A)");
        });
        ASSERT_NE(saveAs, items.end());
        const QString chosen = QString::fromStdString(saved);
        QTimer::singleShot(0, [chosen] { AnswerFileDialog(chosen); });
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(*saveAs).center());
        ASSERT_TRUE(rig.Window().IsMenuItemEnabled(ID_FILE_SAVE));

        // The bytes of the yellow columns; the click lies inside, and the thirds on either side
        // are free of it.
        const int32_t from = ColumnOffset(view, c.dataOffset, selStart);
        const int32_t to = ColumnOffset(view, c.dataOffset, selEnd);
        const int32_t length = to - from;
        ASSERT_LE(from, c.dataOffset + clickData);
        ASSERT_GE(to, c.dataOffset + clickData + 12);
        ASSERT_LE(3 * length, 16384);

        const Bytes bytes = ReadFileBytes(saved);
        ASSERT_EQ(bytes.size(), rig.original.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + from, rig.original.begin()));
        EXPECT_TRUE(std::equal(bytes.begin() + to, bytes.end(), rig.original.begin() + to));
        const Bytes expected = Crossfaded(rig.original, from, to, c.channels);
        EXPECT_EQ(Bytes(bytes.begin() + from, bytes.begin() + to),
                  Bytes(expected.begin() + from, expected.begin() + to));
        for (int channel : c.channels) {
            const int32_t peak = channel == 0 ? kLeftPeak : kRightPeak;
            for (int32_t at = from + 2 * channel; at < to; at += 4) {
                EXPECT_LE(std::abs(SampleAt(bytes, at)), peak) << at;
            }
        }
    }
}

}  // namespace
