#pragma once
// Message boxes owned by a dialog window.

#include <QWidget>
#include <cstdint>
#include <string>

namespace platform {

// Runs a modal box over owner with an OK button and the icon of style; returns kIdOk.
int32_t RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                      uint32_t style);

}  // namespace platform
