/*
 * Turns the events of a window into calls of handlers held in a table, with built-in answers for
 * OK, Cancel, close and paint when no row matches. Create makes the window and initialises the
 * dialog, and DoModal adds the modal run and destroys the window afterwards. Event handling and
 * OnInitDialog run inside Guarded, which shows a FileError in a box and lets the dialog go on.
 * Data exchange, EndDialog and key handling use the window unchecked, so they need Create to have
 * made it.
 */
#include "platform/dialog_base.h"

#include <utility>

#include "platform/file_error.h"

namespace platform {

DialogBase::DialogBase(WindowSystem& windows, SystemServices& system, const DialogTemplate& dialog,
                       const MenuTemplate* menu)
    : windows_(windows), system_(system), dialog_(dialog), menu_(menu) {}

DialogBase::~DialogBase() = default;

int32_t DialogBase::DoModal(Window* owner) {
    Create(owner);
    // OnInitDialog may already have called EndDialog; the modal loop is then skipped and that
    // result returned.
    const int32_t result = endedWith_ != 0 ? endedWith_ : windows_.RunModal(*window_);
    window_.reset();
    return result;
}

void DialogBase::Create(Window* owner) {
    // Cleared so that a result from an earlier run does not end this one at once.
    endedWith_ = 0;
    window_ = windows_.CreateDialogWindow(dialog_, menu_, *this, owner);
    Guarded([this] {
        if (OnInitDialog()) {
            FocusFirstControl();
        }
    });
}

bool DialogBase::UpdateData(bool saveAndValidate) {
    DataExchange dx(*window_, dialog_, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void DialogBase::EndDialog(int32_t result) {
    // Recorded before the window is told, since DoModal reads it when the dialog ends during
    // initialisation.
    endedWith_ = result;
    window_->EndModal(result);
}

void DialogBase::DoDataExchange(DataExchange&) {}

bool DialogBase::OnInitDialog() {
    UpdateData(false);
    return true;
}

void DialogBase::OnOK() {
    // A value that did not parse keeps the dialog open.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(kIdOk);
}

void DialogBase::OnCancel() {
    EndDialog(kIdCancel);
}

// Rows are searched in the order they were added, so a row for one id must come before a row with
// -1 of the same kind, or it is never reached.
void DialogBase::Route(MessageKind kind, int32_t id, std::function<void()> handler) {
    routes_.push_back(RouteEntry{kind, id, std::move(handler)});
}

void DialogBase::Route(MessageKind kind, std::function<void()> handler) {
    Route(kind, -1, std::move(handler));
}

void DialogBase::DefaultPaint() {}

void DialogBase::DefaultClose() {
    // Sent as a command, so that a handler routed for kIdCancel also answers the closing of the
    // window.
    OnCommandMessage(kIdCancel);
}

void DialogBase::OnCommandMessage(int32_t id) {
    Guarded([this, id] {
        // A routed row for kIdOk or kIdCancel replaces OnOK or OnCancel; any other id without a
        // row is ignored.
        if (Dispatch(MessageKind::Command, id)) {
            return;
        }
        if (id == kIdOk) {
            OnOK();
        } else if (id == kIdCancel) {
            OnCancel();
        }
    });
}

void DialogBase::OnPaintMessage() {
    Guarded([this] {
        if (!Dispatch(MessageKind::Paint, -1)) {
            DefaultPaint();
        }
    });
}

void DialogBase::OnTimerMessage(int32_t timerId) {
    Guarded([this, timerId] { Dispatch(MessageKind::Timer, timerId); });
}

void DialogBase::OnMouseMessage(MouseMessage message) {
    MessageKind kind = MessageKind::MouseMove;
    if (message == MouseMessage::LeftDown) {
        kind = MessageKind::LeftButtonDown;
    } else if (message == MouseMessage::LeftUp) {
        kind = MessageKind::LeftButtonUp;
    }
    Guarded([this, kind] { Dispatch(kind, -1); });
}

void DialogBase::OnCloseMessage() {
    Guarded([this] {
        if (!Dispatch(MessageKind::Close, -1)) {
            DefaultClose();
        }
    });
}

void DialogBase::OnKeyMessage(Key key) {
    if (key == Key::Escape) {
        OnCommandMessage(kIdCancel);
        return;
    }
    // Enter presses the focused push button; anywhere else it is the OK command.
    const std::optional<int32_t> focused = window_->FocusedControl();
    if (focused) {
        const ControlTemplate* control = dialog_.FindControl(*focused);
        // A hidden or disabled button is not pressed, and Enter then falls through to OK.
        if (control && control->kind == ControlKind::PushButton &&
            window_->IsControlVisible(*focused) && window_->IsControlEnabled(*focused)) {
            OnCommandMessage(*focused);
            return;
        }
    }
    OnCommandMessage(kIdOk);
}

bool DialogBase::Dispatch(MessageKind kind, int32_t id) {
    for (const RouteEntry& route : routes_) {
        if (route.kind == kind && (route.id == -1 || route.id == id)) {
            route.handler();
            return true;
        }
    }
    return false;
}

void DialogBase::Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const FileError& error) {
        if (window_) {
            window_->ResetWaitCursor();
        }
        ShowFileErrorBox(error.Describe());
    }
}

void DialogBase::ShowFileErrorBox(const std::string& text) {
    if (window_) {
        window_->MessageBox(text, kProgramTitle, kMbOk | kMbIconExclamation);
    }
}

// Follows the order of the template, not the position on screen; when no control qualifies, the
// focus is left alone.
void DialogBase::FocusFirstControl() {
    for (const ControlTemplate& control : dialog_.controls) {
        if (control.tabStop && control.id != -1 && window_->IsControlVisible(control.id) &&
            window_->IsControlEnabled(control.id)) {
            window_->SetFocus(control.id);
            return;
        }
    }
}

}  // namespace platform
