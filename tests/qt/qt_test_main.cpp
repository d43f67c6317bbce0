// The Qt tests run in one QApplication that speaks Japanese as the program's does, on the
// offscreen platform unless told otherwise, with a configuration folder of their own.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qt_application.h"
#include "support/temp_folder.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Qt's file dialog keeps its column widths, history and places in the user's configuration:
    // the tests keep theirs in a folder of their own, so that none of the user's reaches them and
    // none of theirs stays behind.
    const TempFolder configuration;
    setenv("XDG_CONFIG_HOME", configuration.Path().c_str(), 1);
    QApplication application(argc, argv);
    platform::UseJapaneseInterface();
    return RUN_ALL_TESTS();
}
