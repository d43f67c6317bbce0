#pragma once
// The application object: reads the command line, builds the main dialog, runs it modally, and
// ends with it.

#include <optional>

#include "app/start_arguments.h"
#include "platform/application.h"

class CWaveRepairApp : public platform::Application {
  public:
    CWaveRepairApp() = default;
    // A command line that cannot be read, or whose time lies past the end of its file, is
    // refused on standard error with kCommandLineUnreadable; --help prints the usage, --version
    // the version.
    bool ReadArguments() override;
    bool InitInstance() override;

  private:
    std::optional<StartRequest> startRequest_;
};
