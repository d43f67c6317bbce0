// The program's command line, tavrin [FILE.wav [--at SECONDS]]: what it asks for, and why a line
// that cannot be met is refused.

#include "app/start_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(StartArguments, AFileATimeHelpOrTheReasonTheLineCannotBeRead) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> file;
        std::optional<double> at;
        bool help;
        std::string error;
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
        // The window system's own options are not the program's.
        {{"-platform", "offscreen"}, std::nullopt, std::nullopt, false, "unknown option -platform"},
    };
    EXPECT_TRUE(ParseStartArguments({"take.wav", "--version"}).versionAsked);
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += " [" + argument + "]";
        }
        SCOPED_TRACE(line);
        const StartArguments parsed = ParseStartArguments(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_FALSE(parsed.versionAsked);
        EXPECT_EQ(parsed.helpAsked, c.help);
        ASSERT_EQ(parsed.request.has_value(), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(parsed.request->file, *c.file);
            EXPECT_EQ(parsed.request->atSeconds, c.at);
        }
    }
}

// Read the same in every locale: a full stop is the decimal point, whatever the locale says.
TEST(StartArguments, ATimeIsAFiniteDecimalNumberOfSecondsOfZeroOrMore) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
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
        EXPECT_EQ(ParseSeconds(c.text), c.seconds) << '"' << c.text << '"';
    }
}

}  // namespace
