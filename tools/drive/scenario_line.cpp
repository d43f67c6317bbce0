/*
 * Checks a line's arguments in steps: their count, one word as a number, then that number's range.
 * Each check throws ScenarioError on failure, so a command can use the result without testing it.
 */
#include "tools/drive/scenario_line.h"

#include <charconv>

void ScenarioLine::ExpectArgs(size_t min, size_t max) const {
    if (args.size() >= min && args.size() <= max) {
        return;
    }
    std::string wanted = std::to_string(min);
    if (max != min) {
        wanted += " to " + std::to_string(max);
    }
    throw ScenarioError(command + " takes " + wanted + " argument" + (max == 1 ? "" : "s") +
                        ", not " + std::to_string(args.size()));
}

int32_t ScenarioLine::Int(size_t index) const {
    const std::string& word = args.at(index);
    int32_t value = 0;
    const char* end = word.data() + word.size();
    // from_chars accepts no leading blank or plus sign and reports overflow in ec. For "12x" it
    // stops at the x, which the ptr test catches.
    const auto parsed = std::from_chars(word.data(), end, value);
    if (word.empty() || parsed.ec != std::errc() || parsed.ptr != end) {
        throw ScenarioError("\"" + word + "\" is not a whole number");
    }
    return value;
}

int32_t ScenarioLine::IntIn(size_t index, int32_t min, int32_t max) const {
    const int32_t value = Int(index);
    if (value < min || value > max) {
        throw ScenarioError(std::to_string(value) + " is outside " + std::to_string(min) + " to " +
                            std::to_string(max));
    }
    return value;
}
