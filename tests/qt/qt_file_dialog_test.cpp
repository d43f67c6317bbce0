// The file dialog as the user sees it: Japanese headers, labels and buttons, sizes, kinds and dates
// in the Japanese locale although the process runs in the C locale, and columns and places as wide
// as their texts in whatever font they are shown in.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_fonts.h"
#include "qt/support/file_dialog_answer.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the open dialog showed for one folder.
struct Shown {
    bool loaded = false;
    QStringList headers;
    QStringList labels;                // labels and button texts
    QMap<QString, QStringList> cells;  // each row's texts by its name
    // Per column: its width, its header's width and the width of its widest text.
    QList<int> columnWidths, headerWidths, neededWidths;
    int headerLength = 0, detailsWidth = 0;
    int placesWidth = 0, placesNeeded = 0;  // the list of places on the left

    QString Cell(const QString& name, int column) const { return cells.value(name).value(column); }
};

QMap<QString, QStringList> Cells(const QAbstractItemModel& model, const QModelIndex& folder) {
    QMap<QString, QStringList> cells;
    for (int row = 0; row < model.rowCount(folder); ++row) {
        QStringList texts;
        for (int column = 0; column < 4; ++column) {
            texts << model.index(row, column, folder).data().toString();
        }
        cells.insert(texts.first(), texts);
    }
    return cells;
}

// Waits until the dialog's details list every one of names, and reads what the dialog shows.
Shown ReadWhenListed(QFileDialog& dialog, const QStringList& names) {
    Shown shown;
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) {
        return shown;
    }
    shown.loaded = QTest::qWaitFor(
        [&] {
            shown.cells = Cells(*details->model(), details->rootIndex());
            return std::all_of(names.begin(), names.end(),
                               [&](const QString& name) { return shown.cells.contains(name); });
        },
        5000);
    const QHeaderView& header = *details->header();
    for (int column = 0; column < 4; ++column) {
        shown.headers << details->model()->headerData(column, Qt::Horizontal).toString();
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

// Waits until the text in column of row name is no longer was, and reads what the dialog shows.
Shown ReadWhenChanged(QFileDialog& dialog, const QString& name, int column, const QString& was) {
    Shown shown;
    const bool changed = QTest::qWaitFor([&] {
        shown = ReadWhenListed(dialog, {name});
        return shown.Cell(name, column) != was;
    });
    shown.loaded = shown.loaded && changed;
    return shown;
}

// Opens the folder of row name in the details with a double click, as the user would.
void DoubleClickRow(QFileDialog& dialog, const QString& name) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = details ? details->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(details->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, details->rootIndex());
        if (index.data().toString() == name) {
            const QPoint at =
                details->viewport()->mapTo(&dialog, details->visualRect(index).center());
            QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
    }
}

// Sets the file's time within the minute given, so that the shown minute is that one.
void SetModified(const std::string& file, const QDateTime& minute) {
    const qint64 fromNow = QDateTime::currentDateTime().msecsTo(minute.addSecs(30));
    fs::last_write_time(file,
                        fs::file_time_type::clock::now() + std::chrono::milliseconds(fromNow));
}

const QString kLongName = QStringLiteral("a rather long recording name with a click.wav");
const QString kBigName = QStringLiteral("take 1.wav");
const QString kFolderName = QStringLiteral("録音");
const QString kSmallName = QStringLiteral("take 2.wav");
const QDateTime kLongNameModified(QDate(2024, 3, 5), QTime(14, 7));

// In the folder shown, a long name of 900 bytes, a take of 1.5 GiB and a folder that holds a
// take of 4 bytes: the size column needs less room in the folder than beside it. Beside the
// folder shown, which the model reads too, a take whose size needs more room than any shown.
struct Folders {
    TempFolder top;
    std::string shown = top.File("shown") + "/";
    std::string inner = shown + kFolderName.toStdString() + "/";

    Folders() {
        std::ofstream(top.File("beside.wav"), std::ios::binary) << std::string(1000, '\0');
        fs::create_directories(inner);
        const std::string longName = shown + kLongName.toStdString();
        std::ofstream(longName, std::ios::binary) << std::string(900, '\0');
        SetModified(longName, kLongNameModified);
        std::ofstream(shown + kBigName.toStdString(), std::ios::binary) << "RIFF";
        fs::resize_file(shown + kBigName.toStdString(), UINT64_C(3) << 29);
        std::ofstream(inner + kSmallName.toStdString(), std::ios::binary) << "RIFF";
    }
};

// What the open dialog showed in the folder it opened in, in the folder a double click went
// into, there once a take grew, and in the first again, backed up to with the parent folder's
// button.
struct Visit {
    Shown outer, moved, grown, back;
};

Visit ShowAndMove(const Folders& folders) {
    QWidget owner;
    platform::FileDialogRequest request;
    request.openMode = true;
    request.filter = "WAVE File|*.wav";
    request.initialFolder = folders.shown;
    Visit visit;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        visit.outer = ReadWhenListed(*dialog, {kLongName, kBigName, kFolderName});
        DoubleClickRow(*dialog, kFolderName);
        visit.moved = ReadWhenListed(*dialog, {kSmallName});
        // The take grows while shown, and the folder's watcher hears of it when another arrives.
        const std::string small = folders.inner + kSmallName.toStdString();
        fs::resize_file(small, 1000);
        SetModified(small, kLongNameModified);
        std::ofstream(folders.inner + "take 3.wav", std::ios::binary) << "RIFF";
        visit.grown = ReadWhenChanged(*dialog, kSmallName, 1, visit.moved.Cell(kSmallName, 1));
        if (auto* up = dialog->findChild<QToolButton*>(QStringLiteral("toParentButton"))) {
            QTest::mouseClick(up, Qt::LeftButton);
        }
        visit.back = ReadWhenListed(*dialog, {kLongName, kBigName, kFolderName});
        dialog->reject();
    });
    EXPECT_EQ(platform::RunFileDialog(&owner, request), std::nullopt);
    return visit;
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

