#include "app/start_arguments.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

const char* const kStartUsage =
    "usage: tavrin [FILE.wav [--at SECONDS]]\n"
    "       tavrin --help | --version\n"
    "Opens FILE.wav at start, as File > Open would. With --at, zooms onto the time SECONDS as\n"
    "the window counts it (176,480 bytes of audio a second, as tavrin-clicks lists it), until a\n"
    "column shows at most 4 frames, and selects the frames around it, ready for the repair.\n"
    "Exit status: 64 when the command line cannot be read, else 0.\n";

const char* const kStartVersion = "tavrin " TAVRIN_VERSION "\n";

std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

StartArguments ParseStartArguments(const std::vector<std::string>& arguments) {
    StartArguments parsed;
    std::optional<std::string> file;
    std::optional<double> at;
    bool optionsEnded = false;
    const auto refuse = [&parsed](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (file) {
                return refuse("only one FILE.wav, not also " + argument);
            }
            if (argument.empty()) {
                return refuse("the name of FILE.wav is empty");
            }
            file = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.helpAsked = true;
            return parsed;
        } else if (argument == "--version") {
            parsed.versionAsked = true;
            return parsed;
        } else if (argument == "--at") {
            if (at) {
                return refuse("--at is given twice");
            }
            if (i + 1 == arguments.size()) {
                return refuse("--at needs a time in seconds");
            }
            const std::string& value = arguments[++i];
            at = ParseSeconds(value);
            if (!at) {
                return refuse("--at takes a time in seconds, 0 or more, not \"" + value + "\"");
            }
        } else {
            return refuse("unknown option " + argument);
        }
    }
    if (at && !file) {
        return refuse("--at needs a FILE.wav to zoom into");
    }
    if (file) {
        parsed.request = StartRequest{*file, at};
    }
    return parsed;
}
