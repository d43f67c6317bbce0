#include "platform/qt/qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>

#include "platform/qt/qt_file_columns.h"
#include "platform/qt/qt_file_dialog_fit.h"
#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// Wide enough for the places and for the name, size, kind and date columns side by side; Qt's
// own size cuts a long name and the dates short.
constexpr int kDialogWidth = 880;
constexpr int kDialogHeight = 520;

// Sizes, folder kinds and dates in the given locale: Qt's file system model writes sizes and
// dates in the process's system locale, which is C where LANG is unset.
class LocalizedFileColumns : public QIdentityProxyModel {
  public:
    LocalizedFileColumns(const QLocale& locale, QObject* parent)
        : QIdentityProxyModel(parent), locale_(locale) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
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
        return QIdentityProxyModel::data(index, role);
    }

  private:
    QLocale locale_;
};

// Japanese throughout, dates and sizes included, and wide enough that every column can be read.
void MakeReadable(QFileDialog& dialog) {
    dialog.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    dialog.setProxyModel(new LocalizedFileColumns(dialog.locale(), &dialog));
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
    MakeReadable(dialog);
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
