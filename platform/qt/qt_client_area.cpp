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
    surface_.SetChangeListener(nullptr);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    const QImage pixels(surface_.Data(), surface_.Width(), surface_.Height(), surface_.Width() * 3,
                        QImage::Format_RGB888);
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        painter.drawImage(area.topLeft(), pixels, area);
    }
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    if (ReachesDialog(*event)) {
        onMouse_(MouseMessage::Move);
    }
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ReachesDialog(*event)) {
        onMouse_(MouseMessage::LeftDown);
    }
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ReachesDialog(*event)) {
        onMouse_(MouseMessage::LeftUp);
    }
}

// The dialog window class takes double clicks, so the second press of one is no button-down.
void ClientArea::mouseDoubleClickEvent(QMouseEvent*) {}

bool ClientArea::ReachesDialog(const QMouseEvent& event) const {
    const QPoint at = event.position().toPoint();
    return rect().contains(at) && childAt(at) == nullptr;
}

}  // namespace platform
