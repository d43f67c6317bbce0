// With or without a window manager, the keyboard focus comes back to the main dialog's control
// when a menu, the version dialog, the file dialog or a message box closes: the X server gives
// it to the dialog's window again, Qt to the control, and a real Enter reaches the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "qt_main_dialog_rig.h"
#include "support/child_process.h"
#include "x_session.h"

namespace {

// A generous bound for windows to appear, take the focus and go.
constexpr int kSettleMs = 10000;
constexpr int kPollMs = 20;

// Real input through the X server, as the user's keyboard and mouse give it.
void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Finished run = RunToEnd(Command{argv}.ErrorsTo(Stream::Output));
    ASSERT_EQ(run.status, 0) << run.out;
}

void ClickAt(QPoint global) {
    Xdotool({"mousemove", std::to_string(global.x()), std::to_string(global.y()), "click", "1"});
}

// The window that has the keyboard focus, as Qt learnt it from the X server.
bool Focused(const QWidget* window) {
    return window && window->windowHandle() &&
           QGuiApplication::focusWindow() == window->windowHandle();
}

// Polls from timers, which nested modal loops run too, until ready() holds, then runs act once.
// When it never holds, whatever menu or modal is open is closed, so that the test goes on.
void WhenReady(std::function<bool()> ready, std::function<void()> act,
               int pollsLeft = kSettleMs / kPollMs) {
    if (ready()) {
        act();
    } else if (pollsLeft > 0) {
        QTimer::singleShot(kPollMs,
                           [ready, act, pollsLeft] { WhenReady(ready, act, pollsLeft - 1); });
    } else {
        ADD_FAILURE() << "the menu or modal never came up with the focus";
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
        }
    }
}

// The modal window of kind T when it has the focus.
template <typename T>
bool ModalHasFocus() {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    return modal && Focused(modal);
}

bool MenuShown() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

struct FocusRig : QtMainDialogRig {
    bool closed = false;  // the case has sent what closes its menu or modal

    // The global centre of the menu bar's entry at index.
    QPoint MenuEntry(int index) const {
        QMenuBar* bar = Window().MenuBar();
        return bar->mapToGlobal(bar->actionGeometry(bar->actions().value(index)).center());
    }
    // A corner of the client area with no control, away from the panels.
    QPoint Corner() const { return Window().ClientWidget().mapToGlobal(QPoint(785, 348)); }
};

TEST(DesktopFocus, ComesBackToTheFocusedControlWhenAMenuOrAModalCloses) {
    if (!Session().Ready()) {
        GTEST_SKIP() << Session().Why();
    }
    struct Case {
        const char* what;
        std::function<void(FocusRig&)> openAndClose;
    };
    const Case cases[] = {
        {"the File menu opened with the mouse and left with a click beside it",
         [](FocusRig& rig) {
             ClickAt(rig.MenuEntry(0));
             WhenReady(MenuShown, [&rig] {
                 ClickAt(rig.Corner());
                 rig.closed = true;
             });
         }},
        {"the File menu opened with Alt+F and left with Escape twice",
         [](FocusRig& rig) {
             Xdotool({"key", "alt+f"});
             WhenReady(MenuShown, [&rig] {
                 Xdotool({"key", "Escape"});
                 WhenReady([] { return !MenuShown(); },
                           [&rig] {
                               Xdotool({"key", "Escape"});
                               rig.closed = true;
                           });
             });
         }},
        {"the version dialog chosen from the Help menu and closed with Enter",
         [](FocusRig& rig) {
             Xdotool({"key", "alt+h"});
             WhenReady(MenuShown, [&rig] {
                 Xdotool({"key", "a"});
                 WhenReady(ModalHasFocus<QDialog>, [&rig] {
                     Xdotool({"key", "Return"});
                     rig.closed = true;
                 });
             });
         }},
        {"the file dialog chosen from the File menu and cancelled with Escape",
         [](FocusRig& rig) {
             Xdotool({"key", "alt+f"});
             WhenReady(MenuShown, [&rig] {
                 Xdotool({"key", "o"});
                 WhenReady(ModalHasFocus<QFileDialog>, [&rig] {
                     Xdotool({"key", "Escape"});
                     rig.closed = true;
                 });
             });
         }},
        {"the message box refusing a file, answered with Enter",
         [](FocusRig& rig) {
             const std::string notWave = rig.folder.File("notes.wav");
             std::ofstream(notWave) << "not a recording\n";
             // Open runs the file dialog and then the box before it returns.
             WhenReady(ModalHasFocus<QMessageBox>, [&rig] {
                 Xdotool({"key", "Return"});
                 rig.closed = true;
             });
             rig.OpenThroughMenu(notWave);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusRig rig;
        QWidget& control = rig.Window().ControlWidget(IDC_PLAY_TIME);
        rig.Window().SetFocus(IDC_PLAY_TIME);
        // The window manager may pass over an activation asked for while it still maps the
        // window, so the setup asks again until the dialog has the focus.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!Focused(&rig.Dialog())) {
                    rig.Dialog().activateWindow();
                }
                return Focused(&rig.Dialog());
            },
            kSettleMs));
        ASSERT_EQ(QApplication::focusWidget(), &control);

        QTimer::singleShot(0, [&] { c.openAndClose(rig); });
        const bool back = QTest::qWaitFor(
            [&] {
                return rig.closed && !QApplication::activeModalWidget() &&
                       !QApplication::activePopupWidget() && Focused(&rig.Dialog()) &&
                       QApplication::focusWidget() == &control;
            },
            kSettleMs);
        EXPECT_TRUE(rig.closed);
        EXPECT_TRUE(back) << "focus window "
                          << (QGuiApplication::focusWindow()
                                  ? QGuiApplication::focusWindow()->title().toStdString()
                                  : std::string("none"))
                          << ", focus widget "
                          << (QApplication::focusWidget()
                                  ? QApplication::focusWidget()->metaObject()->className()
                                  : "none");
        if (!back) {
            continue;
        }
        // Enter in an edit is the OK command: the dialog ends.
        Xdotool({"key", "Return"});
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return rig.dlg.EndedWith() == platform::kIdOk; }, kSettleMs));
    }
}

}  // namespace
