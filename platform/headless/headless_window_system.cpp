/*
 * Stands in for a screen: a window keeps its controls, menu items, title and timer as plain
 * values, and user actions become direct calls on its WindowEvents. Message boxes and file dialogs
 * pass from the window to the system that made it, which looks for a scripted answer and records
 * what was asked. Answers have to be queued before the asking code runs, since nothing here waits.
 * The system keeps plain pointers to its windows, and each window takes its own out when
 * destroyed, so the system has to outlive them.
 */
#include "platform/headless/headless_window_system.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace platform {
namespace {

Rect ClientRect(const DialogTemplate& dialog) {
    return DluToPixels(DluRect{0, 0, dialog.rect.width, dialog.rect.height});
}

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, const DialogTemplate& dialog,
                               const MenuTemplate* menu, WindowEvents& events)
    : system_(system),
      dialog_(dialog),
      menu_(menu),
      events_(events),
      title_(dialog.caption),
      surface_(ClientRect(dialog).Width(), ClientRect(dialog).Height(), kDialogFace) {
    for (const ControlTemplate& control : dialog.controls) {
        // Controls with id -1 get no state, so StateOf throws for -1 as for an unknown id.
        if (control.id == -1) {
            continue;
        }
        ControlState& state = controls_[control.id];
        state.enabled = !control.disabled;
        state.visible = control.visible;
        state.text = control.caption;
    }
    if (menu) {
        for (int32_t id : menu->CommandIds()) {
            menuEnabled_[id] = true;
        }
    }
}

HeadlessWindow::~HeadlessWindow() {
    system_.Forget(this);
}

// Looks up without inserting, so a wrong id throws here instead of quietly gaining a default
// state.
HeadlessWindow::ControlState& HeadlessWindow::StateOf(int32_t id) {
    auto found = controls_.find(id);
    if (found == controls_.end()) {
        throw std::out_of_range("no control " + std::to_string(id) + " in dialog " +
                                std::to_string(dialog_.id));
    }
    return found->second;
}

const HeadlessWindow::ControlState& HeadlessWindow::StateOf(int32_t id) const {
    return const_cast<HeadlessWindow*>(this)->StateOf(id);
}

void HeadlessWindow::EnableControl(int32_t id, bool enable) {
    StateOf(id).enabled = enable;
}
bool HeadlessWindow::IsControlEnabled(int32_t id) const {
    return StateOf(id).enabled;
}
void HeadlessWindow::ShowControl(int32_t id, bool show) {
    StateOf(id).visible = show;
}
bool HeadlessWindow::IsControlVisible(int32_t id) const {
    return StateOf(id).visible;
}
void HeadlessWindow::SetControlText(int32_t id, const std::string& text) {
    StateOf(id).text = text;
}
std::string HeadlessWindow::ControlText(int32_t id) const {
    return StateOf(id).text;
}
void HeadlessWindow::SetRadioChecked(int32_t id, bool checked) {
    StateOf(id).checked = checked;
}
bool HeadlessWindow::IsRadioChecked(int32_t id) const {
    return StateOf(id).checked;
}

Rect HeadlessWindow::ControlRect(int32_t id) const {
    const ControlTemplate* control = dialog_.FindControl(id);
    if (!control) {
        throw std::out_of_range("no control " + std::to_string(id));
    }
    return DluToPixels(control->rect);
}

std::optional<int32_t> HeadlessWindow::FocusedControl() const {
    return focus_;
}

// Ids outside the menu are ignored here and read as disabled below, whereas an unknown control id
// throws.
void HeadlessWindow::EnableMenuItem(int32_t commandId, bool enable) {
    auto found = menuEnabled_.find(commandId);
    if (found != menuEnabled_.end()) {
        found->second = enable;
    }
}

bool HeadlessWindow::IsMenuItemEnabled(int32_t commandId) const {
    auto found = menuEnabled_.find(commandId);
    return found != menuEnabled_.end() && found->second;
}

void HeadlessWindow::DrawMenuBar() {
    ++menuBarRedraws_;
}
void HeadlessWindow::SetTitle(const std::string& title) {
    title_ = title;
}
std::string HeadlessWindow::Title() const {
    return title_;
}

// Keeps the icon's address, not a copy, so the resource has to live as long as the window may be
// asked for it.
void HeadlessWindow::SetIcon(const IconResource& icon, bool large) {
    (large ? largeIcon_ : smallIcon_) = &icon;
}

