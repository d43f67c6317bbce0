#pragma once
// Open and save file dialogs owned by a dialog window.

#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

#include "platform/window_system.h"

namespace platform {

// "WAVE File|*.wav" as Qt's name filters: "WAVE File (*.wav)".
QStringList NameFilters(const std::string& barFilter);

// Runs Qt's own file dialog over owner; the chosen absolute path, or nothing when cancelled.
std::optional<std::string> RunFileDialog(QWidget* owner, const FileDialogRequest& request);

}  // namespace platform
