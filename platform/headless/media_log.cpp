/*
 * Forwards each command to the device first and then records it with its result, until a take
 * empties the record.
 */
#include "platform/headless/media_log.h"

namespace platform {

int MediaLog::SendString(const std::string& command) {
    const int result = device_.SendString(command);
    sent_.push_back(SentCommand{command, result});
    return result;
}

std::vector<SentCommand> MediaLog::Take() {
    std::vector<SentCommand> taken;
    taken.swap(sent_);
    return taken;
}

// Goes through Take, so the results are dropped and a later Take no longer finds these commands.
std::vector<std::string> MediaLog::TakeCommands() {
    std::vector<std::string> commands;
    for (const SentCommand& sent : Take()) {
        commands.push_back(sent.command);
    }
    return commands;
}

}  // namespace platform
