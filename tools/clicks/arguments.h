#pragma once
// The command line of tavrin-clicks.

#include <optional>
#include <string>
#include <variant>

struct ClicksOptions {
    double sensitivity;
    bool csv = false;
    std::optional<std::string> repairTo;
    // The repair by the dialog's crossfade instead of the interpolation.
    bool crossfade = false;
    std::string input;
};

// The text printed for --help and after a usage error.
extern const char* const kClicksUsage;

struct UsageError {
    std::string message;
};
struct HelpAsked {};

// [--sensitivity N] [--csv] [--repair OUT.wav [--crossfade]] FILE.wav, options in any order before
// or after FILE; "--" ends the options. N is a number from 1 to 10; --crossfade needs --repair.
std::variant<ClicksOptions, UsageError, HelpAsked> ParseClicksArguments(int argc,
                                                                        const char* const* argv);
