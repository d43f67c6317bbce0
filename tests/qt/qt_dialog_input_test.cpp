// What the user does to dialog 102 on Qt reaches the dialog: clicks on the real widgets, the
// radio group, Enter and Escape through the dialog base, the close box, the menu, the mouse.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "qt_dialog_rig.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace {

// The recorded commands are compared as a whole vector, so a missing, a doubled and a stray
// command each fail the check.
TEST(QtMainDialogInput, ClickOnThePushButtonDeliversItsCommand) {
    QtDialogRig rig;
    QTest::mouseClick(&rig.Control(IDC_PLAY), Qt::LeftButton);
    EXPECT_EQ(rig.dlg.commands, std::vector<int32_t>{IDC_PLAY});

    // A disabled button delivers nothing.
    rig.Window().EnableControl(IDC_ZOOM_IN, false);
    QTest::mouseClick(&rig.Control(IDC_ZOOM_IN), Qt::LeftButton);
    // The list was not cleared after the first click, so the same single entry means that the
    // click on the disabled button added nothing.
    EXPECT_EQ(rig.dlg.commands, std::vector<int32_t>{IDC_PLAY});
    EXPECT_FALSE(rig.Window().IsControlEnabled(IDC_ZOOM_IN));
}

TEST(QtMainDialogInput, ClickOnARadioButtonChecksItAndClearsTheRestOfItsGroup) {
    QtDialogRig rig;
    rig.Window().SetRadioChecked(IDC_CHANNEL_BOTH, true);
    // The first click moves the check from Both to Left. The second lands on a button that is
    // already checked: it has to stay checked and still deliver its command, hence two equal
    // entries below. SetRadioChecked delivers no command of its own, or the list would be longer.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(&rig.Control(IDC_CHANNEL_LEFT), Qt::LeftButton);
        EXPECT_TRUE(rig.Window().IsRadioChecked(IDC_CHANNEL_LEFT));
        EXPECT_FALSE(rig.Window().IsRadioChecked(IDC_CHANNEL_BOTH));
        EXPECT_FALSE(rig.Window().IsRadioChecked(IDC_CHANNEL_RIGHT));
    }
    EXPECT_EQ(rig.dlg.commands, (std::vector<int32_t>{IDC_CHANNEL_LEFT, IDC_CHANNEL_LEFT}));

    // The program itself may leave the whole group unchecked.
    rig.Window().SetRadioChecked(IDC_CHANNEL_LEFT, false);
    // Taking the check from Left must not hand it to a neighbour. Qt by itself refuses to uncheck
    // the checked button of an exclusive group, so a group left wholly to Qt's exclusiveness would
    // still show Left checked here.
    for (int32_t id : {IDC_CHANNEL_BOTH, IDC_CHANNEL_LEFT, IDC_CHANNEL_RIGHT}) {
        EXPECT_FALSE(rig.Window().IsRadioChecked(id));
    }
}

TEST(QtMainDialogInput, EnterAndEscapeGoThroughTheDialogBase) {
    struct Case {
        int32_t focus;
        Qt::Key key;
        std::vector<int32_t> commands;
        int32_t endedWith;  // 0: still running
    };
    const Case cases[] = {
        {IDC_PLAY, Qt::Key_Return, {IDC_PLAY}, 0},             // the focused push button's command
        {IDC_REWIND, Qt::Key_Enter, {IDC_REWIND}, 0},          // the keypad's Enter alike
        {IDC_PLAY_TIME, Qt::Key_Return, {}, platform::kIdOk},  // an edit: OK
        {IDC_CHANNEL_BOTH, Qt::Key_Return, {}, platform::kIdOk},  // a radio button: OK
        {IDC_PLAY, Qt::Key_Escape, {}, platform::kIdCancel},
    };
    // Three of the five cases end the dialog, so each case gets a rig of its own and starts with a
    // running dialog and an empty command list.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.focus) + " key " + std::to_string(c.key));
        QtDialogRig rig;
        rig.Window().SetFocus(c.focus);
        ASSERT_EQ(rig.Window().FocusedControl(), c.focus);
        QTest::keyClick(&rig.Control(c.focus), c.key);
        EXPECT_EQ(rig.dlg.commands, c.commands);
        EXPECT_EQ(rig.dlg.EndedWith(), c.endedWith);
        // The dialog is visible exactly while it has not ended. For IDC_PLAY with Return,
        // endedWith is 0 and the window must still show; for IDC_PLAY_TIME it is kIdOk and the
        // window must be gone.
        EXPECT_EQ(rig.Dialog().isVisible(), c.endedWith == 0);
    }
}

