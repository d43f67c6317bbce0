#pragma once
// Passes media-control commands on to a device and keeps each command with its result.

#include <string>
#include <vector>

#include "platform/media_control.h"

namespace platform {

struct SentCommand {
    std::string command;
    int result = 0;
    bool operator==(const SentCommand& o) const {
        return command == o.command && result == o.result;
    }
};

class MediaLog : public MediaControl {
  public:
    explicit MediaLog(MediaControl& device) : device_(device) {}

    int SendString(const std::string& command) override;

    // The commands sent since the last Take, oldest first.
    std::vector<SentCommand> Take();
    std::vector<std::string> TakeCommands();

  private:
    MediaControl& device_;
    std::vector<SentCommand> sent_;
};

}  // namespace platform
