#pragma once
// The command line of tavrin-clicks.

#include <optional>
#include <string>
#include <variant>

struct ClicksOptions {
    double sensitivity;
    bool csv = false;
    // The list as a label track instead of the table.
    bool labels = false;
    // The command that opens Tavrin on each click, instead of the table.
    bool commands = false;
    std::optional<std::string> repairTo;
    // A reviewed label track whose spans are mended, instead of the defects found.
    std::optional<std::string> fromLabels;
    // The repair by the dialog's crossfade instead of the interpolation.
    bool crossfade = false;
    // Thumps looked for and taken out too.
    bool thumps = false;
    // Threads that scan at once: the machine's cores unless told.
    int jobs = 1;
    std::string input;
};

constexpr int kMostJobs = 256;

// The text printed for --help and after a usage error.
extern const char* const kClicksUsage;

struct UsageError {
    std::string message;
};
struct HelpAsked {};
struct VersionAsked {};

// The version that --version prints: the project's, from its build.
extern const char* const kClicksVersion;

// [--sensitivity N] [--jobs N] [--thumps] [--csv | --labels | --commands] [--repair OUT.wav
// [--crossfade]] FILE.wav, or [--jobs N] --from LABELS.txt --repair OUT.wav [--crossfade]
// FILE.wav; options in any order before or after FILE; "--" ends the options. The sensitivity
// is a number from 1 to 10, the jobs a whole number from 1 to kMostJobs, the machine's cores by
// default; --crossfade needs --repair, and so does --from, which finds nothing, and so goes
// with none of the finding's options nor a form of the list.
std::variant<ClicksOptions, UsageError, HelpAsked, VersionAsked> ParseClicksArguments(
    int argc, const char* const* argv);
