// The Qt tests run in one QApplication that speaks Japanese as the program's does, on the
// offscreen platform unless told otherwise.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    platform::UseJapaneseInterface();
    return RUN_ALL_TESTS();
}
