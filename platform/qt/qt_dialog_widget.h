#pragma once
// The top-level widget of a dialog window: the close box asks the dialog instead of closing, and
// QDialog's own Enter and Escape handling stays out of the way of the dialog manager's.

#include <QDialog>
#include <QPoint>
#include <functional>
#include <optional>

namespace platform {

class DialogWidget : public QDialog {
  public:
    DialogWidget(QWidget* parent, std::function<void()> onClose);

    // Ends the run with result; the close that comes with it is let through.
    void EndRun(int result);
    // Shows the window and runs its own event loop until EndRun, without the modal state: for a
    // main window, which is modal for nothing. Returns EndRun's result.
    int RunWithoutModality();
    // Places the window's frame, title bar included, with its top-left corner at position when
    // it is next shown.
    void PlaceFrameAt(QPoint position);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    std::function<void()> onClose_;
    bool ending_ = false;
    std::optional<QPoint> framePosition_;
};

}  // namespace platform
