// The command line's file on the real window: opened only once the window shows, when the command
// that the initialisation posted comes through Qt's event loop, and zoomed onto the time with the
// frames around it, or a click's own frames, selected in yellow and its channel checked.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "app/start_arguments.h"
#include "app/wave_repair_dlg.h"
#include "platform/headless/headless_system_services.h"
#include "platform/mci_device.h"
#include "platform/null_sink.h"
#include "platform/qt/qt_window_system.h"
#include "qt_dialog_rig.h"
#include "res/resource_ids.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

// The client rows of the two panels' top rows, and the client x of column 0.
constexpr int kUpperTop = 8;
constexpr int kLowerTop = 165;
constexpr int kColumnZeroX = 123;

// Three seconds of a tone with a click of 8 frames at the data offset kClick.
constexpr int32_t kFrames = 3 * 44100;
constexpr int32_t kClick = 4 * 70001;

Bytes Recording() {
    std::vector<int16_t> tone(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
        tone[i] = static_cast<int16_t>(std::lround(4000 * std::sin(i * 2 * M_PI / 100)));
    }
    for (int32_t k = 0; k < 8; ++k) {
        tone[kClick / 4 + k] = static_cast<int16_t>(k % 2 == 0 ? 30000 : -30000);
    }
    return WaveBytes(StereoFrames(tone, tone));
}

TEST(QtOpenAtStart, TheFileIsOpenedOnceTheWindowShowsAndZoomedOntoTheTimeInYellow) {
    const TempFolder folder;
    const std::string file = folder.File("take.wav");
    WriteFileBytes(file, Recording());
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::HeadlessSystemServices system{folder.Path()};
    platform::MciDevice device{platform::NullSink::Factory()};
    CWaveRepairDlg dlg{windows, system, device};
    dlg.OpenAtStart(StartRequest{file, kClick / 176480.0});
    dlg.Create();
    // Posted, not yet delivered: the initialisation has left the window as it was.
    EXPECT_EQ(dlg.m_bFileLoaded, 0);

    auto& window = static_cast<platform::QtWindow&>(dlg.GetWindow());
    window.Dialog().move(0, 0);
    window.Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Dialog()));
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg.m_nSelStart >= 0; }, 10000));
    EXPECT_EQ(window.Dialog().windowTitle().toStdString(), file + " - Tavrin");
    EXPECT_GT(dlg.m_nZoomLevel, 0);
    EXPECT_LE(dlg.m_nColumnStep, 16);
    const int32_t column = (kClick - dlg.m_nViewStart) / dlg.m_nColumnStep;
    EXPECT_GE(column, dlg.m_nSelStart);
    EXPECT_LT(column, dlg.m_nSelEnd);

    // What the window shows: the top rows of both panels yellow over the selection, white
    // beside it.
    QTest::qWait(300);
    const QImage shown = window.ClientWidget().grab().toImage();
    for (const int top : {kUpperTop, kLowerTop}) {
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelStart, top), QColor(Qt::yellow));
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelEnd - 1, top), QColor(Qt::yellow));
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelEnd, top), QColor(Qt::white));
    }
}

TEST(QtOpenAtStart, AClicksFramesAreSelectedInYellowAndItsChannelChecked) {
    const TempFolder folder;
    const std::string file = folder.File("take.wav");
    WriteFileBytes(file, Recording());
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::HeadlessSystemServices system{folder.Path()};
    platform::MciDevice device{platform::NullSink::Factory()};
    CWaveRepairDlg dlg{windows, system, device};
    dlg.OpenAtStart(StartRequest{file, (kClick + 2) / 176480.0, 8, StartChannel::Right});
    dlg.Create();

    auto& window = static_cast<platform::QtWindow&>(dlg.GetWindow());
    window.Dialog().move(0, 0);
    window.Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Dialog()));
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg.m_nSelStart >= 0; }, 10000));
    ASSERT_EQ(dlg.m_nColumnStep, 4);
    EXPECT_EQ(dlg.m_nViewStart + 4 * dlg.m_nSelStart, kClick);
    EXPECT_EQ(dlg.m_nSelEnd - dlg.m_nSelStart, 8);
    EXPECT_TRUE(window.IsRadioChecked(IDC_CHANNEL_RIGHT));
    EXPECT_FALSE(window.IsRadioChecked(IDC_CHANNEL_BOTH));
    EXPECT_FALSE(window.IsRadioChecked(IDC_CHANNEL_LEFT));

    QTest::qWait(300);
    const QImage shown = window.ClientWidget().grab().toImage();
    for (const int top : {kUpperTop, kLowerTop}) {
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelStart - 1, top), QColor(Qt::white));
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelStart, top), QColor(Qt::yellow));
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelEnd - 1, top), QColor(Qt::yellow));
        EXPECT_EQ(shown.pixelColor(kColumnZeroX + dlg.m_nSelEnd, top), QColor(Qt::white));
    }
}

}  // namespace
