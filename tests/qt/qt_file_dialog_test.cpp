// The file dialog as the user sees it: Japanese labels and buttons, sizes, kinds and dates in the
// Japanese locale although the process runs in the C locale, and columns and places as wide as
// their texts in the font they are shown in.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_fonts.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the open dialog showed for one folder.
struct Shown {
    bool loaded = false;
    QStringList headers;
    QStringList labels;  // labels and button texts
    QAbstractItemModel* model = nullptr;
    QModelIndex folder;
    // Per column: its width, its header's width and the width of its widest text.
    QList<int> columnWidths, headerWidths, neededWidths;
    int headerLength = 0, detailsWidth = 0;
    int placesWidth = 0, placesNeeded = 0;  // the list of places on the left

    // The text of row name in column, read at once: the model lives only as long as the dialog.
    QString Cell(const QString& name, int column) const {
        for (int row = 0; model && row < model->rowCount(folder); ++row) {
            if (model->index(row, 0, folder).data().toString() == name) {
                return model->index(row, column, folder).data().toString();
            }
        }
        return QString();
    }
};

// Waits until the dialog's details list every one of names, and reads what the dialog shows.
Shown ReadWhenListed(QFileDialog& dialog, const QStringList& names) {
    Shown shown;
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) {
        return shown;
    }
    shown.model = details->model();
    shown.loaded = QTest::qWaitFor(
        [&] {
            shown.folder = details->rootIndex();
            for (const QString& name : names) {
                if (shown.Cell(name, 0).isEmpty()) {
                    return false;
                }
            }
            return true;
        },
        5000);
    const QHeaderView& header = *details->header();
    for (int column = 0; column < 4; ++column) {
        shown.headers << shown.model->headerData(column, Qt::Horizontal).toString();
        shown.columnWidths << header.sectionSize(column);
        shown.headerWidths << header.sectionSizeHint(column);
        // The width the column's shown texts need: public through the base class.
        shown.neededWidths << static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(
            column);
    }
    shown.headerLength = header.length();
    shown.detailsWidth = details->viewport()->width();
    if (const auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
        shown.placesWidth = places->viewport()->width();
        shown.placesNeeded = places->sizeHintForColumn(0);
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            shown.labels << label->text();
        }
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            shown.labels << button->text();
        }
    }
    return shown;
}

// Every column can be read: the size, type and date columns as wide as the widest of their header
// and their texts, the name column at least as wide as its texts and taking the rest; the places
// as wide as their names.
void ExpectReadable(const Shown& shown) {
    ASSERT_TRUE(shown.loaded);
    EXPECT_GE(shown.columnWidths[0], shown.neededWidths[0]);
    for (int column = 1; column < 4; ++column) {
        SCOPED_TRACE(shown.headers.value(column).toStdString());
        EXPECT_GT(shown.neededWidths[column], 0);
        EXPECT_EQ(shown.columnWidths[column],
                  std::max(shown.headerWidths[column], shown.neededWidths[column]));
    }
    EXPECT_EQ(shown.headerLength, shown.detailsWidth);
    EXPECT_GT(shown.placesNeeded, 0);
    EXPECT_GE(shown.placesWidth, shown.placesNeeded);
}

// Sets the file's time within the minute given, so that the shown minute is that one.
void SetModified(const std::string& file, const QDateTime& minute) {
    const qint64 fromNow = QDateTime::currentDateTime().msecsTo(minute.addSecs(30));
    fs::last_write_time(file,
                        fs::file_time_type::clock::now() + std::chrono::milliseconds(fromNow));
}

// Opens the folder of row name in the details with a double click, as the user would.
void DoubleClickRow(QFileDialog& dialog, const Shown& shown, const QString& name) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    for (int row = 0; details && row < shown.model->rowCount(shown.folder); ++row) {
        const QModelIndex index = shown.model->index(row, 0, shown.folder);
        if (index.data().toString() == name) {
            const QPoint at =
                details->viewport()->mapTo(&dialog, details->visualRect(index).center());
            QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
    }
}

