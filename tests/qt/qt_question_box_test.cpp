// The question whether to save changes, a real QMessageBox over the dialog: its Japanese buttons
// in order, キャンセル the default for Enter and the answer of Escape and the close box; the main
// dialog's own two questions, which keep everything on each of those; and in the main dialog, an
// ending after a repair asks it and goes on only on 保存しない.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qt/support/file_dialog_answer.h"
#include "qt_main_dialog_rig.h"
#include "support/wave_file.h"

namespace {

using platform::ButtonRole;

platform::MessageBoxQuestion SaveChanges() {
    platform::MessageBoxQuestion question;
    question.caption = "Tavrin";
    question.text = "ファイル /music/take.wav への変更を保存しますか？";
    question.style = platform::kMbIconExclamation;
    question.buttons = {{"保存", ButtonRole::Accept},
                        {"保存しない", ButtonRole::Destructive},
                        {"キャンセル", ButtonRole::Reject}};
    question.defaultButton = 2;
    question.escapeButton = 2;
    return question;
}

QPushButton* ButtonOf(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

// The polls for a box of the current wait: a wait started later, or a test that ended, leaves an
// earlier poll nothing to answer, so that it cannot answer another test's box with the references
// of a test that is over.
int& PollGeneration() {
    static int generation = 0;
    return generation;
}

void PollForTheBox(int generation, std::function<void(QMessageBox&)> look,
                   std::function<void(QMessageBox&)> answer, int attemptsLeft) {
    if (generation != PollGeneration()) {
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
        look(*box);
        answer(*box);
        return;
    }
    if (attemptsLeft == 0) {
        ADD_FAILURE() << "no message box came up";
        return;
    }
    QTimer::singleShot(10, [generation, look, answer, attemptsLeft] {
        PollForTheBox(generation, look, answer, attemptsLeft - 1);
    });
}

// Once the box is up, looks at it and answers it with answer; a guard rejects it a while later
// so that a box that never comes up or is never answered cannot hang the test.
void WhenTheBoxIsUp(std::function<void(QMessageBox&)> look,
                    std::function<void(QMessageBox&)> answer) {
    PollForTheBox(++PollGeneration(), std::move(look), std::move(answer), 500);
}

// While it lives, any modal dialog still open after a few seconds is rejected, so that a box or a
// file dialog that nobody answers ends the test's wait with a failure rather than hanging it.
class ModalGuard {
  public:
    ModalGuard() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a modal dialog was left open";
                modal->reject();
            }
        });
        timer_.start(3000);
    }
    // The test's waits for a box end with it.
    ~ModalGuard() { ++PollGeneration(); }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

  private:
    QTimer timer_;
};

struct Answering {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    size_t chosen;
};

const Answering kAnswers[] = {
    {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 2},
    {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 2},
    {"the close box", [](QMessageBox& box) { box.close(); }, 2},
    {"保存 clicked", [](QMessageBox& box) { ButtonOf(box, "保存")->click(); }, 0},
    {"保存しない clicked", [](QMessageBox& box) { ButtonOf(box, "保存しない")->click(); }, 1},
    {"ended without a button", [](QMessageBox& box) { box.done(QDialog::Accepted); }, 2},
};

TEST(QtQuestionBox, ShowsItsButtonsInOrderWithCancelForEnterEscapeAndTheCloseBox) {
    for (const Answering& a : kAnswers) {
        SCOPED_TRACE(a.name);
        const ModalGuard guard;
        QtDialogRig rig;
        QStringList texts;
        QString defaultText;
        QString escapeText;
        bool ownedByTheDialog = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString shownText;
        std::vector<QMessageBox::ButtonRole> roles;
        WhenTheBoxIsUp(
            [&](QMessageBox& box) {
                for (QAbstractButton* button : box.buttons()) {
                    texts << button->text();
                }
                // The order on the screen is the button box's, left to right.
                std::sort(texts.begin(), texts.end(), [&box](const QString& l, const QString& r) {
                    return ButtonOf(box, l)->x() < ButtonOf(box, r)->x();
                });
                defaultText = box.defaultButton() ? box.defaultButton()->text() : QString();
                escapeText = box.escapeButton() ? box.escapeButton()->text() : QString();
                ownedByTheDialog = box.parentWidget() == &rig.Dialog();
                icon = box.icon();
                shownText = box.text();
                for (const QString& text : texts) {
                    roles.push_back(box.buttonRole(ButtonOf(box, text)));
                }
            },
            a.answer);
        EXPECT_EQ(rig.Window().AskMessageBox(SaveChanges()), a.chosen);
        EXPECT_EQ(texts, (QStringList{"保存", "保存しない", "キャンセル"}));
        EXPECT_EQ(defaultText, "キャンセル");
        EXPECT_EQ(escapeText, "キャンセル");
        EXPECT_TRUE(ownedByTheDialog);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(shownText, "ファイル /music/take.wav への変更を保存しますか？");
        // The roles by which a desktop of another button order places them.
        EXPECT_EQ(roles, (std::vector<QMessageBox::ButtonRole>{QMessageBox::AcceptRole,
                                                               QMessageBox::DestructiveRole,
                                                               QMessageBox::RejectRole}));
    }
}

