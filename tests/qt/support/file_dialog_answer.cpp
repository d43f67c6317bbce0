#include "qt/support/file_dialog_answer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>

namespace {

constexpr int kAnswerEveryMs = 20;
constexpr int kAnswers = 100;

void Answer(const QString& path, int answersLeft) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        // Not open yet, or gone once it took an answer.
        if (answersLeft == kAnswers) {
            QTimer::singleShot(kAnswerEveryMs, [path] { Answer(path, kAnswers); });
        }
        return;
    }
    if (answersLeft == 0) {
        dialog->reject();
        return;
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // A user's typing leaves no file of the list selected; the dialog would take a file
        // still selected there, such as the name it proposed, over the typed one.
        if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            list->clearSelection();
        }
        name->setText(path);
    } else {
        dialog->selectFile(path);
    }
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    if (dialog->isVisible()) {
        QTimer::singleShot(kAnswerEveryMs, [path, answersLeft] { Answer(path, answersLeft - 1); });
    }
}

}  // namespace

void AnswerFileDialog(const QString& path) {
    Answer(path, kAnswers);
}
