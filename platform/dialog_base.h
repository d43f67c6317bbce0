#pragma once
// The dialog framework: a window from a template, messages routed to handlers by a table,
// data exchange, OK/Cancel/Enter/Escape, and the error box for file errors that escape a handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_exchange.h"
#include "platform/resources.h"
#include "platform/system_services.h"
#include "platform/window_system.h"

namespace platform {

enum class MessageKind {
    Command,
    Paint,
    Timer,
    LeftButtonDown,
    MouseMove,
    LeftButtonUp,
    Close,
};

class DialogBase : public WindowEvents {
  public:
    DialogBase(WindowSystem& windows, SystemServices& system, const DialogTemplate& dialog,
               const MenuTemplate* menu = nullptr);
    ~DialogBase() override;
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Creates the window, runs it modally and returns the result of EndDialog.
    int32_t DoModal(Window* owner = nullptr);

    // The first half of DoModal: builds the window and runs OnInitDialog, under the error
    // box. Tests and the scenario driver then deliver messages through the window.
    void Create(Window* owner = nullptr);
    // The modal run has ended; 0 while it has not.
    int32_t EndedWith() const { return endedWith_; }
    bool HasWindow() const { return window_ != nullptr; }
    Window& GetWindow() const { return *window_; }
    const DialogTemplate& Template() const { return dialog_; }

    // Members to controls (false) or controls to members (true); false when a value did not parse.
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int32_t result);

    // WindowEvents: every delivery runs under the error box (see Guarded).
    void OnCommandMessage(int32_t id) override;
    void OnPaintMessage() override;
    void OnTimerMessage(int32_t timerId) override;
    void OnMouseMessage(MouseMessage message) override;
    void OnCloseMessage() override;
    void OnKeyMessage(Key key) override;

  protected:
    virtual void DoDataExchange(DataExchange& dx);
    // Transfers members to controls; returns true to let the dialog manager set the focus.
    virtual bool OnInitDialog();
    // Controls to members, then EndDialog(kIdOk).
    virtual void OnOK();
    // EndDialog(kIdCancel).
    virtual void OnCancel();

    // Adds a row to the message map; the first matching row handles the message.
    void Route(MessageKind kind, int32_t id, std::function<void()> handler);
    void Route(MessageKind kind, std::function<void()> handler);

    // What the framework does with a message that a handler passes on.
    void DefaultPaint();
    void DefaultClose();

    // The framework's error box for failed file operations: text, under the program's name.
    void ShowFileErrorBox(const std::string& text);

    WindowSystem& Windows() const { return windows_; }
    SystemServices& System() const { return system_; }

  private:
    struct RouteEntry {
        MessageKind kind;
        int32_t id;  // for commands and timers; -1 matches any
        std::function<void()> handler;
    };

    bool Dispatch(MessageKind kind, int32_t id);
    // Runs step; a FileError escaping it resets the wait cursor, is shown in the error box, and
    // the dialog goes on with whatever state step left. Any other exception is a fault of the
    // program, not the framework's to report: it passes through uncaught and without a box, out
    // of the delivery (or Create, or DoModal) to whoever delivered the message. The headless
    // window system hands it to the test or the driver; under Qt it leaves the event loop and,
    // as nothing above catches it, ends the program.
    void Guarded(const std::function<void()>& step);
    // The dialog manager's focus after initialisation: the first control that can take it.
    void FocusFirstControl();

    WindowSystem& windows_;
    SystemServices& system_;
    const DialogTemplate& dialog_;
    const MenuTemplate* menu_;
    std::unique_ptr<Window> window_;
    std::vector<RouteEntry> routes_;
    int32_t endedWith_ = 0;
};

}  // namespace platform
