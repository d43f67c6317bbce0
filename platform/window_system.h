#pragma once
// The window system seen by dialogs: windows built from templates, their controls and menus,
// modal dialogs, message boxes and file dialogs. Qt serves people; headless serves tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/resources.h"
#include "platform/surface.h"

namespace platform {

// The dialog face colour of the three-dimensional look: what a window shows where nothing is drawn.
constexpr Rgb kDialogFace{192, 192, 192};

// Results of modal dialogs and message boxes.
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;

// The name the program goes by on the desktop: the caption of the framework's error boxes, and
// the title of a message box that has no caption of its own.
inline constexpr char kProgramTitle[] = "Tavrin";

// Message box styles.
constexpr uint32_t kMbOk = 0x0;
constexpr uint32_t kMbIconExclamation = 0x30;

// A button of a message box that asks something: its text, and what answering with it does, by
// which the window system places it as its desktop places such buttons.
enum class ButtonRole { Accept, Destructive, Reject };
struct MessageBoxButton {
    std::string text;
    ButtonRole role = ButtonRole::Accept;
};

// A message box with buttons of its own, in the order given.
struct MessageBoxQuestion {
    std::string text;
    std::string caption;
    uint32_t style = kMbOk;  // the icon
    std::vector<MessageBoxButton> buttons;
    size_t defaultButton = 0;  // the answer of Enter
    size_t escapeButton = 0;   // the answer of Escape and of the box's close box
};

// File dialog flags.
constexpr uint32_t kOfnOverwritePrompt = 0x2;
constexpr uint32_t kOfnHideReadOnly = 0x4;

struct FileDialogRequest {
    bool openMode = true;  // false: a save dialog
    std::string defaultExtension;
    std::string initialFileName;
    uint32_t flags = 0;
    std::string filter;                        // bar-separated pairs: "WAVE File|*.wav"
    std::optional<std::string> initialFolder;  // none: the dialog's own default
    // Files the dialog does not list, by the device and inode they name: their links and hard
    // links are not listed either.
    std::vector<std::string> hiddenFiles;
};

enum class MouseMessage { Move, LeftDown, LeftUp };
enum class Key { Enter, Escape };

// What a window delivers to the dialog that owns it, always on the user-interface thread.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void OnCommandMessage(int32_t id) = 0;
    virtual void OnPaintMessage() = 0;
    virtual void OnTimerMessage(int32_t timerId) = 0;
    virtual void OnMouseMessage(MouseMessage message) = 0;
    virtual void OnCloseMessage() = 0;
    virtual void OnKeyMessage(Key key) = 0;
};

class Window {
  public:
    virtual ~Window() = default;

    // Controls, by id.
    virtual void EnableControl(int32_t id, bool enable) = 0;
    virtual bool IsControlEnabled(int32_t id) const = 0;
    virtual void ShowControl(int32_t id, bool show) = 0;
    virtual bool IsControlVisible(int32_t id) const = 0;
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    virtual std::string ControlText(int32_t id) const = 0;
    virtual void SetRadioChecked(int32_t id, bool checked) = 0;
    virtual bool IsRadioChecked(int32_t id) const = 0;
    // The control's rectangle in client pixels.
    virtual Rect ControlRect(int32_t id) const = 0;
    // The id of the control that has the keyboard focus, if any.
    virtual std::optional<int32_t> FocusedControl() const = 0;
    virtual void SetFocus(int32_t id) = 0;

    // Menu items, by command id; the menu bar is redrawn only when asked.
    virtual void EnableMenuItem(int32_t commandId, bool enable) = 0;
    virtual bool IsMenuItemEnabled(int32_t commandId) const = 0;
    virtual void DrawMenuBar() = 0;

    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string Title() const = 0;
    virtual void SetIcon(const IconResource& icon, bool large) = 0;

    // The client area's pixels, painted immediately and shown soon after.
    virtual Surface& ClientSurface() = 0;
    // The pointer position in client pixels, read now (GetCursorPos, then ScreenToClient).
    virtual Point PointerPosition() const = 0;
    virtual bool IsMinimized() const = 0;

    // One periodic timer; every period delivers OnTimerMessage(timerId).
    virtual void StartTimer(int32_t timerId, int32_t periodMs) = 0;
    // Delivers OnCommandMessage(id) once, later: when the window's modal run has begun and the
    // window shows, as a message posted to the window's own queue is.
    virtual void PostCommand(int32_t id) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Takes the wait cursor away whatever its count (after an error left a command early).
    virtual void ResetWaitCursor() = 0;

    // Modal, owned by this window; the owner's timer keeps running while they are open. An empty
    // caption shows as kProgramTitle.
    virtual int32_t MessageBox(const std::string& text, const std::string& caption,
                               uint32_t style) = 0;
    // Returns the index of the button that answered the question.
    virtual size_t AskMessageBox(const MessageBoxQuestion& question) = 0;
    virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request) = 0;

    // Ends the modal run of this window with result.
    virtual void EndModal(int32_t result) = 0;
};

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Builds a window from its template, hidden until RunModal; owner may be null.
    virtual std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& dialog,
                                                       const MenuTemplate* menu,
                                                       WindowEvents& events, Window* owner) = 0;
    // Shows the window and runs it modally until EndModal; returns the result.
    virtual int32_t RunModal(Window& window) = 0;
};

}  // namespace platform