// The interface font, and a Latin sans and serif and every Japanese family the machine has at
// its size.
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

TEST(QtFileDialog, ShowsSizesAndDatesInTheJapaneseLocaleInColumnsAsWideAsTheirTextsInEveryFont) {
    // The process itself is not Japanese, so nothing below comes from its locale.
    ASSERT_NE(QLocale::system().language(), QLocale::Japanese);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QFont& chosen : MachineFonts()) {
        SCOPED_TRACE(chosen.family().toStdString());
        const ApplicationFont font(chosen);
        const Folders folders;
        const Visit visit = ShowAndMove(folders);
        {
            SCOPED_TRACE("the folder first shown");
            ExpectReadable(visit.outer);
        }
        {
            SCOPED_TRACE("the folder moved into");
            ExpectReadable(visit.moved);
            EXPECT_LT(visit.moved.neededWidths[1], visit.outer.neededWidths[1]);
        }
        {
            SCOPED_TRACE("the take grown while shown");
            ExpectReadable(visit.grown);
            EXPECT_GT(visit.grown.neededWidths[1], visit.moved.neededWidths[1]);
        }
        {
            SCOPED_TRACE("the folder backed up to");
            ExpectReadable(visit.back);
        }

        // In the C locale these would be "900 bytes", "5 Mar 2024 14:07:00" and "Folder".
        const Shown& outer = visit.outer;
        EXPECT_EQ(outer.Cell(kLongName, 1).toStdString(),
                  japanese.formattedDataSize(900).toStdString());
        EXPECT_EQ(outer.Cell(kLongName, 3).toStdString(),
                  japanese.toString(kLongNameModified, QLocale::ShortFormat).toStdString());
        EXPECT_EQ(outer.Cell(kFolderName, 2).toStdString(), "フォルダー");
        EXPECT_EQ(outer.Cell(kBigName, 1).toStdString(),
                  japanese.formattedDataSize(INT64_C(3) << 29).toStdString());
        EXPECT_EQ(visit.moved.Cell(kSmallName, 1).toStdString(),
                  japanese.formattedDataSize(4).toStdString());
        EXPECT_EQ(visit.grown.Cell(kSmallName, 1).toStdString(),
                  japanese.formattedDataSize(1000).toStdString());
    }
}

TEST(QtFileDialog, ShowsWholeHeadersOverAnEmptyFolder) {
    // The second dialog starts where the first was left, beside its folder, and learns of the
    // folder asked for before it shows it.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const TempFolder empty;
        QWidget owner;
        platform::FileDialogRequest request;
        request.openMode = true;
        request.initialFolder = empty.Path();
        Shown shown;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = ReadWhenListed(*dialog, {});
                dialog->reject();
            }
        });
        EXPECT_EQ(platform::RunFileDialog(&owner, request), std::nullopt);
        ASSERT_TRUE(shown.loaded);
        EXPECT_TRUE(shown.cells.isEmpty());
        for (int column = 1; column < 4; ++column) {
            EXPECT_EQ(shown.columnWidths[column], shown.headerWidths[column]) << column;
        }
        EXPECT_GE(shown.columnWidths[0], shown.headerWidths[0]);
        EXPECT_EQ(shown.headerLength, shown.detailsWidth);
    }
}

// A save dialog starts in the folder asked for, proposing the name asked for; a name typed there
// without a folder is a file of that folder, with the default extension, wherever the program
// was started.
TEST(QtFileDialog, StartsInTheFolderAskedForWithTheNameAndKeepsATypedNameInThatFolder) {
    const TempFolder recordings;
    const TempFolder started;
    std::ofstream(recordings.File("take.wav")) << "RIFF";
    const fs::path before = fs::current_path();
    fs::current_path(started.Path());
    QWidget owner;
    platform::FileDialogRequest request;
    request.openMode = false;
    request.defaultExtension = "wav";
    request.filter = "WAVE File|*.wav";
    request.initialFolder = recordings.Path().substr(0, recordings.Path().size() - 1);
    request.initialFileName = "take.wav";
    QString shownFolder;
    QString shownName;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                shownName = name->text();
            }
            AnswerFileDialog(QStringLiteral("fixed5"));
        }
    });
    const std::optional<std::string> chosen = platform::RunFileDialog(&owner, request);
    fs::current_path(before);
    EXPECT_EQ(shownFolder.toStdString(), *request.initialFolder);
    EXPECT_EQ(shownName.toStdString(), "take.wav");
    EXPECT_EQ(chosen, std::optional<std::string>(recordings.File("fixed5.wav")));
}

TEST(QtFileDialog, SpeaksJapaneseInItsHeadersLabelsAndButtons) {
    if (!QTranslator().load(QStringLiteral("qtbase_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        GTEST_SKIP() << "Qt's Japanese translations (Debian package qt6-translations-l10n) are "
                        "not installed";
    }
    const Folders folders;
    const Shown shown = ShowAndMove(folders).outer;
    ASSERT_TRUE(shown.loaded);
    // No Latin letters beyond a mnemonic "(&N)". The filter's own description is the program's
    // and stays as it is.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z]\\)"));
    EXPECT_EQ(shown.headers.size(), 4);
    EXPECT_FALSE(shown.labels.isEmpty());
    for (QString text : shown.headers + shown.labels) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.remove(mnemonic).contains(latin));
    }
}

}  // namespace
