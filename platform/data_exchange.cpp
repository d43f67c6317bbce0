/*
 * Moves single values between dialog members and their controls, in the direction the DataExchange
 * gives. Text that does not parse marks the exchange as failed and leaves its member unchanged;
 * values saved earlier in the same exchange keep their new contents.
 */
#include "platform/data_exchange.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool OnlySpacesFrom(const char* p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return *p == '\0';
}

}  // namespace

void DDX_Text(DataExchange& dx, int32_t controlId, int32_t& value) {
    Window& window = dx.TargetWindow();
    if (!dx.SaveAndValidate()) {
        // The longest value, -2147483648, takes 11 characters and a terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        window.SetControlText(controlId, text);
        return;
    }
    const std::string text = window.ControlText(controlId);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Rejects text without a number, trailing text other than blanks, and values outside 32 bits:
    // "12 " gives 12, "12x" fails. Where long has 64 bits, 3000000000 parses without ERANGE, so
    // the explicit limits are needed too.
    if (end == text.c_str() || !OnlySpacesFrom(end) || errno == ERANGE || parsed < INT32_MIN ||
        parsed > INT32_MAX) {
        dx.Fail();
        return;
    }
    value = static_cast<int32_t>(parsed);
}

void DDX_Text(DataExchange& dx, int32_t controlId, double& value) {
    Window& window = dx.TargetWindow();
    if (!dx.SaveAndValidate()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        window.SetControlText(controlId, text);
        return;
    }
    const std::string text = window.ControlText(controlId);
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !OnlySpacesFrom(end)) {
        dx.Fail();
        return;
    }
    value = parsed;
}

void DDX_Text(DataExchange& dx, int32_t controlId, std::string& value) {
    if (!dx.SaveAndValidate()) {
        dx.TargetWindow().SetControlText(controlId, value);
    } else {
        value = dx.TargetWindow().ControlText(controlId);
    }
}

void DDX_Radio(DataExchange& dx, int32_t firstId, int32_t& value) {
    const std::vector<int32_t> group = dx.Dialog().RadioGroupOf(firstId);
    Window& window = dx.TargetWindow();
    if (!dx.SaveAndValidate()) {
        for (size_t i = 0; i < group.size(); ++i) {
            // Every button is set, so value 1 checks the second and clears the others, and -1
            // clears the whole group.
            window.SetRadioChecked(group[i], static_cast<int32_t>(i) == value);
        }
        return;
    }
    // Stays -1 when no button is checked; otherwise the first checked one in group order wins.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
        if (window.IsRadioChecked(group[i])) {
            value = static_cast<int32_t>(i);
            break;
        }
    }
}

}  // namespace platform
