// Pieces of the Qt window system that stand on their own: file-dialog filters, the wait cursor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "platform/qt/qt_file_dialog.h"
#include "qt_dialog_rig.h"

namespace {

// A bar string alternates a label with its patterns, so four fields give two filters, and the
// semicolons between patterns become spaces. A closing "||" adds no empty filter.
TEST(QtFileDialogFilters, BarPairsBecomeNameFilters) {
    struct Case {
        const char* bar;
        QStringList filters;
    };
    const Case cases[] = {
        {"WAVE File|*.wav", {"WAVE File (*.wav)"}},
        {"WAVE File|*.wav||", {"WAVE File (*.wav)"}},
        {"Sound|*.wav;*.wave|All|*.*", {"Sound (*.wav *.wave)", "All (*.*)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::NameFilters(c.bar), c.filters) << c.bar;
    }
}

TEST(QtWaitCursor, CountsBeginsAndEndsAndResetTakesItAway) {
    QtDialogRig rig;
    platform::Window& window = rig.Window();
    window.BeginWaitCursor();
    window.BeginWaitCursor();
    window.EndWaitCursor();
    // Two begins and one end leave one wait open. The assertion stops the test on null, because
    // the next line dereferences the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    window.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    window.BeginWaitCursor();
    window.BeginWaitCursor();
    // One reset cancels both begins, so the end that follows has no partner and must leave the
    // cursor as it is.
    window.ResetWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
