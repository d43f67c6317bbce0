#include "platform/qt/qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/qt_text.h"

namespace platform {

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
