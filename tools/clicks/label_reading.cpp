/*
 * Parses label track text line by line into frame spans, stopping at the first line it refuses and
 * returning that line's number and reason in place of the spans read so far. Each line is cut at
 * its tabs, both times become frame boundaries by integer arithmetic, the range is checked against
 * the recording, and the remaining text then decides channels and kind. The helpers pass views
 * into the caller's text, which are not kept past the call, and no state carries over between
 * calls.
 */
#include "tools/clicks/label_reading.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "tools/clicks/click_table.h"

namespace {

// Digits before the full stop beyond these name a time past any recording (10^12 s).
constexpr size_t kMostWholeDigits = 12;
// Decimals beyond these are finer than any frame, and left out; with the whole digits, the
// exact product by any rate of frames fits 128 bits.
constexpr size_t kMostDecimals = 15;

// Stands for a time too large to count. As the largest int64_t it exceeds any smaller audioFrames,
// so SpanOf refuses an end that has this value by its ordinary check against the recording's
// length.
constexpr int64_t kPastEverything = std::numeric_limits<int64_t>::max();

// Compares the character directly, so the answer does not depend on the locale and a negative char
// is simply not a digit.
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case is folded for A to Z only; any other byte must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Strips spaces only; no tab can be left in a time, as SpanOf has already cut the line at its
// tabs.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The frame boundary nearest a time of digits with an optional full stop and decimals, computed
// exactly (half a frame rounds up); kPastEverything for a time past any recording; nothing when
// the text is not such a number.
std::optional<int64_t> NearestFrame(std::string_view text, int32_t framesPerSecond) {
    using Wide = unsigned __int128;
    // The time is kept as the fraction numerator / denominator: 2.527188 becomes 2527188 /
    // 1000000, with nothing rounded yet.
    Wide numerator = 0;
    Wide denominator = 1;
    size_t at = 0;
    size_t wholeDigits = 0;
    // Digits after the leading zeros, which alone say how large the time is.
    size_t significant = 0;
    for (; at < text.size() && Digit(text[at]); ++at, ++wholeDigits) {
        // Leading zeros do not count, so 0000000000000005 is still 5. Past the limit the numerator
        // stops taking whole digits but the scan goes on, so that a malformed tail is still told
        // apart from a number that is merely too large.
        significant += numerator != 0 || text[at] != '0' ? 1 : 0;
        if (significant <= kMostWholeDigits) {
            numerator = numerator * 10 + static_cast<unsigned>(text[at] - '0');
        }
    }
    size_t decimals = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && Digit(text[at]); ++at, ++decimals) {
            if (decimals < kMostDecimals) {
                numerator = numerator * 10 + static_cast<unsigned>(text[at] - '0');
                denominator *= 10;
            }
        }
    }
    // Anything left over, such as a sign, an exponent or a decimal comma, refuses the text, and so
    // does a full stop with no digit on either side; 5. and .5 both pass.
    if (at != text.size() || wholeDigits + decimals == 0) {
        return std::nullopt;
    }
    if (significant > kMostWholeDigits) {
        return kPastEverything;
    }
    const Wide rate = static_cast<Wide>(framesPerSecond);
    // Adding half a frame before the truncating division rounds to the nearest frame, with both
    // sides doubled to stay in integers. 2527188 / 1000000 at 44100 is 111448.99 frames and gives
    // 111449.
    const Wide frame = (2 * numerator * rate + denominator) / (2 * denominator);
    // Compared while still 128 bits wide, as narrowing first could turn a huge time into a
    // plausible frame.
    return frame < static_cast<Wide>(kPastEverything) ? static_cast<int64_t>(frame)
                                                      : kPastEverything;
}

// The channels that a label's first word names, as --labels writes them; every channel when the
// word names none.
detect::ChannelSet ChannelsOf(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return detect::kBoth;
    }
    const size_t end = text.find_first_of(" \t", start);
    // When the word runs to the end of the text, end is npos and substr clips the oversized count.
    const std::string_view word = text.substr(start, end - start);
    for (const detect::ChannelSet set : {detect::kLeft, detect::kRight, detect::kBoth}) {
        // The whole word has to match, so a text beginning "Left" names no channel and falls
        // through to both.
        if (SameLetters(word, ChannelName(set))) {
            return set;
        }
    }
    return detect::kBoth;
}

