// The program's command line, tavrin [FILE.wav [--at SECONDS [--frames N] [--channel L|R|LR]]]:
// what it asks for, and why a line that cannot be met is refused.

#include "app/start_arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each row is one whole command line. A line that is met yields a request and an empty error, a
// refused one yields an error and no request, and a call for help yields neither, even when a file
// was named before it, as in "take.wav -h".
TEST(StartArguments, AFileATimeAClickHelpOrTheReasonTheLineCannotBeRead) {
    struct Case {
        // One element for each argument, without the program's own name. A blank inside an element
        // belongs to it, so "my take.wav" is a single file name.
        std::vector<std::string> arguments;
        // Without a value the row expects no request at all, and its at, frames and channel are
        // then not compared.
        std::optional<std::string> file;
        // No value means that --at was not given. That differs from 0.0, which is a time asked for
        // with "--at 0".
        std::optional<double> at;
        bool help;
        // The full text of the reason, compared exactly, so a change of wording in the parser must
        // be made here too. It is empty for help and for a line with no arguments, as neither is
        // an error.
        std::string error;
        // This and the channel come last and have defaults, so that rows without a click can leave
        // them out. No value means the option was not given: "--at 1 --channel R" expects the
        // frames unset, not filled in with a number.
        std::optional<int64_t> frames = std::nullopt;
        std::optional<StartChannel> channel = std::nullopt;
    };
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, false, ""},
        {{"take.wav"}, "take.wav", std::nullopt, false, ""},
        {{"take.wav", "--at", "2525.733"}, "take.wav", 2525.733, false, ""},
        {{"--at", "12.5", "my take.wav"}, "my take.wav", 12.5, false, ""},
        {{"--at", "0", "take.wav"}, "take.wav", 0.0, false, ""},
        // "--" ends the options: a name may begin with "-", and "-" alone is a name.
        {{
             "--",
             "-take.wav",
         },
         "-take.wav",
         std::nullopt,
         false,
         ""},
        {{"--at", "1", "--", "--at"}, "--at", 1.0, false, ""},
        {{"-"}, "-", std::nullopt, false, ""},
        {{"--help"}, std::nullopt, std::nullopt, true, ""},
        {{"take.wav", "-h"}, std::nullopt, std::nullopt, true, ""},
        {{"a.wav", "b.wav"},
         std::nullopt,
         std::nullopt,
         false,
         "only one FILE.wav, not also b.wav"},
        {{""}, std::nullopt, std::nullopt, false, "the name of FILE.wav is empty"},
        {{"--at", "5"}, std::nullopt, std::nullopt, false, "--at needs a FILE.wav to zoom into"},
        {{"take.wav", "--at"}, std::nullopt, std::nullopt, false, "--at needs a time in seconds"},
        {{"take.wav", "--at", "1", "--at", "2"},
         std::nullopt,
         std::nullopt,
         false,
         "--at is given twice"},
        {{"take.wav", "--at", "-1"},
         std::nullopt,
         std::nullopt,
         false,
         "--at takes a time in seconds, 0 or more, not \"-1\""},
        {{"take.wav", "--at", "2,5"},
         std::nullopt,
         std::nullopt,
         false,
         "--at takes a time in seconds, 0 or more, not \"2,5\""},
        {{"take.wav", "--bogus"}, std::nullopt, std::nullopt, false, "unknown option --bogus"},
        // A click: the time of its first frame, its frames and its channels, in any order.
        {{"take.wav", "--at", "5.020410", "--frames", "30", "--channel", "L"},
         "take.wav",
         5.020410,
         false,
         "",
         30,
         StartChannel::Left},
        {{"--channel", "LR", "--frames", "1", "--at", "0", "take.wav"},
         "take.wav",
         0.0,
         false,
         "",
         1,
         StartChannel::Both},
        {{"take.wav", "--at", "1", "--channel", "R"},
         "take.wav",
         1.0,
         false,
         "",
         std::nullopt,
         StartChannel::Right},
        {{"take.wav", "--at", "1", "--frames", "1365"}, "take.wav", 1.0, false, "", 1365},
        {{"take.wav", "--at", "1", "--frames", "0"},
         std::nullopt,
         std::nullopt,
         false,
         "--frames takes a whole number of frames, 1 or more, not \"0\""},
        {{"take.wav", "--at", "1", "--frames", "-30"},
         std::nullopt,
         std::nullopt,
         false,
         "--frames takes a whole number of frames, 1 or more, not \"-30\""},
        {{"take.wav", "--at", "1", "--channel", "left"},
         std::nullopt,
         std::nullopt,
         false,
         "--channel takes L, R or LR, not \"left\""},
        {{"take.wav", "--at", "1", "--frames"},
         std::nullopt,
         std::nullopt,
         false,
         "--frames needs a number of frames"},
        {{"take.wav", "--at", "1", "--channel"},
         std::nullopt,
         std::nullopt,
         false,
         "--channel needs a channel, L, R or LR"},
        {{"take.wav", "--at", "1", "--frames", "3", "--frames", "4"},
         std::nullopt,
         std::nullopt,
         false,
         "--frames is given twice"},
        {{"take.wav", "--at", "1", "--channel", "L", "--channel", "L"},
         std::nullopt,
         std::nullopt,
         false,
         "--channel is given twice"},
        {{"take.wav", "--frames", "30"},
         std::nullopt,
         std::nullopt,
         false,
         "--frames needs --at, the time of the click's first frame"},
        {{"take.wav", "--channel", "R"},
         std::nullopt,
         std::nullopt,
         false,
         "--channel needs --at, the time of the click"},
        // The window system's own options are not the program's.
        {{"-platform", "offscreen"}, std::nullopt, std::nullopt, false, "unknown option -platform"},
    };
    // Checked apart from the table, which has no column for it; the loop below expects the flag to
    // stay false for every row.
    EXPECT_TRUE(ParseStartArguments({"take.wav", "--version"}).versionAsked);
    for (const Case& c : cases) {
        std::string line;
        // Brackets show where each argument begins and ends: the row with an empty name is traced
        // as " [] ", without the last blank, and a name with a blank in it stays recognisable as
        // one argument.
        for (const std::string& argument : c.arguments) {
            line += " [" + argument + "]";
        }
        SCOPED_TRACE(line);
        const StartArguments parsed = ParseStartArguments(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_FALSE(parsed.versionAsked);
        EXPECT_EQ(parsed.helpAsked, c.help);
        // An assertion, because the lines below read through the request. A mismatch ends the
        // whole test and later rows are not run; the error is compared before it, so the parser's
        // own reason is already in the output.
        ASSERT_EQ(parsed.request.has_value(), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(parsed.request->file, *c.file);
            // Both sides may be unset, and unset equals only unset. Times are compared without a
            // tolerance, so "5.020410" must be read as the very double that the compiler makes of
            // the literal.
            EXPECT_EQ(parsed.request->atSeconds, c.at);
            EXPECT_EQ(parsed.request->frames, c.frames);
            EXPECT_EQ(parsed.request->channel, c.channel);
        }
    }
}