TEST(QtMainDialogInput, CloseBoxBecomesTheCloseMessageAndTheEndingCloses) {
    QtDialogRig rig;
    // The close goes to the native window, not to the widget's own close(), so it takes the path a
    // close box takes. The result is true when the window did close.
    EXPECT_TRUE(rig.Dialog().windowHandle()->close());
    EXPECT_EQ(rig.dlg.closes, 1);
    // The close handler passed it on: Cancel ended the dialog, and the window went.
    EXPECT_EQ(rig.dlg.EndedWith(), platform::kIdCancel);
    EXPECT_FALSE(rig.Dialog().isVisible());
}

TEST(QtMainDialogInput, MenuItemsDeliverTheirCommandsWhileEnabled) {
    QtDialogRig rig;
    const QMenuBar* bar = rig.Window().MenuBar();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> entries = bar->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("ファイル(&F)"));
    ASSERT_NE(entries[0]->menu(), nullptr);
    EXPECT_EQ(entries[0]->menu()->actions().size(), 4);
    // Undo sits on the bar itself.
    EXPECT_EQ(entries[1]->text(), QStringLiteral("やりなおし(&U)"));
    EXPECT_EQ(entries[1]->menu(), nullptr);
    EXPECT_EQ(entries[2]->text(), QStringLiteral("ヘルプ(&H)"));

    // Undo has no popup to be collected from, so it is put in first. The popups then add File's
    // four items and Help's two, which gives the order of the seven ids expected below.
    std::vector<QAction*> items{entries[1]};
    for (QAction* popup : {entries[0], entries[2]}) {
        for (QAction* item : popup->menu()->actions()) {
            items.push_back(item);
        }
    }
    for (QAction* item : items) {
        item->trigger();
    }
    EXPECT_EQ(rig.dlg.commands,
              (std::vector<int32_t>{ID_UNDO, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_SAVE,
                                    ID_APP_EXIT, ID_APP_ABOUT, ID_OPEN_HELP}));

    rig.dlg.commands.clear();
    rig.Window().EnableMenuItem(ID_UNDO, false);
    rig.Window().DrawMenuBar();
    EXPECT_FALSE(rig.Window().IsMenuItemEnabled(ID_UNDO));
    // The state is read after both calls, as a menu change is followed by DrawMenuBar. The
    // window's answer and the Qt action itself must then agree.
    EXPECT_FALSE(entries[1]->isEnabled());
    EXPECT_TRUE(rig.Window().IsMenuItemEnabled(ID_FILE_OPEN));
    // Triggering a disabled QAction emits nothing, so the list cleared above stays empty.
    entries[1]->trigger();
    EXPECT_TRUE(rig.dlg.commands.empty());
}

TEST(QtMainDialogInput, F1ChoosesTheHelpItemWhereverTheFocusIs) {
    QtDialogRig rig;
    const QMenuBar* bar = rig.Window().MenuBar();
    ASSERT_NE(bar, nullptr);
    // Entry 2 of the bar is the Help popup and its item 1 follows the About item. The item carries
    // the same text as the popup's title, so the position tells them apart, not the text.
    QAction* help = bar->actions().at(2)->menu()->actions().at(1);
    EXPECT_EQ(help->text(), QStringLiteral("ヘルプ(&H)"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1)) << "shown beside the item";
    // Qt matches a window's shortcuts only while that window is active. Without this wait the key
    // presses below could pass unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Dialog()));
    for (int32_t focus : {IDC_PLAY, IDC_PLAY_TIME, IDC_CHANNEL_BOTH}) {
        rig.dlg.commands.clear();
        rig.Window().SetFocus(focus);
        QTest::keyClick(&rig.Control(focus), Qt::Key_F1);
        EXPECT_EQ(rig.dlg.commands, std::vector<int32_t>{ID_OPEN_HELP}) << focus;
    }
}

