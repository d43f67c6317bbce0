#pragma once
// The keyboard of a radio group as a dialog gives it: Tab stops at the group once, on its
// checked button, and the arrow keys move within it.

#include <QAbstractButton>
#include <QObject>
#include <vector>

namespace platform {

class RadioGroupKeys : public QObject {
  public:
    // buttons: the group in template order. The arrow keys move the focus to the next or the
    // previous of them that can be pressed, round at the ends, and press it, which checks it.
    // tabStop: the group is a tab stop; Tab then reaches its checked button alone, its first
    // while none is checked.
    RadioGroupKeys(std::vector<QAbstractButton*> buttons, bool tabStop, QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceTabStop();

    std::vector<QAbstractButton*> buttons_;
    bool tabStop_;
};

}  // namespace platform
