// The surface of dialog 102 on Qt: what is drawn on it shows at the same client pixel, and the
// paint message comes for the window system's exposes only.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "qt_dialog_rig.h"

namespace {

TEST(QtMainDialogPainting, SurfacePixelsShowAtTheSameClientPixels) {
    QtDialogRig rig;
    platform::Surface& surface = rig.Window().ClientSurface();
    surface.Fill(platform::Rect{123, 8, 748, 158}, platform::Rgb{255, 255, 255});
    surface.Fill(platform::Rect{300, 40, 301, 120}, platform::Rgb{255, 0, 0});

    const QImage shown = rig.Window().ClientWidget().grab().toImage();
    ASSERT_EQ(shown.size(), QSize(789, 353));
    EXPECT_EQ(shown.pixelColor(300, 40), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(300, 119), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(301, 40), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(300, 120), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(747, 157), QColor(255, 255, 255));
    // The panel's anchor control lets the panel show through.
    EXPECT_EQ(shown.pixelColor(130, 15), QColor(255, 255, 255));
    // Outside the painted areas the dialog face shows.
    const QColor face(platform::kDialogFace.r, platform::kDialogFace.g, platform::kDialogFace.b);
    EXPECT_EQ(shown.pixelColor(748, 100), face);
    EXPECT_EQ(shown.pixelColor(200, 158), face);
}

TEST(QtMainDialogPainting, PaintMessageComesForExposesNotForOurOwnDrawing) {
    QtDialogRig rig;
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dlg.paints, 1);

    rig.Window().ClientSurface().Fill(platform::Rect{0, 0, 789, 353}, platform::Rgb{0, 0, 255});
    rig.Window().ClientWidget().update();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dlg.paints, 1);

    rig.Dialog().hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dlg.paints, 1);
    rig.Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.Dialog()));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dlg.paints, 2);
}

TEST(QtMainDialogPainting, TimerKeepsTickingWhileAMessageBoxIsOpen) {
    QtDialogRig rig;
    rig.Window().StartTimer(1, 10);
    // Once the box is up and the timer has ticked twice inside its loop, answer the box; a
    // guard answers it anyway so that a timer that stops cannot hang the test.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && rig.dlg.ticks >= 2) {
            box->accept();
        }
    });
    rig.dlg.ticks = 0;
    watcher.start(5);
    QTimer::singleShot(10000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->reject();
        }
    });
    EXPECT_EQ(rig.Window().MessageBox("テスト", "Tavrin", platform::kMbOk), platform::kIdOk);
    EXPECT_GE(rig.dlg.ticks, 2);
}

}  // namespace