// A caption shows every character of its text: an '&' in it is no mnemonic, and Alt with the
// letter after it presses nothing.
TEST(QtMainDialogInput, CaptionsShowTheirWholeTextAndMakeNoMnemonics) {
    QtDialogRig rig;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Dialog()));
    for (int32_t id : {IDC_PLAY, IDC_CHANNEL_LEFT}) {
        // Read as a mnemonic, this text would show "RD <&>" and answer to Alt+D. ControlText must
        // give back the text as it was set, with no escaping added.
        rig.Window().SetControlText(id, "R&D <&&>");
        EXPECT_EQ(rig.Window().ControlText(id), "R&D <&&>") << id;
        QTest::keyClick(&rig.Dialog(), Qt::Key_D, Qt::AltModifier);
    }
    EXPECT_TRUE(rig.dlg.commands.empty());
    // These two captions were not changed above, so they must still equal the template's. Both ids
    // have to exist in the template, as the result of FindControl is used unchecked.
    for (int32_t id : {IDC_ZOOM_BACK, IDC_CHANNEL_BOTH}) {
        EXPECT_EQ(rig.Window().ControlText(id),
                  std::string(MainDialogTemplate().FindControl(id)->caption));
    }
}

// Tab stops once at the channel group, on its checked button (its first while none is), and the
// arrow keys move within the group, round at its ends, checking as they go as a click does.
TEST(QtMainDialogInput, TabReachesTheRadioGroupOnceAndTheArrowsMoveWithinIt) {
    QtDialogRig rig;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Dialog()));
    // The key goes to whichever widget has the focus now, so each call goes on from where the last
    // one ended. The result is the control focused afterwards, or -1 for none.
    const auto press = [&rig](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(rig.Dialog().focusWidget(), static_cast<Qt::Key>(key), modifiers);
        return rig.Window().FocusedControl().value_or(-1);
    };
    // Collects every checked button of the group, so that two checked at once, or none, differ
    // from the single id expected.
    const auto checked = [&rig] {
        std::vector<int32_t> ids;
        for (int32_t id : {IDC_CHANNEL_BOTH, IDC_CHANNEL_LEFT, IDC_CHANNEL_RIGHT}) {
            if (rig.Window().IsRadioChecked(id)) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    rig.Window().SetRadioChecked(IDC_CHANNEL_LEFT, true);
    rig.Window().SetFocus(IDC_REPAIR);
    EXPECT_EQ(press(Qt::Key_Tab), IDC_CHANNEL_LEFT);
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), IDC_REPAIR);
    EXPECT_EQ(press(Qt::Key_Tab), IDC_CHANNEL_LEFT);
    EXPECT_TRUE(rig.dlg.commands.empty()) << "Tab checks nothing";

    const struct {
        Qt::Key key;
        // The group's order is Both, Left, Right. From Left, Down goes to Right, Down again wraps
        // to Both, Up wraps back to Right, the left arrow goes to Left and the right arrow to
        // Right.
        int32_t to;
    } moves[] = {{Qt::Key_Down, IDC_CHANNEL_RIGHT},
                 {Qt::Key_Down, IDC_CHANNEL_BOTH},
                 {Qt::Key_Up, IDC_CHANNEL_RIGHT},
                 {Qt::Key_Left, IDC_CHANNEL_LEFT},
                 {Qt::Key_Right, IDC_CHANNEL_RIGHT}};
    std::vector<int32_t> commands;
    for (const auto& move : moves) {
        EXPECT_EQ(press(move.key), move.to) << move.key;
        EXPECT_EQ(checked(), std::vector<int32_t>{move.to}) << move.key;
        commands.push_back(move.to);
    }
    EXPECT_EQ(rig.dlg.commands, commands);

    // Out of the group at once, and back to it on the button checked now.
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), IDC_REPAIR);
    EXPECT_EQ(press(Qt::Key_Tab), IDC_CHANNEL_RIGHT);
    // Right is the last of the group and Both the first: Tab must not wrap round to it as the
    // arrows do.
    EXPECT_NE(press(Qt::Key_Tab), IDC_CHANNEL_BOTH);
    rig.Window().SetRadioChecked(IDC_CHANNEL_RIGHT, false);
    rig.Window().SetFocus(IDC_REPAIR);
    EXPECT_EQ(press(Qt::Key_Tab), IDC_CHANNEL_BOTH) << "none checked";
}

