#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"
#include "platform/window_system.h"

namespace platform {
namespace {

constexpr uint32_t kIconMask = 0xF0;

QMessageBox::Icon IconOf(uint32_t style) {
    return (style & kIconMask) == kMbIconExclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

}  // namespace

int32_t RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                      uint32_t style) {
    QMessageBox box(IconOf(style), ToQString(caption), ToQString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // A box with only an OK button answers OK however it is closed.
    return kIdOk;
}

}  // namespace platform