// Read the same in every locale: a full stop is the decimal point, whatever the locale says.
TEST(StartArguments, ATimeIsAFiniteDecimalNumberOfSecondsOfZeroOrMore) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The whole text must be the number: "12s" and "1 " are refused although they begin with one.
    // An exponent is accepted, so "1e3" is 1000, but "1e400" is beyond the range of a double and
    // is refused rather than read as infinity.
    const Case cases[] = {
        {"0", 0.0},
        {"2.5", 2.5},
        {"2525.733", 2525.733},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"3598.368087", 3598.368087},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"2,5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"0x10", std::nullopt},
        {"12s", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make a leading or trailing blank, and the empty text, visible in a failure.
        EXPECT_EQ(ParseSeconds(c.text), c.seconds) << '"' << c.text << '"';
    }
}

TEST(StartArguments, FramesAreAWholeNumberOfOneOrMoreAndAChannelIsLROrLR) {
    struct FramesCase {
        const char* text;
        std::optional<int64_t> frames;
    };
    // Digits alone are accepted, so "1e3" is refused here although it is a valid time, while
    // leading zeros do no harm: "007" is 7. The largest int64_t, 9223372036854775807, still
    // passes; one more is refused instead of wrapping round to a negative count.
    const FramesCase framesCases[] = {
        {"1", 1},
        {"30", 30},
        {"007", 7},
        {"9223372036854775807", INT64_C(9223372036854775807)},
        {"9223372036854775808", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"+1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
    };
    for (const FramesCase& c : framesCases) {
        EXPECT_EQ(ParseFrameCount(c.text), c.frames) << '"' << c.text << '"';
    }
    struct ChannelCase {
        const char* text;
        std::optional<StartChannel> channel;
    };
    // The text must match exactly in case, order and length: "RL" is refused although it names the
    // same two channels as "LR", and so is "LR " with its trailing blank.
    const ChannelCase channelCases[] = {
        {"L", StartChannel::Left}, {"R", StartChannel::Right}, {"LR", StartChannel::Both},
        {"RL", std::nullopt},      {"l", std::nullopt},        {"lr", std::nullopt},
        {"LR ", std::nullopt},     {"B", std::nullopt},        {"", std::nullopt},
    };
    for (const ChannelCase& c : channelCases) {
        EXPECT_EQ(ParseChannel(c.text), c.channel) << '"' << c.text << '"';
    }
}

}  // namespace