void HeadlessWindow::StartTimer(int32_t timerId, int32_t periodMs) {
    timerId_ = timerId;
    timerPeriodMs_ = periodMs;
}

void HeadlessWindow::BeginWaitCursor() {
    ++waitCursorCount_;
    ++waitCursorShows_;
}

// The count stops at 0, so an End may follow a reset: Begin, Begin, Reset, End leaves 0, while the
// shows stay at 2.
void HeadlessWindow::EndWaitCursor() {
    if (waitCursorCount_ > 0) {
        --waitCursorCount_;
    }
}

void HeadlessWindow::ResetWaitCursor() {
    waitCursorCount_ = 0;
}

int32_t HeadlessWindow::MessageBox(const std::string& text, const std::string& caption,
                                   uint32_t style) {
    return system_.AnswerMessageBox(text, caption, style);
}

size_t HeadlessWindow::AskMessageBox(const MessageBoxQuestion& question) {
    return system_.AnswerQuestion(question);
}

std::optional<std::string> HeadlessWindow::RunFileDialog(const FileDialogRequest& request) {
    return system_.AnswerFileDialog(request);
}

void HeadlessWindow::EndModal(int32_t result) {
    modalResult_ = result;
}

void HeadlessWindow::MovePointer(Point to) {
    // Set before the message, so that a handler asking PointerPosition sees the new place.
    pointer_ = to;
    events_.OnMouseMessage(MouseMessage::Move);
}

bool HeadlessWindow::Tick() {
    if (timerPeriodMs_ <= 0) {
        return false;
    }
    events_.OnTimerMessage(timerId_);
    return true;
}

void HeadlessWindow::DeliverPostedCommands() {
    while (!posted_.empty()) {
        // The id leaves the queue before its handler runs, since the handler may post more: with 5
        // queued and its handler posting 7, both are delivered in this call.
        const int32_t id = posted_.front();
        posted_.pop_front();
        events_.OnCommandMessage(id);
    }
}

void HeadlessWindow::ClickRadio(int32_t id) {
    // An automatic radio button checks itself and clears the others of its group.
    const std::vector<int32_t> group = dialog_.RadioGroupOf(id);
    if (group.empty()) {
        throw std::out_of_range("no radio button " + std::to_string(id));
    }
    // The whole group is settled before the command goes out, so the handler reads the final
    // checks.
    for (int32_t member : group) {
        StateOf(member).checked = member == id;
    }
    events_.OnCommandMessage(id);
}

std::unique_ptr<Window> HeadlessWindowSystem::CreateDialogWindow(const DialogTemplate& dialog,
                                                                 const MenuTemplate* menu,
                                                                 WindowEvents& events,
                                                                 Window* /*owner*/) {
    auto window = std::make_unique<HeadlessWindow>(*this, dialog, menu, events);
    windows_.push_back(window.get());
    return window;
}

int32_t HeadlessWindowSystem::RunModal(Window& window) {
    auto& headless = static_cast<HeadlessWindow&>(window);
    modalRuns_.push_back(headless.Template().caption);
    headless.DeliverPostedCommands();
    // A posted command may already have ended the window; then no queued answer is used up and it
    // stays for the next run.
    if (!headless.ModalResult()) {
        int32_t answer = kIdOk;
        if (!modalAnswers_.empty()) {
            answer = modalAnswers_.front();
            modalAnswers_.pop_front();
        }
        // The answer goes in as a command, so the handler may end the window with its own result:
        // if it calls EndModal(7) on OK, the run returns 7. If it ends nothing, the answer itself
        // becomes the result.
        headless.Command(answer);
        if (!headless.ModalResult()) {
            headless.EndModal(answer);
        }
    }
    return *headless.ModalResult();
}

void HeadlessWindowSystem::QueueFileDialogAnswer(std::optional<std::string> path) {
    fileAnswers_.push_back(FileDialogAnswer{std::nullopt, std::move(path)});
}

void HeadlessWindowSystem::QueueFileDialogAnswerFor(bool openMode,
                                                    std::optional<std::string> path) {
    fileAnswers_.push_back(FileDialogAnswer{openMode, std::move(path)});
}

void HeadlessWindowSystem::QueueMessageBoxAnswer(std::string buttonText) {
    messageBoxAnswers_.push_back(MessageBoxAnswer{std::move(buttonText), std::nullopt});
}

