#pragma once
// A file dialog's details columns and places, as wide as what they show in the fonts the machine
// has.

#include <QObject>
#include <QPersistentModelIndex>
#include <array>

class QEvent;
class QFileDialog;
class QTreeView;

namespace platform {

// While it lives, from the dialog's showing on, the size, type and date columns of dialog's
// details view are as wide as the widest of their header and their texts in the folder shown,
// following the folder as it fills and changes and as the user moves, the name column taking the
// rest; and the places on the left are as wide as their names. Make it once the dialog's proxy
// model is set, and end it before the dialog.
class FileDialogFit : public QObject {
  public:
    explicit FileDialogFit(QFileDialog& dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitRows(const QModelIndex& parent, int first, int last);
    void FitFolder();
    void FitPlaces();

    QFileDialog& dialog_;
    QTreeView* details_ = nullptr;
    // The folder that the widths were measured in, and the widths its texts need.
    QPersistentModelIndex folder_;
    std::array<int, 4> widths_{};
};

}  // namespace platform
