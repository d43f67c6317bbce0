#pragma once
// A dialog window on Qt: a QDialog with the menu bar above a client area of the template's size,
// the surface painted beneath native controls.

#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_dialog_widget.h"
#include "platform/qt/qt_menu.h"
#include "platform/surface.h"
#include "platform/window_system.h"

namespace platform {

class ClientArea;

class QtWindow : public Window {
  public:
    // Builds the window hidden; owner, when given, owns it and places it.
    QtWindow(const DialogTemplate& dialog, const MenuTemplate* menu, WindowEvents& events,
             QtWindow* owner);
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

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
    void SetFocus(int32_t id) override;
    void EnableMenuItem(int32_t commandId, bool enable) override;
    bool IsMenuItemEnabled(int32_t commandId) const override;
    void DrawMenuBar() override;
    void SetTitle(const std::string& title) override;
    std::string Title() const override;
    void SetIcon(const IconResource& icon, bool large) override;
    Surface& ClientSurface() override { return surface_; }
    Point PointerPosition() const override;
    bool IsMinimized() const override;
    void StartTimer(int32_t timerId, int32_t periodMs) override;
    void PostCommand(int32_t id) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ResetWaitCursor() override;
    int32_t MessageBox(const std::string& text, const std::string& caption,
                       uint32_t style) override;
    size_t AskMessageBox(const MessageBoxQuestion& question) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    void EndModal(int32_t result) override;

    // Shows the window at its place and runs it until EndModal; returns EndModal's result.
    int32_t RunModal();

    // The widgets themselves, for tools and tests.
    QDialog& Dialog() const { return *widget_; }
    QWidget& ClientWidget() const;
    QWidget& ControlWidget(int32_t id) const { return controls_.Widget(id); }
    // The template's index-th control, labels without an id included.
    QWidget& ControlWidgetAt(size_t index) const { return controls_.WidgetAt(index); }
    // Null for a window without a menu.
    QMenuBar* MenuBar() const { return menu_ ? menu_->Bar() : nullptr; }

  private:
    // The template's position on the screen, where the frame of a window without an owner goes.
    QPoint Placement() const;

    const DialogTemplate& dialog_;
    WindowEvents& events_;
    QtWindow* owner_;
    BaseUnits units_;  // of the dialog's own font
    Surface surface_;
    QPointer<DialogWidget> widget_;  // owned by the owner's widget when there is one
    ClientArea* client_;             // the rest are owned by widget_
    ControlSet controls_;
    std::optional<MenuBarItems> menu_;
    QTimer* timer_;
    int32_t timerId_ = 0;
    const IconImage* largeIcon_ = nullptr;
    const IconImage* smallIcon_ = nullptr;
    int waitCursorCount_ = 0;
    std::optional<int32_t> endedWith_;
};

}  // namespace platform
