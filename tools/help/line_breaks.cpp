#include "line_breaks.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace {

constexpr char32_t kNone = 0;
// An entity stands for a character that binds its neighbours (&nbsp; above all).
constexpr char32_t kEntity = 1;

// Closing brackets, punctuation, small kana, the long vowel mark and iteration marks: never at
// the start of a line.
constexpr std::u32string_view kNeverFirst =
    U"、。，．・：；？！ー）］｝」』】〕〉》〙〗〟’”ゝゞヽヾ々〻…‥"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ)]},.:;?!%";
// Opening brackets: never at the end of a line.
constexpr std::u32string_view kNeverLast = U"（［｛「『【〔〈《〘〖〝‘“([{";
// Tags within a line of text, across which the text runs on.
constexpr std::string_view kInlineTags[] = {"a", "b", "i", "em", "strong", "span", "font", "code"};

bool IsJapanese(char32_t c) {
    return c >= 0x2E80 || c == U'…' || c == U'‥';
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool MayBreakBetween(char32_t before, char32_t after) {
    if (before == kNone || before == kEntity || after == kEntity || IsSpace(before) ||
        IsSpace(after)) {
        return false;
    }
    if (!IsJapanese(before) && !IsJapanese(after)) {
        return false;
    }
    return kNeverLast.find(before) == std::u32string_view::npos &&
           kNeverFirst.find(after) == std::u32string_view::npos;
}

// The code point that starts at text[at], and its length in bytes; a stray byte stands alone.
char32_t DecodeAt(const std::string& text, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x80 || lead < 0xC0 || at + length > text.size()) {
        length = 1;
        return lead;
    }
    char32_t c = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return c;
}

// The name of the tag that starts at text[at] ('<'), lower case, without a leading '/'.
std::string TagName(const std::string& text, size_t at) {
    size_t from = at + 1;
    if (from < text.size() && text[from] == '/') {
        ++from;
    }
    std::string name;
    while (from < text.size() && std::isalnum(static_cast<unsigned char>(text[from]))) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[from++])));
    }
    return name;
}

bool IsClosingTag(const std::string& text, size_t at) {
    return at + 1 < text.size() && text[at + 1] == '/';
}

// Whether the tag text[at, end) asks that its element not wrap.
bool AsksNoWrap(const std::string& text, size_t at, size_t end) {
    std::string tag = text.substr(at, end - at);
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tag.find(" nowrap") != std::string::npos;
}

size_t EndOf(const std::string& text, size_t at, std::string_view closing) {
    const size_t end = text.find(closing, at);
    return end == std::string::npos ? text.size() : end + closing.size();
}

}  // namespace

std::string WithLineBreaks(const std::string& page) {
    const size_t body = page.find("<body");
    if (body == std::string::npos) {
        return page;
    }
    std::string out = page.substr(0, body);
    char32_t previous = kNone;
    // The element that asked not to wrap, until its end: its text gets no marks.
    std::string noWrapElement;
    size_t at = body;
    while (at < page.size()) {
        if (page.compare(at, 4, "<!--") == 0) {
            const size_t end = EndOf(page, at, "-->");
            out.append(page, at, end - at);
            at = end;
        } else if (page[at] == '<') {
            const size_t end = EndOf(page, at, ">");
            const std::string name = TagName(page, at);
            if (std::find(std::begin(kInlineTags), std::end(kInlineTags), name) ==
                std::end(kInlineTags)) {
                previous = kNone;
            }
            if (!IsClosingTag(page, at) && AsksNoWrap(page, at, end)) {
                noWrapElement = name;
            } else if (IsClosingTag(page, at) && name == noWrapElement) {
                noWrapElement.clear();
            }
            out.append(page, at, end - at);
            at = end;
        } else if (page[at] == '&') {
            const size_t end = EndOf(page, at, ";");
            out.append(page, at, end - at);
            previous = kEntity;
            at = end;
        } else {
            size_t length = 0;
            const char32_t c = DecodeAt(page, at, length);
            if (noWrapElement.empty() && MayBreakBetween(previous, c)) {
                out += kLineBreakMark;
            }
            out.append(page, at, length);
            previous = c;
            at += length;
        }
    }
    return out;
}

std::vector<uint8_t> BreakImage() {
    // GIF89a, 1 x 1, a two-colour table, the one pixel transparent.
    return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00,
            0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C,
            0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x44, 0x00, 0x3B};
}
