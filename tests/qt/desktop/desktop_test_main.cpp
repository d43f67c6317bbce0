// The desktop tests run in one QApplication on the xcb platform, on a virtual X server of their
// own with the window manager that TAVRIN_TEST_WM names, or none; without the packages they need,
// every test is skipped and says which are missing.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qt_application.h"
#include "support/temp_folder.h"
#include "x_session.h"

namespace {

const XSession* session = nullptr;

}  // namespace

const XSession& Session() {
    return *session;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // Qt's file dialog keeps its state in the user's configuration; the tests keep theirs apart.
    const TempFolder configuration;
    setenv("XDG_CONFIG_HOME", configuration.Path().c_str(), 1);
    const char* manager = std::getenv("TAVRIN_TEST_WM");
    const XSession x(manager ? manager : "");
    session = &x;
    if (x.Ready()) {
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    platform::UseJapaneseInterface();
    return RUN_ALL_TESTS();
}
