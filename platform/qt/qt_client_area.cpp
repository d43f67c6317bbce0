/*
 * Shows the surface in a widget of its size and turns Qt's mouse events into dialog messages. A
 * change in the surface reaches the listener set here, which has Qt repaint that rectangle through
 * paintEvent. The mouse handlers go through Deliver, which drops events not meant for the dialog
 * and keeps the pointer's position while onMouse_ runs.
 */
#include "platform/qt/qt_client_area.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "platform/qt/qt_geometry.h"

namespace platform {

ClientArea::ClientArea(Surface& surface, std::function<void(MouseMessage)> onMouse, QWidget* parent)
    : QWidget(parent), surface_(surface), onMouse_(std::move(onMouse)) {
    setFixedSize(surface.Width(), surface.Height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    surface_.SetChangeListener([this](const Rect& area) { update(ToQRect(area)); });
}

ClientArea::~ClientArea() {
    // The listener holds this, and the surface outlives the widget.
    surface_.SetChangeListener(nullptr);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    // Wraps the surface's memory without a copy. The stride is given because rows are not padded
    // to 4 bytes: 5 pixels take 15 bytes, not 16.
    const QImage pixels(surface_.Data(), surface_.Width(), surface_.Height(), surface_.Width() * 3,
                        QImage::Format_RGB888);
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        painter.drawImage(area.topLeft(), pixels, area);
    }
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    Deliver(MouseMessage::Move, *event);
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Deliver(MouseMessage::LeftDown, *event);
    }
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Deliver(MouseMessage::LeftUp, *event);
    }
}

// The dialog's window class takes no double clicks: Qt's stand-in for the second press is a
// button-down like the first.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Deliver(MouseMessage::LeftDown, *event);
    }
}

void ClientArea::Deliver(MouseMessage message, const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    if (!ReachesDialog(at)) {
        return;
    }
    // A handler may run a nested event loop that delivers more; the outer position comes back.
    const std::optional<QPoint> outer = std::exchange(delivering_, at);
    onMouse_(message);
    delivering_ = outer;
}

bool ClientArea::ReachesDialog(QPoint at) const {
    // childAt passes over children that are transparent to the mouse, so a point on one of them
    // counts as the dialog.
    return rect().contains(at) && childAt(at) == nullptr;
}

}  // namespace platform
