#pragma once
// The media control interface in its command-string form (mciSendString).

#include <string>

namespace platform {

// Results of SendString: 0 is success, anything else a failure.
enum MciResult : int {
    kMciOk = 0,
    kMciErrHardware = 262,
    kMciErrInvalidDeviceName = 263,
    kMciErrUnrecognizedCommand = 261,
    kMciErrMissingParameter = 273,
    kMciErrFileNotFound = 275,
    kMciErrOutOfRange = 282,
    kMciErrDuplicateAlias = 289,
    kMciErrInvalidFile = 304,
    kMciErrNoDevice = 320,
};

class MediaControl {
  public:
    virtual ~MediaControl() = default;
    virtual int SendString(const std::string& command) = 0;
};

}  // namespace platform
