#pragma once
// Where the help's Japanese text may break a line, marked for CHM viewers that break lines only
// at spaces (xchm's HTML renderer among them): Japanese text has no spaces, so that such a viewer
// would break a paragraph only at the spaces around its Latin words, wherever they fall.

#include <cstdint>
#include <string>
#include <vector>

// The mark: an image of no width, which a viewer may put at the start of a line and which shows
// nothing.
inline constexpr char kBreakImageName[] = "break.gif";
inline constexpr char kLineBreakMark[] =
    "<img src=\"break.gif\" width=\"0\" height=\"1\" alt=\"\">";

// page, an HTML page in UTF-8, with kLineBreakMark between any two characters of its body's text
// where Japanese text may break a line: beside a Japanese character (kana, kanji, full-width
// forms), with no space there already, except before closing brackets and punctuation, small
// kana and the long vowel mark, and after opening brackets, as Japanese typesetting keeps them.
// Characters around an entity (&nbsp;) stay together; a block's first character starts afresh;
// the text of an element that asks not to wrap (<td nowrap>) gets no marks.
std::string WithLineBreaks(const std::string& page);

// The image the mark names: a transparent GIF of one pixel.
std::vector<uint8_t> BreakImage();
