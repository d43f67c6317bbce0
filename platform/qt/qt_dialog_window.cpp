#include "platform/qt/qt_dialog_window.h"

#include <QApplication>
#include <QCursor>
#include <QVBoxLayout>

#include "platform/qt/qt_client_area.h"
#include "platform/qt/qt_expose_watcher.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_key_router.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_text.h"

namespace platform {
namespace {

Rect ClientRectOf(const DialogTemplate& dialog, BaseUnits units) {
    return DluToPixels(DluRect{0, 0, dialog.rect.width, dialog.rect.height}, units);
}

// A window without an owner is a top-level window of its own, listed on the taskbar; as a Qt
// dialog it would be made transient for Qt's hidden client leader window, which taskbars skip.
Qt::WindowFlags FlagsOf(const DialogTemplate& dialog, bool owned) {
    Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (dialog.minimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (dialog.maximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// While a nested modal runs over a window, remembers the window's focused control; when the modal
// has ended, activates the window again and gives the control back its focus. A window manager
// would hand the focus back to the window; without one, X gives it to the root window.
class FocusReturn {
  public:
    explicit FocusReturn(QWidget* window) : window_(window), focus_(window->focusWidget()) {}
    ~FocusReturn() {
        if (!window_ || !window_->isVisible()) {
            return;
        }
        window_->activateWindow();
        if (focus_ && focus_->window() == window_) {
            focus_->setFocus(Qt::OtherFocusReason);
        }
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

}  // namespace

QtWindow::QtWindow(const DialogTemplate& dialog, const MenuTemplate* menu, WindowEvents& events,
                   QtWindow* owner)
    : dialog_(dialog),
      events_(events),
      owner_(owner),
      units_(BaseUnitsOf(dialog.fontName, dialog.fontPointSize)),
      surface_(ClientRectOf(dialog, units_).Width(), ClientRectOf(dialog, units_).Height(),
               kDialogFace),
      widget_(new DialogWidget(owner ? owner->widget_.data() : nullptr,
                               [this] { events_.OnCloseMessage(); })),
      client_(new ClientArea(
          surface_, [this](MouseMessage message) { events_.OnMouseMessage(message); }, widget_)),
      controls_(dialog, units_, client_, [this](int32_t id) { events_.OnCommandMessage(id); }),
      timer_(new QTimer(widget_)) {
    widget_->setWindowFlags(FlagsOf(dialog, owner != nullptr));
    widget_->setWindowTitle(ToQString(dialog.caption));
    widget_->setFont(DialogFont(dialog.fontName, dialog.fontPointSize));

    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (menu) {
        menu_.emplace(*menu, widget_, [this](int32_t id) { events_.OnCommandMessage(id); });
        layout->setMenuBar(menu_->Bar());
    }
    layout->addWidget(client_);

    QObject::connect(timer_, &QTimer::timeout, widget_,
                     [this] { events_.OnTimerMessage(timerId_); });
    new KeyRouter(widget_, [this](Key key) { events_.OnKeyMessage(key); });
    new ExposeWatcher(widget_, [this] { events_.OnPaintMessage(); });
}

QtWindow::~QtWindow() {
    ResetWaitCursor();
    delete widget_.data();
}

void QtWindow::EnableControl(int32_t id, bool enable) {
    controls_.Widget(id).setEnabled(enable);
}

bool QtWindow::IsControlEnabled(int32_t id) const {
    return controls_.Widget(id).isEnabled();
}

void QtWindow::ShowControl(int32_t id, bool show) {
    controls_.Widget(id).setVisible(show);
}

// The control's own visible state, whether or not the window is shown yet.
bool QtWindow::IsControlVisible(int32_t id) const {
    return !controls_.Widget(id).isHidden();
}

void QtWindow::SetControlText(int32_t id, const std::string& text) {
    controls_.SetText(id, text);
}

std::string QtWindow::ControlText(int32_t id) const {
    return controls_.Text(id);
}

void QtWindow::SetRadioChecked(int32_t id, bool checked) {
    controls_.SetChecked(id, checked);
}

bool QtWindow::IsRadioChecked(int32_t id) const {
    return controls_.IsChecked(id);
}

Rect QtWindow::ControlRect(int32_t id) const {
    return FromQRect(controls_.Widget(id).geometry());
}

std::optional<int32_t> QtWindow::FocusedControl() const {
    return controls_.IdOf(widget_->focusWidget());
}

void QtWindow::SetFocus(int32_t id) {
    controls_.Widget(id).setFocus(Qt::OtherFocusReason);
}

void QtWindow::EnableMenuItem(int32_t commandId, bool enable) {
    if (QAction* item = menu_ ? menu_->Find(commandId) : nullptr) {
        item->setEnabled(enable);
    }
}

bool QtWindow::IsMenuItemEnabled(int32_t commandId) const {
    const QAction* item = menu_ ? menu_->Find(commandId) : nullptr;
    return item && item->isEnabled();
}

void QtWindow::DrawMenuBar() {
    if (menu_) {
        menu_->Bar()->update();
    }
}

void QtWindow::SetTitle(const std::string& title) {
    widget_->setWindowTitle(ToQString(title));
}

std::string QtWindow::Title() const {
    return FromQString(widget_->windowTitle());
}

void QtWindow::SetIcon(const IconResource& icon, bool large) {
    if (large) {
        largeIcon_ = &icon.large;
    } else {
        smallIcon_ = &icon.small;
    }
    widget_->setWindowIcon(IconOf({largeIcon_, smallIcon_}));
}

// While a mouse message is handled, the pointer is where its event happened; otherwise it is
// read from the screen now.
Point QtWindow::PointerPosition() const {
    const std::optional<QPoint> delivered = client_->DeliveredPointer();
    const QPoint at = delivered ? *delivered : client_->mapFromGlobal(QCursor::pos());
    return Point{at.x(), at.y()};
}

bool QtWindow::IsMinimized() const {
    return widget_->isMinimized();
}

void QtWindow::StartTimer(int32_t timerId, int32_t periodMs) {
    timerId_ = timerId;
    timer_->start(periodMs);
}

void QtWindow::PostCommand(int32_t id) {
    // Queued to the event loop, which the modal run enters once the window is shown; a window
    // destroyed first takes the posted command with it.
    QTimer::singleShot(0, widget_, [this, id] { events_.OnCommandMessage(id); });
}

void QtWindow::BeginWaitCursor() {
    if (waitCursorCount_++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void QtWindow::EndWaitCursor() {
    if (waitCursorCount_ > 0 && --waitCursorCount_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void QtWindow::ResetWaitCursor() {
    if (waitCursorCount_ > 0) {
        waitCursorCount_ = 0;
        QApplication::restoreOverrideCursor();
    }
}

int32_t QtWindow::MessageBox(const std::string& text, const std::string& caption, uint32_t style) {
    const FocusReturn focus(widget_);
    return RunMessageBox(widget_, text, caption, style);
}

size_t QtWindow::AskMessageBox(const MessageBoxQuestion& question) {
    const FocusReturn focus(widget_);
    return RunQuestionBox(widget_, question);
}

std::optional<std::string> QtWindow::RunFileDialog(const FileDialogRequest& request) {
    const FocusReturn focus(widget_);
    return platform::RunFileDialog(widget_, request);
}

void QtWindow::EndModal(int32_t result) {
    endedWith_ = result;
    widget_->EndRun(result);
}

int32_t QtWindow::RunModal() {
    if (!endedWith_) {
        // An owned window is centred on its owner, as QDialog places one that was never moved.
        if (!owner_) {
            widget_->PlaceFrameAt(Placement());
        }
        if (owner_) {
            const FocusReturn focus(owner_->widget_);
            widget_->exec();
        } else {
            // A window of its own blocks no other: window managers would mark a modal one
            // _NET_WM_STATE_MODAL.
            widget_->RunWithoutModality();
        }
    }
    return endedWith_ ? *endedWith_ : widget_->result();
}

QWidget& QtWindow::ClientWidget() const {
    return *client_;
}

QPoint QtWindow::Placement() const {
    const Rect at = DluToPixels(DluRect{dialog_.rect.x, dialog_.rect.y, 0, 0}, units_);
    return QPoint(at.left, at.top);
}

}  // namespace platform
