#pragma once
// A virtual X server of the tests' own, with a window manager on it or none, and the tools that
// read and drive its windows.

#include <optional>
#include <string>

#include "support/child_process.h"

class XSession {
  public:
    // Starts Xvfb on a free display and, unless windowManager is empty, that window manager on
    // it, and waits until both are ready; Why() tells what could not be had.
    explicit XSession(const std::string& windowManager);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ready() const { return why_.empty(); }
    const std::string& Why() const { return why_; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    bool HasWindowManager() const { return manager_ && manager_->Started(); }

  private:
    void StartServer();
    void StartWindowManager(const std::string& windowManager);

    std::string why_;
    std::string display_;
    std::optional<Running> server_;
    std::optional<Running> manager_;
};

// The session the desktop tests run in, started by their main.
const XSession& Session();
