#pragma once
// How `print` shows a value of the editor state, and how the rest of a print name
// ("[2][100]", ".nViewStart", ".x") selects a part of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/wave_repair_dlg.h"
#include "platform/geometry.h"
#include "platform/resources.h"
#include "tools/drive/scenario_line.h"

// "[index]" or ".field".
struct SelectorStep {
    bool isIndex = true;
    size_t index = 0;
    std::string field;
};
using SelectorIt = std::vector<SelectorStep>::const_iterator;

// Splits a print name into the member's name and the steps after it; throws ScenarioError.
std::pair<std::string, std::vector<SelectorStep>> ParseMemberName(const std::string& name);

// Leaves: integers in decimal, doubles with %.17g, strings quoted, bool as 0 or 1.
std::string ShowValue(int32_t value);
std::string ShowValue(uint32_t value);
std::string ShowValue(int16_t value);
std::string ShowValue(uint8_t value);
std::string ShowValue(bool value);
std::string ShowValue(double value);
std::string ShowValue(const std::string& value);
// An icon handle shows as the id of the icon resource it was loaded from.
std::string ShowValue(const platform::IconResource* value);
// "(x, y)".
std::string ShowValue(const platform::Point& value);
// "{nColumnStep=..., nSelStart=..., nSelEnd=..., dViewFraction=..., nViewStart=...}".
std::string ShowValue(const ZoomState& value);

// The fields of the two structures; throw ScenarioError for a field they do not have.
std::string ShowField(const platform::Point& value, const SelectorStep& step, SelectorIt next,
                      SelectorIt end);
std::string ShowField(const ZoomState& value, const SelectorStep& step, SelectorIt next,
                      SelectorIt end);
template <typename T>
std::string ShowField(const T&, const SelectorStep& step, SelectorIt, SelectorIt) {
    throw ScenarioError(step.isIndex ? "not an array" : "no field " + step.field);
}

// Throws ScenarioError when a step is left.
void ExpectNoMoreSteps(SelectorIt at, SelectorIt end);
// The index of an index step within an array of extent elements; throws ScenarioError otherwise.
size_t IndexWithin(const SelectorStep& step, size_t extent);

// value, or the part of it that the steps from at select. A whole array shows as
// "{a, b, ...}"; a row of characters (a path-table entry) shows as the string it holds.
template <typename T>
std::string Show(const T& value, SelectorIt at, SelectorIt end) {
    if constexpr (std::is_array_v<T>) {
        constexpr size_t extent = std::extent_v<T>;
        if constexpr (std::is_same_v<std::remove_extent_t<T>, char>) {
            ExpectNoMoreSteps(at, end);
            size_t length = 0;
            while (length < extent && value[length] != '\0') {
                ++length;
            }
            return ShowValue(std::string(value, length));
        } else if (at == end) {
            std::string text = "{";
            for (size_t i = 0; i < extent; ++i) {
                text += (i == 0 ? "" : ", ") + Show(value[i], end, end);
            }
            return text + "}";
        } else {
            return Show(value[IndexWithin(*at, extent)], at + 1, end);
        }
    } else {
        if (at == end) {
            return ShowValue(value);
        }
        return ShowField(value, *at, at + 1, end);
    }
}
