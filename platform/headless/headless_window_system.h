#pragma once
// A window system held in memory: file dialogs answer from a script, message boxes are recorded
// and answered, the timer ticks and the pointer moves when told. Tests and tools/drive use it.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/window_system.h"

namespace platform {

struct RecordedMessageBox {
    std::string caption;
    std::string text;
    uint32_t style = 0;
    // A box that asked: its buttons' texts in order, and the one that answered it. Empty for a
    // box with only OK.
    std::vector<std::string> buttons;
    std::string answered;
};

class HeadlessWindowSystem;

class HeadlessWindow : public Window {
  public:
    HeadlessWindow(HeadlessWindowSystem& system, const DialogTemplate& dialog,
                   const MenuTemplate* menu, WindowEvents& events);
    ~HeadlessWindow() override;

    // Window
    void EnableControl(int32_t id, bool enable) override;
    bool IsControlEnabled(int32_t id) const override;
    void ShowControl(int32_t id, bool show) override;
    bool IsControlVisible(int32_t id) const override;
    void SetControlText(int32_t id, const std::string& text) override;
    std::string ControlText(int32_t id) const override;
    void SetRadioChecked(int32_t id, bool checked) override;
    bool IsRadioChecked(int32_t id) const override;
    Rect ControlRect(int32_t id) const override;
    std::optional<int32_t> FocusedControl() const override;
    void SetFocus(int32_t id) override { focus_ = id; }
    void EnableMenuItem(int32_t commandId, bool enable) override;
    bool IsMenuItemEnabled(int32_t commandId) const override;
    void DrawMenuBar() override;
    void SetTitle(const std::string& title) override;
    std::string Title() const override;
    void SetIcon(const IconResource& icon, bool large) override;
    Surface& ClientSurface() override { return surface_; }
    Point PointerPosition() const override { return pointer_; }
    bool IsMinimized() const override { return minimized_; }
    void StartTimer(int32_t timerId, int32_t periodMs) override;
    void PostCommand(int32_t id) override { posted_.push_back(id); }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ResetWaitCursor() override;
    int32_t MessageBox(const std::string& text, const std::string& caption,
                       uint32_t style) override;
    size_t AskMessageBox(const MessageBoxQuestion& question) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    void EndModal(int32_t result) override;

    // Acting on the window as the user and the window system would.
    void Command(int32_t id) { events_.OnCommandMessage(id); }
    void Expose() { events_.OnPaintMessage(); }
    void Close() { events_.OnCloseMessage(); }
    void PressKey(Key key) { events_.OnKeyMessage(key); }
    // Moves the pointer to (x, y) in client pixels and delivers a mouse-move message.
    void MovePointer(Point to);
    void LeftButtonDown() { events_.OnMouseMessage(MouseMessage::LeftDown); }
    void LeftButtonUp() { events_.OnMouseMessage(MouseMessage::LeftUp); }
    // Delivers one timer message when a timer has been started; false otherwise.
    bool Tick();
    // Delivers the posted commands, oldest first, those that they post in turn included, as the
    // modal run begins; the program's run does this, tests and the driver after Create.
    void DeliverPostedCommands();
    // Clicks a radio button: it becomes checked and the others of its group unchecked.
    void ClickRadio(int32_t id);
    void ClearFocus() { focus_.reset(); }
    void SetMinimized(bool minimized) { minimized_ = minimized; }

    // Looking.
    std::optional<int32_t> ModalResult() const { return modalResult_; }
    bool TimerStarted() const { return timerPeriodMs_ > 0; }
    int32_t TimerId() const { return timerId_; }
    int32_t TimerPeriodMs() const { return timerPeriodMs_; }
    int WaitCursorCount() const { return waitCursorCount_; }
    int WaitCursorShows() const { return waitCursorShows_; }
    int MenuBarRedraws() const { return menuBarRedraws_; }
    const IconResource* LargeIcon() const { return largeIcon_; }
    const IconResource* SmallIcon() const { return smallIcon_; }
    const DialogTemplate& Template() const { return dialog_; }
    const MenuTemplate* Menu() const { return menu_; }

  private:
    struct ControlState {
        bool enabled = true;
        bool visible = true;
        bool checked = false;
        std::string text;
    };

