#pragma once
// The dialog fonts: a Japanese proportional gothic for the Japanese face, a bold sans for the
// black Latin face, at 96 pixels per inch.

#include <QFont>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace platform {

// The installed family that shows Japanese text: IPAPGothic when present, else another Japanese
// gothic, else any family that supports Japanese; empty when there is none.
QString JapaneseGothicFamily();

// The font a template names, at its point size: 9 points are 12 pixels high.
QFont DialogFont(const std::string& faceName, int32_t pointSize);

// The base units of a dialog in that font: the fixed ones for the main dialog's 9-point Japanese
// face, so that its every pixel is the same on every machine; any other font's measured as the
// dialog manager measures them, so that a dialog's texts fit it in its own font.
BaseUnits BaseUnitsOf(const std::string& faceName, int32_t pointSize);

// The font of menus, message boxes and file dialogs: the Japanese gothic of the main dialog.
QFont InterfaceFont();

}  // namespace platform