// A thump where the text has the word, in any case; a click otherwise.
detect::Defect KindOf(std::string_view text) {
    const std::string_view thump = DefectName(detect::Defect::Thump);
    size_t at = 0;
    while (at < text.size()) {
        const auto letter = [&](size_t i) {
            const char c = Lower(text[i]);
            return c >= 'a' && c <= 'z';
        };
        if (!letter(at)) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && letter(end)) {
            ++end;
        }
        // Whole runs of letters are compared, so "(Thump)" and "thump2" match while "thumps" does
        // not.
        if (SameLetters(text.substr(at, end - at), thump)) {
            return detect::Defect::Thump;
        }
        at = end;
    }
    return detect::Defect::Click;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string SecondsText(double seconds, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
    return text;
}

// Label line number read as a span, or why it cannot be; the line holds no line break.
std::variant<LabelSpan, std::string> SpanOf(std::string_view line, int number,
                                            int32_t framesPerSecond, int64_t audioFrames) {
    const size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos) {
        return std::string(
            "no tab in it: a label is start<TAB>end<TAB>text, as Audacity's Export Labels writes "
            "it");
    }
    const size_t secondTab = line.find('\t', firstTab + 1);
    const std::string_view startText = Trimmed(line.substr(0, firstTab));
    // Without a second tab the count is npos, which takes the rest of the line as the end time.
    const std::string_view endText = Trimmed(line.substr(
        firstTab + 1, secondTab == std::string_view::npos ? secondTab : secondTab - firstTab - 1));
    const std::string_view text =
        secondTab == std::string_view::npos ? std::string_view() : line.substr(secondTab + 1);
    const std::optional<int64_t> first = NearestFrame(startText, framesPerSecond);
    const std::optional<int64_t> end = NearestFrame(endText, framesPerSecond);
    for (const auto& [time, written, what] :
         {std::tuple{first, startText, "start"}, std::tuple{end, endText, "end"}}) {
        // The start is tested before the end, so it is the one reported when both are bad. Past
        // this loop both optionals hold a value and may be dereferenced.
        if (!time) {
            return std::string("the ") + what + " " + Quoted(written) +
                   " is not a time in seconds: a number such as 2.527188, with a full stop "
                   "before the decimals";
        }
    }
    if (*end < *first) {
        return "the label ends at " + std::string(endText) + " s, before it starts at " +
               std::string(startText) + " s";
    }
    const double rate = framesPerSecond;
    // Must come before the check for no frames: two times that are both kPastEverything are equal,
    // yet the fault to report is that they lie past the end.
    if (*end > audioFrames) {
        return "the label runs to " + std::string(endText) +
               " s, past the end of the recording at " +
               SecondsText(static_cast<double>(audioFrames) / rate, 6) + " s";
    }
    if (*end == *first) {
        return std::string(
            "the label marks no frames (a point label, or a span shorter than a frame): widen it "
            "over the click");
    }
    return LabelSpan{*first, *end, ChannelsOf(text), KindOf(text), number};
}

}  // namespace

std::variant<std::vector<LabelSpan>, LabelTrackError> ReadLabelTrack(const std::string& text,
                                                                     int32_t framesPerSecond,
                                                                     int64_t audioFrames) {
    std::string_view rest = text;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        rest.remove_prefix(kByteOrderMark.size());
    }
    std::vector<LabelSpan> spans;
    // Counts each line, including those passed over, so that a reported number matches what a text
    // editor shows.
    for (int number = 1; !rest.empty(); ++number) {
        const size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        // A last line without a line break takes all that remains, which ends the loop.
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A line of nothing but tabs is passed over here too, before SpanOf could refuse its empty
        // times. What gets further is not empty, so front() below is valid.
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        if (line.front() == '\\') {
            if (spans.empty()) {
                return LabelTrackError{number,
                                       "a line that begins with a backslash goes with the label "
                                       "before it, and no label comes before it"};
            }
            continue;
        }
        std::variant<LabelSpan, std::string> span =
            SpanOf(line, number, framesPerSecond, audioFrames);
        if (std::string* why = std::get_if<std::string>(&span)) {
            return LabelTrackError{number, std::move(*why)};
        }
        spans.push_back(std::get<LabelSpan>(span));
    }
    return spans;
}
