#include "platform/qt/qt_dialog_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <utility>

namespace platform {

DialogWidget::DialogWidget(QWidget* parent, std::function<void()> onClose)
    : QDialog(parent), onClose_(std::move(onClose)) {}

void DialogWidget::EndRun(int result) {
    ending_ = true;
    done(result);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        event->ignore();
        onClose_();
    }
    // The close message may have ended the run; then the window closes after all.
    if (ending_) {
        event->accept();
    }
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
}

}  // namespace platform
