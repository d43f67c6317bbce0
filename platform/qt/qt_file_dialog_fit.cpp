#include "platform/qt/qt_file_dialog_fit.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/qt_file_columns.h"

namespace platform {
namespace {

// The columns fitted to their texts; the name takes the rest.
constexpr std::array<int, 3> kFittedColumns = {kSizeColumn, kKindColumn, kModifiedColumn};

}  // namespace

FileDialogFit::FileDialogFit(QFileDialog& dialog)
    : dialog_(dialog), details_(dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    dialog_.installEventFilter(this);
    if (!details_) {
        return;
    }
    QHeaderView& header = *details_->header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (int column : kFittedColumns) {
        header.setSectionResizeMode(column, QHeaderView::Interactive);
    }
    const QAbstractItemModel* model = details_->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &FileDialogFit::FitRows);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                FitRows(from.parent(), from.row(), to.row());
            });
    // A move to a folder whose rows the model already holds inserts none.
    connect(&dialog_, &QFileDialog::directoryEntered, this, &FileDialogFit::FitFolder);
}

bool FileDialogFit::eventFilter(QObject* watched, QEvent* event) {
    // The splitter has its width only once the dialog is shown, and the folder shown first is
    // the dialog's own choice until then: setting it announces nothing.
    if (watched == &dialog_ && event->type() == QEvent::Show) {
        FitPlaces();
        FitFolder();
    }
    return false;
}

// Widens the fitted columns to the texts of rows first to last, when they are of the folder
// shown; another folder is measured anew. Within a folder a column is never narrowed, so that a
// column the user widened stays so.
void FileDialogFit::FitRows(const QModelIndex& parent, int first, int last) {
    if (!details_ || parent != details_->rootIndex()) {
        return;
    }
    if (folder_ != details_->rootIndex()) {
        FitFolder();
        return;
    }
    const QAbstractItemModel& model = *details_->model();
    QHeaderView& header = *details_->header();
    for (int column : kFittedColumns) {
        for (int row = first; row <= last; ++row) {
            widths_[column] =
                std::max(widths_[column],
                         details_->sizeHintForIndex(model.index(row, column, parent)).width());
        }
        if (header.sectionSize(column) < widths_[column]) {
            header.resizeSection(column, widths_[column]);
        }
    }
}

// Sets the fitted columns to the widest of their header and their texts in the folder shown.
void FileDialogFit::FitFolder() {
    if (!details_) {
        return;
    }
    folder_ = details_->rootIndex();
    QHeaderView& header = *details_->header();
    for (int column : kFittedColumns) {
        widths_[column] = header.sectionSizeHint(column);
        header.resizeSection(column, widths_[column]);
    }
    FitRows(folder_, 0, details_->model()->rowCount(folder_) - 1);
}

void FileDialogFit::FitPlaces() {
    auto* splitter = dialog_.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog_.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!splitter || !places || splitter->count() != 2) {
        return;
    }
    const QList<int> sizes = splitter->sizes();
    const int width = places->sizeHintForColumn(0) + 2 * places->frameWidth();
    splitter->setSizes({width, std::max(0, sizes.value(0) + sizes.value(1) - width)});
}

}  // namespace platform
