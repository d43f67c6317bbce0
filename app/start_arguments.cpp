/*
 * Turns the argument list into a StartArguments that carries a request, a help or version flag, or
 * an error text. ParseStartArguments walks the list once and hands option values to ParseSeconds,
 * ParseFrameCount and ParseChannel, whose empty result becomes an error. The rules that tie one
 * option to another wait until the walk is over, which is what lets the file and its options come
 * in any order. Nothing here opens the file or prints.
 */
#include "app/start_arguments.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

const char* const kStartUsage =
    "usage: tavrin [FILE.wav [--at SECONDS [--frames N] [--channel L|R|LR]]]\n"
    "       tavrin --help | --version\n"
    "Opens FILE.wav at start, as File > Open would. With --at, zooms onto the time SECONDS as\n"
    "the window counts it (176,480 bytes of audio a second, as tavrin-clicks lists it), until a\n"
    "column shows at most 4 frames, and selects the frames around it, ready for the repair.\n"
    "With --frames, the time names a click's first frame and the selection is its N frames,\n"
    "shown one a column where they take at most half the view; --channel checks the channels\n"
    "that the repair rewrites: L (left), R (right) or LR (both). tavrin-clicks --commands gives\n"
    "these lines.\n"
    "Exit status: 64 when the command line cannot be read, else 0.\n";

const char* const kStartVersion = "tavrin " TAVRIN_VERSION "\n";

std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "2.5s" yields 2.5 with ptr short
    // of the end and is refused. It also reads "inf" and "nan" without an error, hence the
    // isfinite test.
    if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseFrameCount(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // "1e3" stops at the "e" and is refused here, although --at takes it; a number too large for
    // 64 bits sets ec.
    if (text.empty() || read.ec != std::errc() || read.ptr != end || value < 1) {
        return std::nullopt;
    }
    return value;
}

std::optional<StartChannel> ParseChannel(const std::string& text) {
    if (text == "LR") {
        return StartChannel::Both;
    }
    if (text == "L") {
        return StartChannel::Left;
    }
    if (text == "R") {
        return StartChannel::Right;
    }
    return std::nullopt;
}

StartArguments ParseStartArguments(const std::vector<std::string>& arguments) {
    StartArguments parsed;
    std::optional<std::string> file;
    std::optional<double> at;
    std::optional<int64_t> frames;
    std::optional<StartChannel> channel;
    bool optionsEnded = false;
    // Returns a copy of parsed with the error set; request is still empty then, since it is filled
    // only after the last check.
    const auto refuse = [&parsed](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" counts as a file name, and so does an empty argument, which the empty-name
        // check below then refuses.
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (file) {
                return refuse("only one FILE.wav, not also " + argument);
            }
            if (argument.empty()) {
                return refuse("the name of FILE.wav is empty");
            }
            file = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Ends the walk at once: a mistake before --help is still reported, one after it is not
        // seen.
        if (argument == "--help" || argument == "-h") {
            parsed.helpAsked = true;
            return parsed;
        }
        if (argument == "--version") {
            parsed.versionAsked = true;
            return parsed;
        }
        struct ValueOption {
            const char* name;
            const char* needs;  // what its value is, for a line that lacks it
            bool given;
        };
        // Rebuilt for each option, so that given reflects the values read so far.
        const ValueOption options[] = {
            {"--at", "a time in seconds", at.has_value()},
            {"--frames", "a number of frames", frames.has_value()},
            {"--channel", "a channel, L, R or LR", channel.has_value()},
        };
        const ValueOption* known = nullptr;
        for (const ValueOption& candidate : options) {
            if (argument == candidate.name) {
                known = &candidate;
            }
        }
        if (!known) {
            return refuse("unknown option " + argument);
        }
        if (known->given) {
            return refuse(argument + " is given twice");
        }
        if (i + 1 == arguments.size()) {
            return refuse(argument + " needs " + known->needs);
        }
        // The next argument is the value whatever it looks like: "--at --help" is refused as a
        // time, and "--at -1" for being below 0. Advancing i keeps the loop from reading it again.
        const std::string& value = arguments[++i];
        if (argument == "--at") {
            at = ParseSeconds(value);
            if (!at) {
                return refuse("--at takes a time in seconds, 0 or more, not \"" + value + "\"");
            }
        } else if (argument == "--frames") {
            frames = ParseFrameCount(value);
            if (!frames) {
                return refuse("--frames takes a whole number of frames, 1 or more, not \"" + value +
                              "\"");
            }
        } else {
            // Only --channel is left of the table's names; a further entry there needs its own
            // branch above this one.
            channel = ParseChannel(value);
            if (!channel) {
                return refuse("--channel takes L, R or LR, not \"" + value + "\"");
            }
        }
    }
    // --frames and --channel need --at, and --at needs a file, so these three checks together
    // leave no option without a file.
    if (at && !file) {
        return refuse("--at needs a FILE.wav to zoom into");
    }
    if (frames && !at) {
        return refuse("--frames needs --at, the time of the click's first frame");
    }
    if (channel && !at) {
        return refuse("--channel needs --at, the time of the click");
    }
    // With no file, request and error both stay empty, which starts the program without one.
    if (file) {
        parsed.request = StartRequest{*file, at, frames, channel};
    }
    return parsed;
}
