#pragma once
// The controls of a dialog template as native widgets on the client area, found by id.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/resources.h"

namespace platform {

class ControlSet {
  public:
    // Builds every control of dialog on parent at its pixel rectangle, in template (tab) order.
    // A click on a push button or a radio button reports the control's id to onCommand.
    ControlSet(const DialogTemplate& dialog, BaseUnits units, QWidget* parent,
               std::function<void(int32_t)> onCommand);
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // Throws std::out_of_range for an id the template does not hold.
    QWidget& Widget(int32_t id) const;
    // The widget of the template's index-th control, labels without an id included.
    QWidget& WidgetAt(size_t index) const;
    // The id of the control that widget is, if it is one.
    std::optional<int32_t> IdOf(const QWidget* widget) const;

    void SetText(int32_t id, const std::string& text);
    std::string Text(int32_t id) const;
    void SetChecked(int32_t id, bool checked);
    bool IsChecked(int32_t id) const;

  private:
    QWidget* Build(const ControlTemplate& control, QWidget* parent);
    // An automatic radio button's click: it is checked, the others of its group are not.
    void CheckInGroup(int32_t id);

    const DialogTemplate& dialog_;
    std::function<void(int32_t)> onCommand_;
    std::vector<QWidget*> widgets_;  // template order; owned by the parent
    std::map<int32_t, QWidget*> byId_;
};

}  // namespace platform