    ControlState& StateOf(int32_t id);
    const ControlState& StateOf(int32_t id) const;

    HeadlessWindowSystem& system_;
    const DialogTemplate& dialog_;
    const MenuTemplate* menu_;
    WindowEvents& events_;
    std::map<int32_t, ControlState> controls_;
    std::map<int32_t, bool> menuEnabled_;
    std::string title_;
    const IconResource* largeIcon_ = nullptr;
    const IconResource* smallIcon_ = nullptr;
    Surface surface_;
    Point pointer_;
    bool minimized_ = false;
    std::optional<int32_t> focus_;
    std::deque<int32_t> posted_;
    int32_t timerId_ = 0;
    int32_t timerPeriodMs_ = 0;
    int waitCursorCount_ = 0;
    int waitCursorShows_ = 0;
    int menuBarRedraws_ = 0;
    std::optional<int32_t> modalResult_;
};

class HeadlessWindowSystem : public WindowSystem {
  public:
    std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& dialog,
                                               const MenuTemplate* menu, WindowEvents& events,
                                               Window* owner) override;
    // Delivers the window's posted commands; then a window that has not ended is ended at once
    // with the next queued modal answer (OK when none is queued), as if the user had answered
    // it; the run is recorded.
    int32_t RunModal(Window& window) override;

    // Scripted answers: the next file dialog gets path, or is cancelled with nothing (a path
    // that is not absolute is a name typed into the dialog: it names a file in the folder the
    // dialog started in); the next
    // message box is answered with its button of that text. A box without a queued answer is
    // answered with its default button, OK for a box with only OK. A queued answer that names
    // none of the next box's buttons is a fault of the script: that box throws
    // std::invalid_argument.
    void QueueFileDialogAnswer(std::optional<std::string> path);
    // The same for the next file dialog of one mode (an open dialog when openMode), which a
    // dialog of the other mode passes by.
    void QueueFileDialogAnswerFor(bool openMode, std::optional<std::string> path);
    // Forgets the file dialog answers that no dialog has taken.
    void DropFileDialogAnswers() { fileAnswers_.clear(); }
    void QueueMessageBoxAnswer(std::string buttonText);
    // The next message box is answered by key as a box takes it: Enter chooses its default
    // button, Escape its escape button; a box with only OK answers OK to either.
    void QueueMessageBoxKey(Key key);
    void QueueModalAnswer(int32_t result);

    // What was asked, oldest first; Take* empties the record.
    std::vector<RecordedMessageBox> TakeMessageBoxes();
    const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
    // The file dialogs shown since the last call, oldest first; FileDialogs keeps them all.
    std::vector<FileDialogRequest> TakeNewFileDialogs();
    // Captions of the dialogs that were run modally, oldest first.
    const std::vector<std::string>& ModalRuns() const { return modalRuns_; }

    // The most recently created window that still exists (the main dialog in a test).
    HeadlessWindow* TopWindow() const;

  private:
    friend class HeadlessWindow;
    int32_t AnswerMessageBox(const std::string& text, const std::string& caption, uint32_t style);
    size_t AnswerQuestion(const MessageBoxQuestion& question);
    // The index of the button that the next queued answer names, or that its key chooses, taken
    // from the queue; none when nothing is queued.
    std::optional<size_t> TakeQueuedAnswer(const std::vector<std::string>& buttons,
                                           size_t defaultButton, size_t escapeButton);
    std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request);
    void Forget(HeadlessWindow* window);

    struct FileDialogAnswer {
        std::optional<bool> openMode;  // none: for a dialog of either mode
        std::optional<std::string> path;
    };

    struct MessageBoxAnswer {
        std::string button;      // its text, unless a key answers
        std::optional<Key> key;  // the key that answers
    };

    std::deque<FileDialogAnswer> fileAnswers_;
    std::deque<MessageBoxAnswer> messageBoxAnswers_;
    std::deque<int32_t> modalAnswers_;
    std::vector<RecordedMessageBox> messageBoxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    size_t fileDialogsTaken_ = 0;
    std::vector<std::string> modalRuns_;
    std::vector<HeadlessWindow*> windows_;
};

}  // namespace platform