void HeadlessWindowSystem::QueueMessageBoxKey(Key key) {
    messageBoxAnswers_.push_back(MessageBoxAnswer{{}, key});
}

void HeadlessWindowSystem::QueueModalAnswer(int32_t result) {
    modalAnswers_.push_back(result);
}

std::vector<RecordedMessageBox> HeadlessWindowSystem::TakeMessageBoxes() {
    std::vector<RecordedMessageBox> taken;
    taken.swap(messageBoxes_);
    return taken;
}

HeadlessWindow* HeadlessWindowSystem::TopWindow() const {
    return windows_.empty() ? nullptr : windows_.back();
}

// The index is dropped, as there is one button; the call is there to use up a queued answer and to
// throw for a wrong name, in which case the box is not recorded.
int32_t HeadlessWindowSystem::AnswerMessageBox(const std::string& text, const std::string& caption,
                                               uint32_t style) {
    // Its one button is OK, which a queued answer has to name.
    TakeQueuedAnswer({"OK"}, 0, 0);
    messageBoxes_.push_back(RecordedMessageBox{caption, text, style, {}, {}});
    return kIdOk;
}

size_t HeadlessWindowSystem::AnswerQuestion(const MessageBoxQuestion& question) {
    std::vector<std::string> texts;
    for (const MessageBoxButton& button : question.buttons) {
        texts.push_back(button.text);
    }
    const size_t answer = TakeQueuedAnswer(texts, question.defaultButton, question.escapeButton)
                              .value_or(question.defaultButton);
    messageBoxes_.push_back(RecordedMessageBox{question.caption, question.text, question.style,
                                               texts, texts.at(answer)});
    return answer;
}

std::optional<size_t> HeadlessWindowSystem::TakeQueuedAnswer(
    const std::vector<std::string>& buttons, size_t defaultButton, size_t escapeButton) {
    if (messageBoxAnswers_.empty()) {
        return std::nullopt;
    }
    const MessageBoxAnswer answer = messageBoxAnswers_.front();
    // Taken off before it is checked, so an answer that names no button is used up even though the
    // box throws.
    messageBoxAnswers_.pop_front();
    if (answer.key) {
        return *answer.key == Key::Escape ? escapeButton : defaultButton;
    }
    const auto found = std::find(buttons.begin(), buttons.end(), answer.button);
    if (found == buttons.end()) {
        throw std::invalid_argument("the message box has no button " + answer.button);
    }
    // Counts from 0: for Yes, No, Cancel the answer No gives 1. Of two equal texts the first wins.
    return static_cast<size_t>(found - buttons.begin());
}

std::optional<std::string> HeadlessWindowSystem::AnswerFileDialog(
    const FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    // The oldest answer that fits wins, not always the front one: with a save-only answer followed
    // by one for either mode, an open dialog takes the second and the first stays queued.
    const auto fits = std::find_if(
        fileAnswers_.begin(), fileAnswers_.end(), [&request](const FileDialogAnswer& answer) {
            return !answer.openMode || *answer.openMode == request.openMode;
        });
    if (fits == fileAnswers_.end()) {
        return std::nullopt;
    }
    // Copied out first, because erase destroys the entry that fits points to.
    std::optional<std::string> path = fits->path;
    fileAnswers_.erase(fits);
    // A cancel, an empty path and an absolute path pass unchanged. A bare name joins the folder
    // with one slash: a.wav becomes /music/a.wav from /music as from /music/.
    if (path && !path->empty() && path->front() != '/' && request.initialFolder) {
        const std::string& folder = *request.initialFolder;
        path = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + *path;
    }
    return path;
}

std::vector<FileDialogRequest> HeadlessWindowSystem::TakeNewFileDialogs() {
    // With 3 dialogs recorded and 2 already handed out, only the third is copied and the mark
    // moves to 3.
    std::vector<FileDialogRequest> taken(fileDialogs_.begin() + fileDialogsTaken_,
                                         fileDialogs_.end());
    fileDialogsTaken_ = fileDialogs_.size();
    return taken;
}

void HeadlessWindowSystem::Forget(HeadlessWindow* window) {
    // Compares addresses only, as the window is already in its destructor. The others keep their
    // order, so TopWindow falls back to the next newest.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

}  // namespace platform
