#pragma once
// The command line that opens Tavrin on a click, zoomed onto it with its frames selected and its
// channels checked: tavrin FILE --at SECONDS --frames N --channel L|R|LR, for a POSIX shell.

#include <cstdint>
#include <string>

#include "detect/click.h"

// text as one word of a POSIX shell: as it is when it holds only characters that no shell reads
// specially (letters, digits and _ . / + , : = @ % -), else between single quotes, each single
// quote written '\''.
std::string ShellWord(const std::string& text);

// A time for --at whose frame on the window's clock (176,480 bytes a second, bytes truncated to a
// whole frame) is exactly frame: the middle of the frame's 4 bytes, in microseconds, which stand
// for 0.18 bytes and so cannot leave the frame.
std::string FrameSeconds(int64_t frame);

// The file of a command, so that the command works from any folder: path made absolute from the
// working folder, "." and ".." steps taken out by name, no link followed.
std::string CommandFile(const std::string& path);

// "tavrin FILE --at SECONDS --frames N --channel L|R|LR" for the click's first frame, its length
// and its channels, with file as given.
std::string OpenCommand(const std::string& file, const detect::Click& click);
