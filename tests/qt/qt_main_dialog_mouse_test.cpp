// Real mouse events on the real main dialog in the Qt window: presses, clicks, drags and double
// clicks place the cursor and select the same columns as the pointer rules give, and a drag
// goes on as a window without pointer capture lets it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "playback/mci_commands.h"
#include "qt_main_dialog_rig.h"
#include "support/wave_file.h"

namespace {

// A row of the upper panel, in client pixels.
constexpr int kPanelY = 60;
// A corner of the client area with no control, away from the panels.
const QPoint kCorner(785, 348);

// Two seconds of silence, opened through the menu: the waveform keeps to the midline.
struct OpenedDialog : QtMainDialogRig {
    OpenedDialog() {
        const std::string path = folder.File("take.wav");
        WriteFileBytes(path, WaveBytes(Bytes(2 * 176400, 0)));
        OpenThroughMenu(path);
        media.Take();
        // Qt drops a move to where the pointer already is, so each test starts from a corner.
        Move(kCorner.x(), kCorner.y());
    }
    void Move(int x, int y = kPanelY) { QTest::mouseMove(Native(), InWindow(x, y)); }
    void Press(int x, int y = kPanelY) {
        QTest::mousePress(Native(), Qt::LeftButton, Qt::NoModifier, InWindow(x, y));
    }
    void Release(int x, int y = kPanelY) {
        QTest::mouseRelease(Native(), Qt::LeftButton, Qt::NoModifier, InWindow(x, y));
    }
    // What the client area shows at (x, y) now.
    QColor Shown(int x, int y = kPanelY) const {
        return Window().ClientWidget().grab().toImage().pixelColor(x, y);
    }
};

TEST(QtMainDialogMouse, APressAnchorsTheDragAndItsReleasePlacesTheCursor) {
    struct Case {
        int x;
        int anchor;
        int cursorCol;
        bool cursorShown;
    };
    const Case cases[] = {
        {122, -1, 0, false},
        {123, 123, 0, true},
        {300, 300, 177, true},
        {744, 744, 621, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        OpenedDialog rig;
        ASSERT_EQ(rig.dlg.m_bFileLoaded, 1);
        rig.Move(c.x);
        rig.Press(c.x);
        EXPECT_EQ(rig.dlg.m_nDragAnchorX, c.anchor);
        EXPECT_EQ(rig.dlg.m_bDragging, c.anchor > 0 ? 1 : 0);
        rig.Release(c.x);
        EXPECT_EQ(rig.dlg.m_nCursorCol, c.cursorCol);
        EXPECT_EQ(rig.dlg.m_bCursorShown, c.cursorShown ? 1 : 0);
        EXPECT_EQ(rig.dlg.m_nSelStart, -1);
        if (c.cursorShown) {
            EXPECT_EQ(rig.Shown(c.x), QColor(Qt::red));
        }
    }
}

TEST(QtMainDialogMouse, ADragSelectsFromOneRightOfTheLeftEndToTwoRightOfTheRightEnd) {
    struct Case {
        int from;
        int to;
        int selStart;
        int selEnd;
    };
    const Case cases[] = {
        {300, 301, 178, 181},
        {301, 300, 178, 181},
        {123, 744, 1, 624},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        OpenedDialog rig;
        rig.Move(c.from);
        rig.Press(c.from);
        rig.Move(c.to);
        rig.Release(c.to);
        EXPECT_EQ(rig.dlg.m_nSelStart, c.selStart);
        EXPECT_EQ(rig.dlg.m_nSelEnd, c.selEnd);
        EXPECT_EQ(rig.dlg.m_nCursorCol, 0);
        EXPECT_EQ(rig.dlg.m_bDragging, 0);
        EXPECT_EQ(rig.Shown(123 + c.selStart), QColor(Qt::yellow));
        EXPECT_EQ(rig.Shown(123 + c.selEnd - 1), QColor(Qt::yellow));
    }
}

TEST(QtMainDialogMouse, BothPressesOfADoubleClickAreButtonDowns) {
    OpenedDialog rig;
    rig.Move(400);
    QTest::mouseDClick(rig.Native(), Qt::LeftButton, Qt::NoModifier, rig.InWindow(400, kPanelY));
    // Each button-down over the panels silences the media device.
    EXPECT_EQ(rig.media.TakeCommands(),
              (std::vector<std::string>{kMciStop, kMciClose, kMciStop, kMciClose}));
    EXPECT_EQ(rig.dlg.m_nCursorCol, 277);
    EXPECT_EQ(rig.dlg.m_bDragging, 0);
}

// The pointer is not captured: while it is away from the dialog's own client area the dialog
// hears nothing, and a release away from it is lost, so the drag goes on when it comes back.
TEST(QtMainDialogMouse, ADragGoesOnAfterThePointerWasAwayFromTheDialog) {
    struct Case {
        const char* where;
        QPoint away;  // client pixels
        bool releasedAway;
        int selEndAfterReturn;
    };
    const Case cases[] = {
        {"right of the window", {900, 100}, false, 220},
        {"right of the window, released", {900, 100}, true, 220},
        {"below the window, released", {300, 500}, true, 220},
        {"menu bar", {300, -8}, false, 220},
        {"push button", {40, 30}, false, 220},
        // The dialog itself hears the pointer beside the panels, and the drag ends there.
        {"beside the panels", {100, 100}, false, 200},
        {"disabled push button", {40, 145}, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        OpenedDialog rig;
        ASSERT_FALSE(rig.Window().IsControlEnabled(IDC_ZOOM_BACK));
        rig.Move(300);
        rig.Press(300);
        rig.Move(320);
        ASSERT_EQ(rig.dlg.m_nSelEnd, 200);
        rig.Move(c.away.x(), c.away.y());
        if (c.releasedAway) {
            rig.Release(c.away.x(), c.away.y());
        }
        rig.Move(340);
        EXPECT_EQ(rig.dlg.m_nSelStart, 178);
        EXPECT_EQ(rig.dlg.m_nSelEnd, c.selEndAfterReturn);
        EXPECT_EQ(rig.dlg.m_bDragging, c.selEndAfterReturn == 220 ? 1 : 0);
        if (!c.releasedAway) {
            // A release away from the anchor ends the drag and places no cursor.
            rig.Release(340);
            EXPECT_EQ(rig.dlg.m_bDragging, 0);
            EXPECT_EQ(rig.dlg.m_nCursorCol, 0);
        }
    }
}

}  // namespace
