#include "platform/qt/qt_dialog_widget.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>
#include <utility>

namespace platform {

DialogWidget::DialogWidget(QWidget* parent, std::function<void()> onClose)
    : QDialog(parent), onClose_(std::move(onClose)) {}

void DialogWidget::EndRun(int result) {
    ending_ = true;
    done(result);
}

int DialogWidget::RunWithoutModality() {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    return result();
}

void DialogWidget::PlaceFrameAt(QPoint position) {
    framePosition_ = position;
    // QDialog would centre a window that was never moved.
    setAttribute(Qt::WA_Moved);
}

// Set on the native window as it is about to be mapped, with the widget's final size first: a
// later resize of the native window would make the position the client area's again, and a
// window manager would then put the title bar above the screen.
void DialogWidget::showEvent(QShowEvent* event) {
    if (framePosition_ && windowHandle()) {
        windowHandle()->resize(size());
        windowHandle()->setFramePosition(*framePosition_);
    }
    QDialog::showEvent(event);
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
