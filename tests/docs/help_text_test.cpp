// The help breaks no line inside a phrase: between a number and the word that follows it, its
// unit ("16 ビット", "44.1 kHz", "625 列"), stands no space at which a line may break.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsBreakableSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character that starts a word: a Latin letter, or any character beyond ASCII (kana, kanji).
bool StartsAWord(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The text of a page without its tags, which break no line themselves.
std::string TextOf(const std::string& page) {
    std::string text;
    bool inTag = false;
    for (char c : page) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

// Each number of text that a breakable space parts from the word after it, with the space and the
// word's first character: a run of digits, with a decimal part, that is no part of a name
// ("RF64", "F4", "qvt21937").
std::vector<std::string> NumbersPartedFromTheirUnits(const std::string& text) {
    std::vector<std::string> parted;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool inName = i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) != 0 ||
                                      text[i - 1] == '.');
        if (!IsAsciiDigit(text[i]) || inName) {
            continue;
        }
        size_t end = i;
        while (end < text.size() &&
               (IsAsciiDigit(text[end]) ||
                (text[end] == '.' && end + 1 < text.size() && IsAsciiDigit(text[end + 1])))) {
            ++end;
        }
        size_t word = end;
        while (word < text.size() && IsBreakableSpace(text[word])) {
            ++word;
        }
        if (word > end && word < text.size() && StartsAWord(text[word])) {
            // Up to the whole first character of the word, however many bytes it takes.
            size_t after = word + 1;
            while (after < text.size() &&
                   (static_cast<unsigned char>(text[after]) & 0xC0) == 0x80) {
                ++after;
            }
            parted.push_back(text.substr(i, after - i));
        }
        i = end;
    }
    return parted;
}

std::vector<fs::path> HelpPages() {
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(TAVRIN_HELP_DIR)) {
        if (entry.path().extension() == ".html") {
            pages.push_back(entry.path());
        }
    }
    return pages;
}

TEST(HelpText, TheRuleFindsEveryNumberPartedFromItsUnitAndOnlyThose) {
    EXPECT_EQ(NumbersPartedFromTheirUnits("1 サンプル 16\nビット、44.1 kHz"),
              (std::vector<std::string>{"1 サ", "16\nビ", "44.1 k"}));
    EXPECT_EQ(NumbersPartedFromTheirUnits("16&nbsp;ビット、RF64 形式、Alt+F4 も、qvt21937.wav、"
                                          "約 31、（0 から 4）"),
              (std::vector<std::string>{"0 か"}));
    EXPECT_EQ(NumbersPartedFromTheirUnits(TextOf("<li>2 <b>チャンネル</b></li><td>4</td> ")),
              (std::vector<std::string>{"2 チ"}));
}

TEST(HelpText, NoNumberIsPartedFromItsUnitByASpaceThatCanBreak) {
    const std::vector<fs::path> pages = HelpPages();
    ASSERT_FALSE(pages.empty());
    for (const fs::path& page : pages) {
        std::ifstream in(page, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        ASSERT_FALSE(content.str().empty()) << page;
        for (const std::string& parted : NumbersPartedFromTheirUnits(TextOf(content.str()))) {
            ADD_FAILURE() << page.filename() << ": \"" << parted << "\"";
        }
    }
}

}  // namespace
