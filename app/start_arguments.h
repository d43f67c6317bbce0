#pragma once
// The program's command line: tavrin [FILE.wav [--at SECONDS [--frames N] [--channel L|R|LR]]],
// a file to open at start, a time to zoom onto, and the frames and channels of a click there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The exit status of a command line that cannot be read (EX_USAGE).
constexpr int kCommandLineUnreadable = 64;

// The text printed for --help and after a command line that cannot be read.
extern const char* const kStartUsage;
// The line printed for --version: the project's version, from its build.
extern const char* const kStartVersion;

// The channels that 修復 rewrites, numbered as the radio group 左右 / 左 / 右 numbers them in
// m_nChannel.
enum class StartChannel : int32_t { Both = 0, Left = 1, Right = 2 };

// A file to open at start, as if chosen in the first Open dialog, the time to zoom onto, in
// seconds on the window's clock, and what is known of a click whose first frame the time names:
// its length in frames and its channels.
struct StartRequest {
    std::string file;
    std::optional<double> atSeconds;
    std::optional<int64_t> frames = std::nullopt;
    std::optional<StartChannel> channel = std::nullopt;
};

// What the command line asks for.
struct StartArguments {
    std::optional<StartRequest> request;  // none: the program starts without a file
    bool helpAsked = false;
    bool versionAsked = false;
    std::string error;  // not empty: why the command line cannot be read
};

// FILE.wav and its options, in any order, or --help or --version alone; "--" ends the options, so
// that a name beginning with "-" is a file. Wrong are a second file, an empty name, --at without a
// file, an option twice or without its value, a time that is not a number of seconds of 0 or more,
// frames that are not a whole number of 1 or more, a channel other than L, R and LR, --frames or
// --channel without --at, and an unknown option.
StartArguments ParseStartArguments(const std::vector<std::string>& arguments);

// A time of --at: a finite decimal number of 0 or more, read the same in every locale ("2.5",
// "1e3"); nothing otherwise.
std::optional<double> ParseSeconds(const std::string& text);

// A count of --frames: a whole decimal number of 1 or more that 64 bits hold ("30"); nothing
// otherwise.
std::optional<int64_t> ParseFrameCount(const std::string& text);

// A channel of --channel: "L", "R" or "LR", as tavrin-clicks lists them; nothing otherwise.
std::optional<StartChannel> ParseChannel(const std::string& text);
