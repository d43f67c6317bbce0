// The marks where the help's Japanese text may break a line, for viewers that break lines only at
// spaces: where Japanese typesetting allows a break, and nowhere else.

#include "line_breaks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The page as the tests write it: | for a mark.
std::string Marked(const std::string& page) {
    std::string marked = WithLineBreaks(page);
    for (size_t at = marked.find(kLineBreakMark); at != std::string::npos;
         at = marked.find(kLineBreakMark, at + 1)) {
        marked.replace(at, std::string(kLineBreakMark).size(), "|");
    }
    return marked;
}

TEST(LineBreaks, FallWhereJapaneseTextMayBreakAndNowhereElse) {
    struct Case {
        const char* page;
        const char* marked;
    };
    const Case cases[] = {
        // Between kana and kanji, but never before a full stop or a comma.
        {"<body><p>音声です。次、</p>", "<body><p>音|声|で|す。|次、</p>"},
        // Brackets keep to the words they enclose; small kana and the long vowel to the one
        // before.
        {"<body>「開く」を", "<body>「開|く」|を"},
        {"<body>ボタンをクリック", "<body>ボ|タ|ン|を|ク|リッ|ク"},
        // Beside a Latin word only where no space stands, and never inside it.
        {"<body>CDの WAV ファイル", "<body>CD|の WAV ファ|イ|ル"},
        {"<body>Tavrin（タヴリン）は", "<body>Tavrin|（タ|ヴ|リ|ン）|は"},
        // An entity binds its neighbours: a number and its unit.
        {"<body>625&nbsp;列が", "<body>625&nbsp;列|が"},
        // Text runs on across a link or bold, and starts afresh in a new block.
        {"<body><a href=\"x.html\">画面</a>の<b>各部</b>",
         "<body><a href=\"x.html\">画|面</a>|の<b>|各|部</b>"},
        {"<body><li>あ</li><li>い</li>", "<body><li>あ</li><li>い</li>"},
        // A cell that asks not to wrap gets no marks; the next one does.
        {"<body><tr><td nowrap>再生／停止</td><td>再生</td>",
         "<body><tr><td nowrap>再生／停止</td><td>再|生</td>"},
        // The head, its title among it, and comments stay as they are.
        {"<head><title>画面の各部</title></head><body><!-- 画面 -->画面",
         "<head><title>画面の各部</title></head><body><!-- 画面 -->画|面"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Marked(c.page), c.marked) << c.page;
    }
}

TEST(LineBreaks, TheImageIsATransparentGifOfOnePixel) {
    const std::vector<uint8_t> image = BreakImage();
    ASSERT_GE(image.size(), 13u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 6), "GIF89a");
    EXPECT_EQ(image[6] | image[7] << 8, 1) << "width";
    EXPECT_EQ(image[8] | image[9] << 8, 1) << "height";
    EXPECT_EQ(image.back(), 0x3B) << "the trailer";
}

// The longest stretch of a page's text, in characters, that a viewer breaking lines only at
// spaces and marks could not break, leaving out the cells that ask not to wrap.
size_t LongestUnbreakable(const std::string& marked) {
    const std::string text = std::regex_replace(
        std::regex_replace(marked, std::regex("<td nowrap>[^<]*</td>|<th nowrap>[^<]*</th>"), " "),
        std::regex("<[^>]*>"), "");
    size_t longest = 0;
    size_t run = 0;
    for (const char c : text) {
        if (c == '|' || c == ' ' || c == '\n') {
            run = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++run);
        }
    }
    return longest;
}

TEST(LineBreaks, EveryPageOfTheHelpCanBreakItsLinesEveryFewCharacters) {
    size_t pages = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(TAVRIN_HELP_DIR)) {
        if (entry.path().extension() != ".html") {
            continue;
        }
        ++pages;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream page;
        page << in.rdbuf();
        std::string body = Marked(page.str());
        body = body.substr(body.find("<body"));
        EXPECT_LE(LongestUnbreakable(body), 24u) << entry.path().filename();
    }
    EXPECT_GT(pages, 0u);
}

}  // namespace
