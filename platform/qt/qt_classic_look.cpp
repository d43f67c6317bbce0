/*
 * Builds a palette of dialog grey, white and black and applies it to the whole application
 * together with the Fusion style.
 */
#include "platform/qt/qt_classic_look.h"

#include <QColor>
#include <QStyleFactory>

#include "platform/window_system.h"

namespace platform {

QPalette ClassicPalette() {
    const QColor face(kDialogFace.r, kDialogFace.g, kDialogFace.b);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor shadow(128, 128, 128);
    QPalette palette;
    // setColor without a group sets the active, inactive and disabled colours alike, so the
    // disabled ones have to come after these lines.
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::WindowText, black);
    palette.setColor(QPalette::ButtonText, black);
    palette.setColor(QPalette::Text, black);
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::Light, white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Shadow, black);
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, black);
    palette.setColor(QPalette::PlaceholderText, shadow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, shadow);
    }
    // A disabled entry field takes the dialog's grey in place of white.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

void ApplyClassicLook(QApplication& application) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // create gives null where the style is absent, and the current style then stays; setStyle
        // takes ownership of the object.
        application.setStyle(fusion);
    }
    // After the style, since a change of style can reset the palette.
    application.setPalette(ClassicPalette());
}

}  // namespace platform
