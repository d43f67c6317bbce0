#pragma once
// The three-dimensional look of controls: the Fusion style in the classic grey of dialogs.

#include <QApplication>
#include <QPalette>

namespace platform {

QPalette ClassicPalette();
void ApplyClassicLook(QApplication& application);

}  // namespace platform
