/*
 * Reads the stream up to the next line with a command and splits it at blanks. Skipped lines still
 * count, so the line number matches the input.
 */
#include "tools/drive/scenario_reader.h"

#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trimmed(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

}  // namespace

std::optional<ScenarioLine> ScenarioReader::Next() {
    std::string text;
    while (std::getline(in_, text)) {
        ++lineNumber_;
        // Without a '#', find gives npos and substr keeps the whole line. A '#' starts a comment
        // anywhere, even inside a word.
        text = Trimmed(text.substr(0, text.find('#')));
        if (text.empty()) {
            continue;
        }
        ScenarioLine line;
        line.number = lineNumber_;
        size_t at = 0;
        while (at < text.size()) {
            const size_t start = at;
            while (at < text.size() && !IsBlank(text[at])) {
                ++at;
            }
            // The text is trimmed and not empty, so only the command starts at 0.
            if (start == 0) {
                line.command = text.substr(0, at);
            } else {
                line.args.push_back(text.substr(start, at - start));
            }
            while (at < text.size() && IsBlank(text[at])) {
                ++at;
            }
            if (start == 0) {
                // For "echo a  b" args holds a and b, while rest keeps both blanks between them.
                line.rest = text.substr(at);
            }
        }
        return line;
    }
    return std::nullopt;
}
