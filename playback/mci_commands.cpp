/*
 * Formats device commands as text; the path goes in exactly as given.
 */
#include "playback/mci_commands.h"

#include <cstdio>

std::string MciOpenCommand(const std::string& path) {
    return "open " + path + " alias mcitest";
}

std::string MciSeekCommand(int32_t positionMs) {
    char command[48];
    std::snprintf(command, sizeof command, "seek mcitest to %d", positionMs);
    return command;
}
