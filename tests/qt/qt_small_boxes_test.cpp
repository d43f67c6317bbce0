// The program's small boxes in the real window: a message box without a caption of its own is
// titled with the program's name, and the version dialog is laid out in its own font and centred
// on the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/geometry.h"
#include "platform/qt/qt_fonts.h"
#include "qt_main_dialog_rig.h"
#include "res/resources.h"

namespace {

// Once the modal dialog that ours picks out is up, looks at it and closes it; gives up after a
// few seconds, so that a dialog that never comes up cannot hang the test. Other dialogs are left
// alone.
void WhenTheModalIsUp(std::function<bool(const QDialog&)> ours, std::function<void(QDialog&)> look,
                      int attemptsLeft = 300) {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->isVisible() && ours(*modal)) {
        look(*modal);
        modal->done(QDialog::Accepted);
        return;
    }
    if (attemptsLeft == 0) {
        ADD_FAILURE() << "no modal dialog came up";
        return;
    }
    QTimer::singleShot(
        10, [ours, look, attemptsLeft] { WhenTheModalIsUp(ours, look, attemptsLeft - 1); });
}

// A message box of text.
std::function<bool(const QDialog&)> BoxOf(const QString& text) {
    return [text](const QDialog& dialog) {
        const auto* box = qobject_cast<const QMessageBox*>(&dialog);
        return box && box->text() == text;
    };
}

TEST(QtSmallBoxes, ABoxWithoutACaptionOfItsOwnIsTitledWithTheProgramsName) {
    QtMainDialogRig rig;
    struct Case {
        const char* caption;
        const char* title;
    };
    const Case cases[] = {{"", "Tavrin"}, {"ファイルエラー", "ファイルエラー"}};
    for (const Case& c : cases) {
        QString shown;
        WhenTheModalIsUp(BoxOf("修正する部分が大きすぎます"),
                         [&](QDialog& box) { shown = box.windowTitle(); });
        rig.Window().MessageBox("修正する部分が大きすぎます", c.caption, platform::kMbOk);
        EXPECT_EQ(shown, c.title) << "a box";

        shown.clear();
        platform::MessageBoxQuestion question;
        question.caption = c.caption;
        question.text = "保存しますか？";
        question.buttons = {{"保存", platform::ButtonRole::Accept},
                            {"キャンセル", platform::ButtonRole::Reject}};
        question.escapeButton = 1;
        WhenTheModalIsUp(BoxOf("保存しますか？"), [&](QDialog& box) { shown = box.windowTitle(); });
        rig.Window().AskMessageBox(question);
        EXPECT_EQ(shown, c.title) << "a question";
    }
}

TEST(QtSmallBoxes, TheVersionDialogIsLaidOutInItsOwnFontAndCentredOnTheMainWindow) {
    QtMainDialogRig rig;
    const platform::DialogTemplate& about = AboutDialogTemplate();
    const platform::BaseUnits units = platform::BaseUnitsOf(about.fontName, about.fontPointSize);
    const platform::Rect client =
        platform::DluToPixels({0, 0, about.rect.width, about.rect.height}, units);
    bool looked = false;
    const auto version = [](const QDialog& dialog) {
        return dialog.windowTitle() == "バージョン情報";
    };
    WhenTheModalIsUp(version, [&](QDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.windowTitle(), "バージョン情報");
        EXPECT_EQ(dialog.size(), QSize(client.Width(), client.Height()));
        // Its texts fit their controls in the fonts they are drawn in.
        auto* label = dialog.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Tavrin 2.0");
        EXPECT_EQ(label->font().pixelSize(), 16) << "12 points";
        const QFontMetrics labelFont(label->font());
        EXPECT_LE(labelFont.horizontalAdvance(label->text()), label->width());
        EXPECT_LE(labelFont.height(), label->height());
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "OK") {
                ok = button;
            }
        }
        ASSERT_NE(ok, nullptr);
        EXPECT_LE(QFontMetrics(ok->font()).horizontalAdvance("OK"), ok->width());
        EXPECT_LE(ok->geometry().right(), dialog.width());
        // Centred on the main window, frame on frame.
        const QRect main = rig.Dialog().frameGeometry();
        const QRect box = dialog.frameGeometry();
        EXPECT_LE(std::abs(box.left() - main.left() - (main.right() - box.right())), 1)
            << box.left() << " in " << main.left() << ".." << main.right();
        EXPECT_LE(std::abs(box.top() - main.top() - (main.bottom() - box.bottom())), 1)
            << box.top() << " in " << main.top() << ".." << main.bottom();
    });
    rig.dlg.OnCommandMessage(ID_APP_ABOUT);
    EXPECT_TRUE(looked);
}

}  // namespace