TEST(QtMainDialogInput, MouseOverTheDialogItselfArrivesAsMouseMessages) {
    struct Case {
        const char* where;
        QPoint client;
        bool reachesDialog;
        int32_t disabled = 0;  // a control disabled first
    };
    const Case cases[] = {
        {"panel", {300, 100}, true},
        {"anchor control", {130, 15}, true},
        {"label", {20, 305}, true},
        {"push button", {40, 55}, false},
        {"edit", {540, 330}, false},
        // A disabled control takes no mouse: the dialog beneath it does.
        {"disabled push button", {40, 55}, true, 1019},
        {"disabled edit", {540, 330}, true, 1015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QtDialogRig rig;
        if (c.disabled != 0) {
            rig.Window().EnableControl(c.disabled, false);
        }
        // The points are given in client pixels, but the events go to the whole dialog window,
        // whose origin need not be that of the client area.
        const QPoint at = rig.Window().ClientWidget().mapTo(&rig.Dialog(), c.client);
        QWindow* native = rig.Dialog().windowHandle();
        // Sending to the native window leaves Qt to find the widget under the point. Events sent
        // straight to a widget would skip that choice, which is what the cases test.
        QTest::mouseMove(native, at);
        QTest::mousePress(native, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(native, Qt::LeftButton, Qt::NoModifier, at);
        const std::vector<std::string> expected =
            c.reachesDialog ? std::vector<std::string>{"move", "down", "up"}
                            : std::vector<std::string>{};
        EXPECT_EQ(rig.dlg.mouse, expected);
    }
}

// The dialog's window class takes no double clicks: the second press is a press too.
TEST(QtMainDialogInput, ADoubleClickArrivesAsTwoPressesAndTwoReleases) {
    QtDialogRig rig;
    const QPoint at = rig.Window().ClientWidget().mapTo(&rig.Dialog(), QPoint(300, 100));
    QTest::mouseMove(rig.Dialog().windowHandle(), at);
    // Qt hands a widget the second press of a quick pair as a double-click event, which must be
    // recorded here as a plain "down".
    QTest::mouseDClick(rig.Dialog().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(rig.dlg.mouse, (std::vector<std::string>{"move", "down", "up", "down", "up"}));
}

TEST(QtMainDialogInput, PointerPositionIsInClientPixels) {
    QtDialogRig rig;
    // The cursor is placed in screen coordinates, and PointerPosition has to undo that mapping.
    // Unequal x and y would show a swap.
    QCursor::setPos(rig.Window().ClientWidget().mapToGlobal(QPoint(321, 123)));
    EXPECT_EQ(rig.Window().PointerPosition(), (platform::Point{321, 123}));
}

TEST(QtMainDialogModalRun, CloseBoxDuringTheModalRunEndsItWithTheCloseHandlersResult) {
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::SystemServices system;
    RecordingDialog dlg{windows, system};
    bool shownAtOrigin = false;
    // DoModal blocks until the dialog ends, so the close is queued beforehand and runs once the
    // event loop turns. Visibility and position are read in there, while the dialog is still up.
    QTimer::singleShot(0, [&] {
        auto& window = static_cast<platform::QtWindow&>(dlg.GetWindow());
        shownAtOrigin = window.Dialog().isVisible() && window.Dialog().pos() == QPoint(0, 0);
        window.Dialog().windowHandle()->close();
    });
    EXPECT_EQ(dlg.DoModal(), platform::kIdCancel);
    EXPECT_TRUE(shownAtOrigin);
    EXPECT_EQ(dlg.closes, 1);
}

// A main window is modal for nothing, and its size is fixed: the window system is told a minimum
// and a maximum of the window's own size, so that no maximize is offered.
TEST(QtMainDialogModalRun, TheMainWindowRunsWithoutTheModalStateAtAFixedSize) {
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::SystemServices system;
    RecordingDialog dlg{windows, system};
    bool seen = false;
    // Starts at a value the test must not find, so the check below cannot pass on the initial
    // value.
    Qt::WindowModality modality = Qt::ApplicationModal;
    const QWidget* modalWidget = nullptr;
    QSize size, minimum, maximum;
    QTimer::singleShot(0, [&] {
        auto& window = static_cast<platform::QtWindow&>(dlg.GetWindow());
        seen = window.Dialog().isVisible();
        modality = window.Dialog().windowModality();
        modalWidget = QApplication::activeModalWidget();
        size = window.Dialog().size();
        // Read from the native window, since the limits that count are those the window system is
        // told, not the widget's own.
        minimum = window.Dialog().windowHandle()->minimumSize();
        maximum = window.Dialog().windowHandle()->maximumSize();
        dlg.GetWindow().EndModal(platform::kIdOk);
    });
    EXPECT_EQ(dlg.DoModal(), platform::kIdOk);
    ASSERT_TRUE(seen);
    EXPECT_EQ(modality, Qt::NonModal);
    EXPECT_EQ(modalWidget, nullptr);
    // Guards the two comparisons after it: three sizes that were never set would be equal as well.
    EXPECT_FALSE(size.isEmpty());
    EXPECT_EQ(minimum, size);
    EXPECT_EQ(maximum, size);
}

}  // namespace
