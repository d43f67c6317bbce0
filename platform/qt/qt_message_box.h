#pragma once
// Message boxes owned by a dialog window.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window_system.h"

namespace platform {

// Runs a modal box over owner with an OK button and the icon of style; returns kIdOk.
int32_t RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                      uint32_t style);

// Runs a modal box over owner with the question's buttons, its default button taking Enter and
// its escape button Escape and the close box; returns the index of the button chosen.
size_t RunQuestionBox(QWidget* owner, const MessageBoxQuestion& question);

}  // namespace platform
