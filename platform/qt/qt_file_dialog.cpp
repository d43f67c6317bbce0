#include "platform/qt/qt_file_dialog.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/qt_file_columns.h"
#include "platform/qt/qt_file_dialog_fit.h"
#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// Wide enough for the places and for the name, size, kind and date columns side by side; Qt's
// own size cuts a long name and the dates short.
constexpr int kDialogWidth = 880;
constexpr int kDialogHeight = 520;

// What the file list shows: sizes, folder kinds and dates in the given locale, since Qt's file
// system model writes them in the process's system locale, which is C where LANG is unset; and
// no file that names one of the hidden files, by any name.
class FileList : public QSortFilterProxyModel {
  public:
    FileList(const QLocale& locale, const std::vector<std::string>& hiddenFiles, QObject* parent)
        : QSortFilterProxyModel(parent), locale_(locale) {
        for (const std::string& path : hiddenFiles) {
            if (const std::optional<FileId> id = IdOf(path)) {
                hidden_.push_back(*id);
            }
        }
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const QFileSystemModel* files = Files();
        if (role != Qt::DisplayRole || !files || !index.isValid()) {
            return QSortFilterProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source) ? QString()
                                            : locale_.formattedDataSize(files->size(source));
            case kKindColumn:
                if (files->isDir(source)) {
                    return QStringLiteral("フォルダー");
                }
                break;
            case kModifiedColumn:
                return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QSortFilterProxyModel::data(index, role);
    }

    // The file system model sorts, folders first; the list keeps its order.
    void sort(int column, Qt::SortOrder order) override {
        if (sourceModel()) {
            sourceModel()->sort(column, order);
        }
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QFileSystemModel* files = Files();
        if (hidden_.empty() || !files) {
            return true;
        }
        const QModelIndex source = files->index(row, 0, parent);
        if (files->isDir(source)) {
            return true;
        }
        const std::optional<FileId> id = IdOf(FromQString(files->filePath(source)));
        return !id || std::find(hidden_.begin(), hidden_.end(), *id) == hidden_.end();
    }

  private:
    // The device and inode that a path names, links followed.
    using FileId = std::pair<dev_t, ino_t>;
    static std::optional<FileId> IdOf(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return FileId{info.st_dev, info.st_ino};
    }

    const QFileSystemModel* Files() const {
        return qobject_cast<const QFileSystemModel*>(sourceModel());
    }

    QLocale locale_;
    std::vector<FileId> hidden_;
};

// Japanese throughout, dates and sizes included, at a size that shows the columns side by side,
// and without the hidden files.
void MakeReadable(QFileDialog& dialog, const std::vector<std::string>& hiddenFiles) {
    dialog.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    dialog.setProxyModel(new FileList(dialog.locale(), hiddenFiles, &dialog));
    QSize size(kDialogWidth, kDialogHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size());
    }
    dialog.resize(size);
}

}  // namespace

QStringList NameFilters(const std::string& barFilter) {
    const QStringList parts = ToQString(barFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;
        }
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

std::optional<std::string> RunFileDialog(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    MakeReadable(dialog, request.hiddenFiles);
    FileDialogFit fit(dialog);
    dialog.setWindowTitle(request.openMode ? QStringLiteral("ファイルを開く")
                                           : QStringLiteral("名前を付けて保存"));
    dialog.setAcceptMode(request.openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // No must-exist flag is asked for: a name that names nothing goes to the caller.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    }
    if (request.initialFolder) {
        dialog.setDirectory(ToQString(*request.initialFolder));
    }
    if (!request.initialFileName.empty()) {
        dialog.selectFile(ToQString(request.initialFileName));
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & kOfnOverwritePrompt) == 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FromQString(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

}  // namespace platform