// The dialog's own two questions, as it builds them: the one before an ending and the one before
// 上書き保存 writes over a file changed outside keep the work and the file on Enter, on Escape
// and on the close box, キャンセル being the default and the escape button of both.
TEST(QtQuestionBox, TheDialogsOwnQuestionsKeepWorkAndFileOnEnterEscapeAndTheCloseBox) {
    for (const Answering& a : kAnswers) {
        // Each way of answering キャンセル, the third button of the question before an ending.
        if (a.chosen != 2) {
            continue;
        }
        SCOPED_TRACE(a.name);
        const ModalGuard guard;
        QtMainDialogRig rig;
        const std::string take = rig.folder.File("take.wav");
        const std::string saved = rig.folder.File("saved.wav");
        std::vector<int16_t> samples(20000);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<int16_t>((i * 37) % 2000);
        }
        WriteFileBytes(take, WaveBytes(StereoFrames(samples, samples)));
        rig.OpenThroughMenu(take);
        ASSERT_EQ(rig.dlg.m_bFileLoaded, 1);
        const auto repair = [&rig] {
            rig.dlg.m_nSelStart = 300;
            rig.dlg.m_nSelEnd = 304;
            rig.dlg.OnCommandMessage(IDC_REPAIR);
            ASSERT_TRUE(rig.dlg.HasUnsavedChanges());
        };
        repair();
        std::string defaultText;
        std::string escapeText;
        const auto look = [&](QMessageBox& box) {
            defaultText = box.defaultButton() ? box.defaultButton()->text().toStdString() : "";
            escapeText = box.escapeButton() ? box.escapeButton()->text().toStdString() : "";
        };

        WhenTheBoxIsUp(look, a.answer);
        rig.dlg.OnCommandMessage(ID_APP_EXIT);
        EXPECT_EQ(defaultText, "キャンセル");
        EXPECT_EQ(escapeText, "キャンセル");
        EXPECT_EQ(rig.dlg.EndedWith(), 0);
        EXPECT_TRUE(rig.dlg.HasUnsavedChanges());

        QTimer::singleShot(0, [&saved] { AnswerFileDialog(QString::fromStdString(saved)); });
        rig.dlg.OnCommandMessage(ID_FILE_SAVE_AS);
        ASSERT_TRUE(std::filesystem::exists(saved));
        repair();
        std::ofstream(saved, std::ios::binary | std::ios::app) << "theirs";
        const Bytes theirs = ReadFileBytes(saved);
        defaultText.clear();
        escapeText.clear();
        WhenTheBoxIsUp(look, a.answer);
        rig.dlg.OnCommandMessage(ID_FILE_SAVE);
        EXPECT_EQ(defaultText, "キャンセル");
        EXPECT_EQ(escapeText, "キャンセル");
        EXPECT_TRUE(ReadFileBytes(saved) == theirs) << "their change is written over";
        EXPECT_TRUE(rig.dlg.HasUnsavedChanges());
    }
}

// The real main dialog: after a repair, Escape asks, and Enter in the question keeps the dialog
// and its work; 保存しない then lets the close box end it and delete the working copies.
TEST(QtQuestionBox, TheMainDialogAsksBeforeEscapeOrTheCloseBoxLetsARepairGo) {
    const ModalGuard guard;
    QtMainDialogRig rig;
    const std::string take = rig.folder.File("take.wav");
    std::vector<int16_t> samples(20000);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>((i * 37) % 2000);
    }
    WriteFileBytes(take, WaveBytes(StereoFrames(samples, samples)));
    rig.OpenThroughMenu(take);
    ASSERT_EQ(rig.dlg.m_bFileLoaded, 1);
    rig.dlg.m_nSelStart = 300;
    rig.dlg.m_nSelEnd = 304;
    rig.dlg.OnCommandMessage(IDC_REPAIR);
    ASSERT_TRUE(rig.dlg.HasUnsavedChanges());

    QString asked;
    const auto look = [&asked](QMessageBox& box) { asked = box.text(); };
    WhenTheBoxIsUp(look, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    QTest::keyClick(&rig.Dialog(), Qt::Key_Escape);
    EXPECT_EQ(asked.toStdString(), "ファイル " + take + " への変更を保存しますか？");
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
    EXPECT_TRUE(std::filesystem::exists(rig.folder.File("qvt78914.wav")));

    ASSERT_TRUE(rig.Dialog().isVisible()) << "キャンセル keeps the window shown";
    ASSERT_NE(rig.Dialog().windowHandle(), nullptr);

    asked.clear();
    WhenTheBoxIsUp(look, [](QMessageBox& box) { ButtonOf(box, "保存しない")->click(); });
    // The close box, as the window system delivers it.
    EXPECT_TRUE(rig.Dialog().windowHandle()->close());
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(rig.dlg.EndedWith(), platform::kIdCancel);
    EXPECT_FALSE(std::filesystem::exists(rig.folder.File("qvt78914.wav")));
    EXPECT_EQ(ReadFileBytes(take), WaveBytes(StereoFrames(samples, samples)));
}

}  // namespace
