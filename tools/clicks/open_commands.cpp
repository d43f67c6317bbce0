/*
 * Builds the shell line that opens one click, from a path that CommandFile has made absolute and
 * OpenCommand quotes where needed.
 */
#include "tools/clicks/open_commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "document/audio_clocks.h"
#include "tools/clicks/click_table.h"

std::string ShellWord(const std::string& text) {
    // Empty text is quoted too, or the word would vanish from the command line.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_./+,:=@%-") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

std::string FrameSeconds(int64_t frame) {
    char text[32];
    // Frame 1 is 4 * 1 + 2 = 6 bytes in, printed as 0.000034, which at 176480 bytes a second is
    // about 6.0003 bytes and truncates back to frame 1.
    std::snprintf(text, sizeof text, "%.6f",
                  static_cast<double>(4 * frame + 2) * (1 / kWindowBytesPerSecond));
    return text;
}

std::string CommandFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute, it is used as given.
    return error ? path : whole.lexically_normal().string();
}

std::string OpenCommand(const std::string& file, const detect::Click& click) {
    return "tavrin " + ShellWord(file) + " --at " + FrameSeconds(click.firstFrame) + " --frames " +
           std::to_string(click.frames) + " --channel " + ChannelName(click.channels);
}
