#pragma once
// Dialog data exchange: members to controls and back, by control id.

#include <cstdint>
#include <string>

#include "platform/resources.h"
#include "platform/window_system.h"

namespace platform {

class DataExchange {
  public:
    DataExchange(Window& window, const DialogTemplate& dialog, bool saveAndValidate)
        : window_(window), dialog_(dialog), saveAndValidate_(saveAndValidate) {}

    // True: controls to members; false: members to controls.
    bool SaveAndValidate() const { return saveAndValidate_; }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    Window& TargetWindow() const { return window_; }
    const DialogTemplate& Dialog() const { return dialog_; }

  private:
    Window& window_;
    const DialogTemplate& dialog_;
    bool saveAndValidate_;
    bool failed_ = false;
};

// Integer: written as "%d", read back by parsing a decimal integer.
void DDX_Text(DataExchange& dx, int32_t controlId, int32_t& value);
// Real: written with 15 significant digits, parsed back.
void DDX_Text(DataExchange& dx, int32_t controlId, double& value);
// Text: copied unchanged.
void DDX_Text(DataExchange& dx, int32_t controlId, std::string& value);
// Radio group starting at firstId: the index of the checked button, -1 for none.
void DDX_Radio(DataExchange& dx, int32_t firstId, int32_t& value);

}  // namespace platform