// The application's font for the life of a case, then the one before it again.
class ApplicationFont {
  public:
    explicit ApplicationFont(const QFont& font) : saved_(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(saved_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

  private:
    QFont saved_;
};

// The interface font, and a Latin sans and serif with every Japanese family the machine has.
std::vector<QFont> MachineFonts() {
    std::vector<QFont> fonts = {platform::InterfaceFont()};
    QStringList families = {QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
    families << QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& family : families) {
        QFont font(family);
        font.setPixelSize(platform::InterfaceFont().pixelSize());
        fonts.push_back(font);
    }
    return fonts;
}

TEST(QtFileDialog, SpeaksJapaneseWithSizesAndDatesInTheJapaneseLocaleAndReadableColumns) {
    // The process itself is not Japanese, so nothing below comes from its locale.
    ASSERT_NE(QLocale::system().language(), QLocale::Japanese);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);

    // A long name, a take of 1.5 GiB and a folder that holds a take of 4 bytes: the size column
    // needs less room in the folder than beside it.
    TempFolder folder;
    const QString fileName = QStringLiteral("a rather long recording name with a click.wav");
    const std::string file = folder.File(fileName.toStdString());
    std::ofstream(file, std::ios::binary) << std::string(900, '\0');
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7));
    SetModified(file, modified);
    const QString bigName = QStringLiteral("take 1.wav");
    std::ofstream(folder.File(bigName.toStdString()), std::ios::binary) << "RIFF";
    fs::resize_file(folder.File(bigName.toStdString()), UINT64_C(3) << 29);
    const QString folderName = QStringLiteral("録音");
    const std::string inner = folder.File(folderName.toStdString()) + "/";
    fs::create_directory(inner);
    const QString smallName = QStringLiteral("take 2.wav");
    std::ofstream(inner + smallName.toStdString(), std::ios::binary) << "RIFF";

    for (const QFont& chosen : MachineFonts()) {
        SCOPED_TRACE(chosen.family().toStdString());
        const ApplicationFont font(chosen);
        QWidget owner;
        platform::FileDialogRequest request;
        request.openMode = true;
        request.filter = "WAVE File|*.wav";
        request.initialFolder = folder.Path();
        Shown outer, moved;
        QString fileSize, fileModified, folderKind, bigSize, smallSize;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            outer = ReadWhenListed(*dialog, {fileName, bigName, folderName});
            fileSize = outer.Cell(fileName, 1);
            fileModified = outer.Cell(fileName, 3);
            folderKind = outer.Cell(folderName, 2);
            bigSize = outer.Cell(bigName, 1);
            DoubleClickRow(*dialog, outer, folderName);
            moved = ReadWhenListed(*dialog, {smallName});
            smallSize = moved.Cell(smallName, 1);
            dialog->reject();
        });
        EXPECT_EQ(platform::RunFileDialog(&owner, request), std::nullopt);
        ASSERT_TRUE(outer.loaded);
        ASSERT_TRUE(moved.loaded);

        // In the C locale these would be "900 bytes", "5 Mar 2024 14:07:00" and "Folder".
        EXPECT_EQ(fileSize.toStdString(), japanese.formattedDataSize(900).toStdString());
        EXPECT_EQ(fileModified.toStdString(),
                  japanese.toString(modified, QLocale::ShortFormat).toStdString());
        EXPECT_EQ(folderKind.toStdString(), "フォルダー");
        EXPECT_EQ(bigSize.toStdString(),
                  japanese.formattedDataSize(INT64_C(3) << 29).toStdString());
        EXPECT_EQ(smallSize.toStdString(), japanese.formattedDataSize(4).toStdString());
        // Headers, labels and buttons are Japanese: no Latin letters beyond a mnemonic "(&N)".
        // The filter's own description is the program's and stays as it is.
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z]\\)"));
        for (QString text : outer.headers + outer.labels) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(text.remove(mnemonic).contains(latin));
        }
        {
            SCOPED_TRACE("the folder first shown");
            ExpectReadable(outer);
        }
        {
            SCOPED_TRACE("the folder moved into");
            ExpectReadable(moved);
            EXPECT_LT(moved.neededWidths[1], outer.neededWidths[1]);
        }
    }
}

}  // namespace
