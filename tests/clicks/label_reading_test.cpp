// A label track read back: the lines that --labels and Audacity write, and the edits a person
// makes, taken to frames, channels and kinds; spans that overlap in a channel joined; and each
// line that cannot be read refused with its number.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tools/clicks/label_reading.h"
#include "tools/clicks/labelled_defects.h"

namespace {

constexpr int32_t kRate = 44100;
// A recording of two seconds.
constexpr int64_t kFrames = 2 * kRate;

// Takes text to spans and spans to defects, and gives back the error of whichever step refuses.
// The first step's error is copied out because its variant holds spans, not clicks; a malformed
// line and an overlong span can then be checked alike.
std::variant<std::vector<detect::Click>, LabelTrackError> Read(const std::string& text) {
    auto spans = ReadLabelTrack(text, kRate, kFrames);
    if (const LabelTrackError* error = std::get_if<LabelTrackError>(&spans)) {
        return *error;
    }
    return DefectsOfLabels(std::get<std::vector<LabelSpan>>(spans), kRate);
}

// Leaves out the strength, so no expectation here depends on it. The kind is detect::Defect, a
// different type of the same name.
struct Defect {
    int64_t first;
    int32_t frames;
    detect::ChannelSet channels;
    detect::Defect kind;

    bool operator==(const Defect& o) const {
        return first == o.first && frames == o.frames && channels == o.channels && kind == o.kind;
    }
};

// Needs a successful read: std::get throws when the variant holds an error, so the caller asserts
// that first.
std::vector<Defect> Defects(const std::variant<std::vector<detect::Click>, LabelTrackError>& read) {
    std::vector<Defect> defects;
    for (const detect::Click& c : std::get<std::vector<detect::Click>>(read)) {
        defects.push_back(Defect{c.firstFrame, c.frames, c.channels, c.kind});
    }
    return defects;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Defect.
void PrintTo(const Defect& d, std::ostream* out) {
    *out << "{" << d.first << ", " << d.frames << ", " << int{d.channels} << ", "
         << (d.kind == detect::Defect::Thump ? "thump" : "click") << "}";
}

constexpr auto kL = detect::kLeft;
constexpr auto kR = detect::kRight;
constexpr auto kLR = detect::kBoth;
constexpr auto kClick = detect::Defect::Click;
constexpr auto kThump = detect::Defect::Thump;

TEST(LabelReading, TheLinesOfLabelsAndOfAudacityAndAPersonsEditsAreTakenToFrames) {
    // Each end is rounded on its own and the length is their difference: 0.000011 s is frame 0.485
    // and 0.000034 s is 1.499, which leaves frame 0 alone. The three joined spans are 4410 to
    // 4454, 4432 to 4498 and 4498 to 4542, the last only touching: 132 frames. A word that merely
    // begins with a channel's letter, as in "Right here", names no channel. Order counts even
    // between defects that start together: at 8820 the click in R comes before the thump in L.
    const struct {
        const char* what;
        std::string track;
        std::vector<Defect> defects;
    } cases[] = {
        // 2.527188 s is frame 111448.99, 2.528435 s frame 111503.98: the nearest boundaries.
        {"as --labels writes it",
         "0.527188\t0.528435\tL 55.1 dB click\n1.000000\t1.010000\tR 12.0 dB thump\n",
         {{23249, 55, kL, kClick}, {44100, 441, kR, kThump}}},
        {"to the nearest frame, not down or up", "0.000011\t0.000034\tLR\n", {{0, 1, kLR, kClick}}},
        {"without text, or with an empty one, in every channel",
         "0.5\t0.501\n1.5\t1.501\t\n",
         {{22050, 44, kLR, kClick}, {66150, 44, kLR, kClick}}},
        {"a person's words: no channel named, a thump where they say so",
         "0.1\t0.1005\tlr pop\n0.2\t0.2005\tRight here\n0.3\t0.31\tbig THUMP?\n",
         {{4410, 22, kLR, kClick}, {8820, 22, kLR, kClick}, {13230, 441, kLR, kThump}}},
        {"Windows line ends, a byte order mark and blank lines",
         "\xEF\xBB\xBF"
         "0.1\t0.1005\tr\r\n\r\n   \n0.2\t0.2005\tL\r\n",
         {{4410, 22, kR, kClick}, {8820, 22, kL, kClick}}},
        {"Audacity's frequency lines after a label",
         "0.1\t0.1005\tL\n\\\t100.000000\t6000.000000\n",
         {{4410, 22, kL, kClick}}},
        {"whole seconds and decimals alone",
         "1\t1.0005\tL\n.5\t.5005\tR\n",
         {{22050, 22, kR, kClick}, {44100, 22, kL, kClick}}},
        {"up to the recording's last frame", "1.999\t2.000000\tL\n", {{88156, 44, kL, kClick}}},
        {"in time order, whatever the lines' order",
         "0.3\t0.3005\tL\n0.1\t0.1005\tR\n",
         {{4410, 22, kR, kClick}, {13230, 22, kL, kClick}}},
        {"spans of a channel that overlap or touch are one",
         "0.1\t0.101\tL\n0.1005\t0.102\tL\n0.102\t0.103\tL\n",
         {{4410, 132, kL, kClick}}},
        {"a thump joined with a click is a thump",
         "0.1\t0.1005\tL\n0.1003\t0.12\tL thump\n",
         {{4410, 882, kL, kThump}}},
        {"the same span in both channels is one defect in both",
         "0.1\t0.1005\tL\n0.1\t0.1005\tR\n0.2\t0.2005\tL\n0.2\t0.2005\tLR\n",
         {{4410, 22, kLR, kClick}, {8820, 22, kLR, kClick}}},
        {"spans that differ between the channels stay each in its own",
         "0.1\t0.1005\tL\n0.1002\t0.1007\tR\n0.2\t0.2005\tL thump\n0.2\t0.2005\tR click\n",
         {{4410, 22, kL, kClick},
          {4419, 22, kR, kClick},
          {8820, 22, kR, kClick},
          {8820, 22, kL, kThump}}},
        {"no labels at all", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = Read(c.track);
        // Ends the whole test on an error. The streamed part is evaluated only on failure, when
        // the variant does hold the error that std::get asks for.
        ASSERT_FALSE(std::holds_alternative<LabelTrackError>(read))
            << std::get<LabelTrackError>(read).line << ": "
            << std::get<LabelTrackError>(read).message;
        EXPECT_EQ(Defects(read), c.defects);
    }
}

TEST(LabelReading, TimesAreTakenAtTheRecordingsOwnRate) {
    const auto spans = ReadLabelTrack("0.5\t0.501\tR\n", 96000, 96000);
    ASSERT_TRUE(std::holds_alternative<std::vector<LabelSpan>>(spans));
    const LabelSpan& span = std::get<std::vector<LabelSpan>>(spans).at(0);
    EXPECT_EQ(span.firstFrame, 48000);
    EXPECT_EQ(span.endFrame, 48096);
    // 500 ms, and a frame more.
    EXPECT_FALSE(std::holds_alternative<LabelTrackError>(
        DefectsOfLabels({LabelSpan{0, 48000, kL, kClick, 1}}, 96000)));
    // The limit is a length of time, not a number of frames: the 48,000 that pass here would last
    // 1,088 ms at 44,100 Hz.
    EXPECT_TRUE(std::holds_alternative<LabelTrackError>(
        DefectsOfLabels({LabelSpan{0, 48001, kL, kClick, 1}}, 96000)));
}

TEST(LabelReading, ALineThatCannotBeTakenIsRefusedWithItsNumberAndWhy) {
    // Put first, this valid line makes the expected number 2 or more, so a reader that reports 1
    // for everything fails.
    const std::string good = "0.1\t0.1005\tL\n";
    // Blank lines are counted too: one good line and two blank ones put the bad one at 4. The end
    // at 2.00002 s rounds to frame 88,201, one past the 88,200 of the recording. In the last case
    // the labels last 300 and 350 ms, each within the limit, but they overlap in L and together
    // run from 0.3 to 0.9 s; the line reported is that of the later label.
    const struct {
        std::string track;
        int line;
        const char* message;
    } cases[] = {
        {good + "0.2 0.3 L\n", 2,
         "no tab in it: a label is start<TAB>end<TAB>text, as Audacity's Export Labels writes it"},
        {good + "\n\n0,2\t0,3\n", 4,
         "the start \"0,2\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {good + "0.2\tsoon\tL\n", 2,
         "the end \"soon\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {"-0.2\t0.3\n", 1,
         "the start \"-0.2\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {"2e-1\t0.3\n", 1,
         "the start \"2e-1\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {".\t0.3\n", 1,
         "the start \".\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {"0.2\t\n", 1,
         "the end \"\" is not a time in seconds: a number such as 2.527188, with a full stop "
         "before the decimals"},
        {good + "0.3\t0.2\tL\n", 2, "the label ends at 0.2 s, before it starts at 0.3 s"},
        {good + "0.3\t0.3\tpoint\n", 2,
         "the label marks no frames (a point label, or a span shorter than a frame): widen it "
         "over the click"},
        {"0.300001\t0.300002\n", 1,
         "the label marks no frames (a point label, or a span shorter than a frame): widen it "
         "over the click"},
        {good + "1.9999\t2.00002\tR\n", 2,
         "the label runs to 2.00002 s, past the end of the recording at 2.000000 s"},
        {"99999999999999\t99999999999999.5\n", 1,
         "the label runs to 99999999999999.5 s, past the end of the recording at 2.000000 s"},
        {"\\\t100\t200\n" + good, 1,
         "a line that begins with a backslash goes with the label before it, and no label comes "
         "before it"},
        {good + "0.2\t0.7005\tR\n", 2,
         "the label is 500.5 ms long: at most 500 ms is mended, far longer than a click, a "
         "scratch or a thump"},
        {good + "0.3\t0.6\n0.55\t0.9\tL\n", 3,
         "with the labels that it overlaps or touches, the span is 600.0 ms long: at most 500 ms "
         "is mended, far longer than a click, a scratch or a thump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        const auto read = Read(c.track);
        ASSERT_TRUE(std::holds_alternative<LabelTrackError>(read));
        EXPECT_EQ(std::get<LabelTrackError>(read).line, c.line);
        // The whole text is compared, so a change of wording in either step has to be made in this
        // table as well.
        EXPECT_EQ(std::get<LabelTrackError>(read).message, c.message);
    }
}

}  // namespace
