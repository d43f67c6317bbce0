#pragma once
// The program's command line: tavrin [FILE.wav [--at SECONDS]], a file to open at start and a
// time to zoom onto.

#include <optional>
#include <string>
#include <vector>

// The exit status of a command line that cannot be read (EX_USAGE).
constexpr int kCommandLineUnreadable = 64;

// The text printed for --help and after a command line that cannot be read.
extern const char* const kStartUsage;
// The line printed for --version: the project's version, from its build.
extern const char* const kStartVersion;

// A file to open at start, as if chosen in the first Open dialog, and the time to zoom onto, in
// seconds on the window's clock.
struct StartRequest {
    std::string file;
    std::optional<double> atSeconds;
};

// What the command line asks for.
struct StartArguments {
    std::optional<StartRequest> request;  // none: the program starts without a file
    bool helpAsked = false;
    bool versionAsked = false;
    std::string error;  // not empty: why the command line cannot be read
};

// FILE.wav and --at SECONDS, in either order, or --help or --version alone; "--" ends the
// options, so that a name beginning with "-" is a file. Wrong are a second file, an empty name,
// --at without a file, twice or without a time, a time that is not a number of seconds of 0 or
// more, and an unknown option.
StartArguments ParseStartArguments(const std::vector<std::string>& arguments);

// A time of --at: a finite decimal number of 0 or more, read the same in every locale ("2.5",
// "1e3"); nothing otherwise.
std::optional<double> ParseSeconds(const std::string& text);
