// The file dialog as the user sees it: Japanese labels and buttons, sizes, kinds and dates in the
// Japanese locale although the process runs in the C locale, and columns wide enough to be read.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/qt/qt_file_dialog.h"
#include "support/temp_folder.h"

namespace {

// What the open dialog showed for one folder.
struct Shown {
    bool loaded = false;
    QStringList headers;
    QString fileSize, fileModified, folderKind;
    QStringList labels;  // labels and button texts
    QList<int> columnWidths, neededWidths;
    int placesWidth = 0, placesNeeded = 0;  // the list of places on the left
};

QString CellText(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name,
                 int column) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        if (model.index(row, 0, parent).data().toString() == name) {
            return model.index(row, column, parent).data().toString();
        }
    }
    return QString();
}

// Waits for the dialog and for fileName to be listed, reads what it shows and cancels it.
void ReadAndCancel(Shown& shown, const QString& fileName, const QString& folderName,
                   int pollsLeft = 250) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* details = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    const QModelIndex root = details ? details->rootIndex() : QModelIndex();
    if (details && !CellText(*details->model(), root, fileName, 0).isEmpty() &&
        !CellText(*details->model(), root, folderName, 0).isEmpty()) {
        const QAbstractItemModel& model = *details->model();
        shown.loaded = true;
        for (int column = 0; column < 4; ++column) {
            shown.headers << model.headerData(column, Qt::Horizontal).toString();
            shown.columnWidths << details->header()->sectionSize(column);
            // The width the column's shown texts need: public through the base class.
            shown.neededWidths << static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(
                column);
        }
        if (const auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
            shown.placesWidth = places->viewport()->width();
            shown.placesNeeded = places->sizeHintForColumn(0);
        }
        shown.fileSize = CellText(model, root, fileName, 1);
        shown.fileModified = CellText(model, root, fileName, 3);
        shown.folderKind = CellText(model, root, folderName, 2);
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                shown.labels << label->text();
            }
        }
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                shown.labels << button->text();
            }
        }
    }
    if (dialog && (shown.loaded || pollsLeft == 0)) {
        dialog->reject();
        return;
    }
    QTimer::singleShot(20, [&shown, fileName, folderName, pollsLeft] {
        ReadAndCancel(shown, fileName, folderName, pollsLeft - 1);
    });
}

TEST(QtFileDialog, SpeaksJapaneseWithSizesAndDatesInTheJapaneseLocaleAndReadableColumns) {
    // The process itself is not Japanese, so nothing below comes from its locale.
    ASSERT_NE(QLocale::system().language(), QLocale::Japanese);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);

    TempFolder folder;
    const QString fileName = QStringLiteral("a rather long recording name with a click.wav");
    const std::string file = folder.File(fileName.toStdString());
    std::ofstream(file, std::ios::binary) << std::string(900, '\0');
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7));
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() -
                  std::chrono::seconds(modified.secsTo(QDateTime::currentDateTime())));
    const QString folderName = QStringLiteral("録音");
    std::filesystem::create_directory(folder.File(folderName.toStdString()));

    QWidget owner;
    platform::FileDialogRequest request;
    request.openMode = true;
    request.filter = "WAVE File|*.wav";
    request.initialFolder = folder.Path();
    Shown shown;
    QTimer::singleShot(0, [&] { ReadAndCancel(shown, fileName, folderName); });
    EXPECT_EQ(platform::RunFileDialog(&owner, request), std::nullopt);
    ASSERT_TRUE(shown.loaded);

    // In the C locale these would be "900 bytes", "5 Mar 2024 14:07:00" and "Folder".
    EXPECT_EQ(shown.fileSize.toStdString(), japanese.formattedDataSize(900).toStdString());
    EXPECT_EQ(shown.fileModified.toStdString(),
              japanese.toString(modified, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(shown.folderKind.toStdString(), "フォルダー");
    // Headers, labels and buttons are Japanese: no Latin letters beyond a mnemonic "(&N)". The
    // filter's own description is the program's and stays as it is.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z]\\)"));
    for (QString text : shown.headers + shown.labels) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.remove(mnemonic).contains(latin));
    }
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(shown.headers.value(column).toStdString());
        EXPECT_GE(shown.columnWidths[column], shown.neededWidths[column]);
    }
    EXPECT_GT(shown.placesNeeded, 0);
    EXPECT_GE(shown.placesWidth, shown.placesNeeded);
}

// The names that the open dialog's list showed in its folder, once the file system model had
// read all count entries of it, or nothing when it never did; the dialog is cancelled.
void ReadNamesAndCancel(std::optional<QStringList>& names, int count, int pollsLeft = 250) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* details = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    auto* files = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (details && files) {
        const QModelIndex folder = files->index(dialog->directory().absolutePath());
        if (files->rowCount(folder) == count) {
            const QAbstractItemModel& model = *details->model();
            QStringList shown;
            for (int row = 0; row < model.rowCount(details->rootIndex()); ++row) {
                shown << model.index(row, 0, details->rootIndex()).data().toString();
            }
            names = shown;
        }
    }
    if (dialog && (names || pollsLeft == 0)) {
        dialog->reject();
        return;
    }
    QTimer::singleShot(
        20, [&names, count, pollsLeft] { ReadNamesAndCancel(names, count, pollsLeft - 1); });
}

TEST(QtFileDialog, ListsNoneOfTheHiddenFilesUnderAnyOfTheirNamesAndFoldersFirst) {
    TempFolder folder;
    for (const char* name : {"a.wav", "b.wav", "kept.wav"}) {
        std::ofstream(folder.File(name), std::ios::binary) << name;
    }
    std::filesystem::create_hard_link(folder.File("a.wav"), folder.File("hard link to a.wav"));
    std::filesystem::create_symlink("b.wav", folder.File("link to b.wav"));
    std::filesystem::create_directory(folder.File("z folder.wav"));

    QWidget owner;
    platform::FileDialogRequest request;
    request.openMode = true;
    request.filter = "WAVE File|*.wav";
    request.initialFolder = folder.Path();
    request.hiddenFiles = {folder.File("a.wav"), folder.Path() + "./b.wav"};
    std::optional<QStringList> names;
    QTimer::singleShot(0, [&] { ReadNamesAndCancel(names, 6); });
    EXPECT_EQ(platform::RunFileDialog(&owner, request), std::nullopt);
    ASSERT_TRUE(names.has_value());
    // Folders first, as the file system model sorts them.
    EXPECT_EQ(names->join(QLatin1Char('|')).toStdString(), "z folder.wav|kept.wav");
}

}  // namespace
