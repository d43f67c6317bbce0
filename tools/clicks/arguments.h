#pragma once
// The command line of tavrin-clicks.

#include <optional>
#include <string>
#include <variant>

struct ClicksOptions {
    double sensitivity;
    bool csv = false;
    // The command that opens Tavrin on each click, instead of the table.
    bool commands = false;
    std::optional<std::string> repairTo;
    std::string input;
};

// The text printed for --help and after a usage error.
extern const char* const kClicksUsage;

struct UsageError {
    std::string message;
};
struct HelpAsked {};

// [--sensitivity N] [--csv | --commands] [--repair OUT.wav] FILE.wav, options in any order
// before or after FILE; "--" ends the options. N is a number from 1 to 10.
std::variant<ClicksOptions, UsageError, HelpAsked> ParseClicksArguments(int argc,
                                                                        const char* const* argv);
