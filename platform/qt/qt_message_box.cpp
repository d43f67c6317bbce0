/*
 * Runs modal Qt boxes, translating the platform's styles and roles into Qt's and the outcome back
 * into an id or an index. Both functions build their box on the stack, block in exec and return
 * once it has closed. The question box keeps its button pointers in the question's order, so that
 * the clicked one can be turned back into an index.
 */
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/qt/qt_text.h"
#include "platform/window_system.h"

namespace platform {
namespace {

constexpr uint32_t kIconMask = 0xF0;

// The masked bits are compared as one value, not tested singly, so a style with any other icon
// shows none.
QMessageBox::Icon IconOf(uint32_t style) {
    return (style & kIconMask) == kMbIconExclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

QString TitleOf(const std::string& caption) {
    return ToQString(caption.empty() ? std::string(kProgramTitle) : caption);
}

QMessageBox::ButtonRole QtRoleOf(ButtonRole role) {
    switch (role) {
        case ButtonRole::Accept:
            return QMessageBox::AcceptRole;
        case ButtonRole::Destructive:
            return QMessageBox::DestructiveRole;
        case ButtonRole::Reject:
            break;
    }
    return QMessageBox::RejectRole;
}

}  // namespace

int32_t RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                      uint32_t style) {
    QMessageBox box(IconOf(style), TitleOf(caption), ToQString(text), QMessageBox::Ok, owner);
    // Left to itself Qt guesses the format, and text that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // A box with only an OK button answers OK however it is closed.
    return kIdOk;
}

size_t RunQuestionBox(QWidget* owner, const MessageBoxQuestion& question) {
    QMessageBox box(IconOf(question.style), TitleOf(question.caption), ToQString(question.text),
                    QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> buttons;
    for (const MessageBoxButton& button : question.buttons) {
        buttons.push_back(box.addButton(ToQString(button.text), QtRoleOf(button.role)));
    }
    // An index outside the buttons throws std::out_of_range here, before the box is shown.
    box.setDefaultButton(buttons.at(question.defaultButton));
    box.setEscapeButton(buttons.at(question.escapeButton));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return i;
        }
    }
    // Closed by other means than a button: as Escape closes it.
    return question.escapeButton;
}

}  // namespace platform
