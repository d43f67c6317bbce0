/*
 * Runs the built executable to its end, its path before the caller's arguments.
 */
#include "tool_run.h"

Finished RunClicks(const std::vector<std::string>& arguments) {
    Command command{{TAVRIN_CLICKS_EXECUTABLE}};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    return RunToEnd(command);
}
