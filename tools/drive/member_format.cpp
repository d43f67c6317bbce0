/*
 * Turns a print name into a member and a list of steps, and turns the selected value into text.
 * Show, the template in the header, walks the steps: it goes through IndexWithin for arrays and
 * ShowField for structures, which hands the chosen field back to Show, until no step is left and
 * ShowValue writes the result. A name that does not fit the value ends in a ScenarioError.
 */
#include "tools/drive/member_format.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "tools/drive/text_escape.h"

namespace {

bool IsNameChar(char c, bool first) {
    // The cast is needed because isalpha and isdigit are undefined for negative values, which a
    // plain char can hold.
    const unsigned char u = static_cast<unsigned char>(c);
    return c == '_' || std::isalpha(u) || (!first && std::isdigit(u));
}

// The identifier that starts at `at`, moving `at` past it; empty when there is none.
std::string TakeIdentifier(const std::string& text, size_t& at) {
    const size_t start = at;
    while (at < text.size() && IsNameChar(text[at], at == start)) {
        ++at;
    }
    return text.substr(start, at - start);
}

}  // namespace

// For "zoom[2].nViewStart" the result is the member zoom with two steps, index 2 and field
// nViewStart. Whether such a member exists is not checked here.
std::pair<std::string, std::vector<SelectorStep>> ParseMemberName(const std::string& name) {
    size_t at = 0;
    const std::string member = TakeIdentifier(name, at);
    if (member.empty()) {
        throw ScenarioError("\"" + name + "\" is not a member name");
    }
    std::vector<SelectorStep> steps;
    while (at < name.size()) {
        SelectorStep step;
        if (name[at] == '[') {
            const size_t close = name.find(']', at);
            const char* first = name.data() + at + 1;
            // Without a closing bracket the range runs to the end of the name, so that from_chars
            // still gets valid pointers; the test below then refuses it.
            const char* last = name.data() + (close == std::string::npos ? name.size() : close);
            const auto parsed = std::from_chars(first, last, step.index);
            // Refuses a missing bracket, "[]", a number too large for size_t, "[-1]", as an
            // unsigned parse takes no sign, and "[2x]", where parsing stops before the bracket.
            if (close == std::string::npos || first == last || parsed.ec != std::errc() ||
                parsed.ptr != last) {
                throw ScenarioError("bad index in \"" + name + "\"");
            }
            at = close + 1;
        } else if (name[at] == '.') {
            ++at;
            step.isIndex = false;
            step.field = TakeIdentifier(name, at);
            if (step.field.empty()) {
                throw ScenarioError("bad field in \"" + name + "\"");
            }
        } else {
            throw ScenarioError("\"" + name + "\" is not a member name");
        }
        steps.push_back(step);
    }
    return {member, steps};
}

std::string ShowValue(int32_t value) {
    return std::to_string(value);
}
std::string ShowValue(uint32_t value) {
    return std::to_string(value);
}
std::string ShowValue(int16_t value) {
    return std::to_string(value);
}
// The byte is promoted to int, so 65 shows as "65" and not as a letter.
std::string ShowValue(uint8_t value) {
    return std::to_string(value);
}
std::string ShowValue(bool value) {
    return value ? "1" : "0";
}

std::string ShowValue(double value) {
    char text[32];
    // Seventeen significant digits are enough to tell any two doubles apart, so 0.1 shows as
    // 0.10000000000000001. The longest result has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string ShowValue(const std::string& value) {
    return Quoted(value);
}

// A null handle shows as 0.
std::string ShowValue(const platform::IconResource* value) {
    return std::to_string(value ? value->id : 0);
}

std::string ShowValue(const platform::Point& value) {
    return "(" + ShowValue(value.x) + ", " + ShowValue(value.y) + ")";
}

std::string ShowValue(const ZoomState& value) {
    return "{nColumnStep=" + ShowValue(value.nColumnStep) +
           ", nSelStart=" + ShowValue(value.nSelStart) + ", nSelEnd=" + ShowValue(value.nSelEnd) +
           ", dViewFraction=" + ShowValue(value.dViewFraction) +
           ", nViewStart=" + ShowValue(value.nViewStart) + "}";
}

std::string ShowField(const platform::Point& value, const SelectorStep& step, SelectorIt next,
                      SelectorIt end) {
    if (!step.isIndex && step.field == "x") {
        return Show(value.x, next, end);
    }
    if (!step.isIndex && step.field == "y") {
        return Show(value.y, next, end);
    }
    // The 0 is an int, which picks the template overload in the header; that one always throws,
    // with the wording that suits an index or a field.
    return ShowField(0, step, next, end);
}

std::string ShowField(const ZoomState& value, const SelectorStep& step, SelectorIt next,
                      SelectorIt end) {
    if (!step.isIndex) {
        if (step.field == "nColumnStep") {
            return Show(value.nColumnStep, next, end);
        }
        if (step.field == "nSelStart") {
            return Show(value.nSelStart, next, end);
        }
        if (step.field == "nSelEnd") {
            return Show(value.nSelEnd, next, end);
        }
        if (step.field == "dViewFraction") {
            return Show(value.dViewFraction, next, end);
        }
        if (step.field == "nViewStart") {
            return Show(value.nViewStart, next, end);
        }
    }
    return ShowField(0, step, next, end);
}

// Borrows the same throwing overload, so a step left over after a string gives the usual "not an
// array" or "no field" message.
void ExpectNoMoreSteps(SelectorIt at, SelectorIt end) {
    if (at != end) {
        ShowField(0, *at, at + 1, end);
    }
}

size_t IndexWithin(const SelectorStep& step, size_t extent) {
    if (!step.isIndex) {
        throw ScenarioError("an array has no field " + step.field);
    }
    // The index is unsigned, so only the upper end needs a test: with an extent of 3, index 3 is
    // refused as outside 0 to 2. The extent must be at least 1, or the subtraction in the message
    // would wrap.
    if (step.index >= extent) {
        throw ScenarioError("index " + std::to_string(step.index) + " is outside 0 to " +
                            std::to_string(extent - 1));
    }
    return step.index;
}
