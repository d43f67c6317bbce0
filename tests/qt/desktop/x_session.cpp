#include "x_session.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A generous bound for the server and the window manager to come up.
constexpr int kStartMs = 15000;

}  // namespace

XSession::XSession(const std::string& windowManager) {
    struct Need {
        const char* program;
        const char* package;
    };
    std::vector<Need> needs = {
        {"Xvfb", "xvfb"}, {"xprop", "x11-utils"}, {"xdotool", "xdotool"}, {"wmctrl", "wmctrl"}};
    if (!windowManager.empty()) {
        needs.push_back({windowManager.c_str(), windowManager.c_str()});
    }
    for (const Need& need : needs) {
        if (!OnPath(need.program)) {
            why_ += std::string(why_.empty() ? "" : ", ") + need.program + " (Debian package " +
                    need.package + ")";
        }
    }
    if (!why_.empty()) {
        why_ = "not installed, and needed by the desktop tests: " + why_;
        return;
    }
    StartServer();
    if (Ready() && !windowManager.empty()) {
        StartWindowManager(windowManager);
    }
}

XSession::~XSession() {
    manager_.reset();
    server_.reset();
}

// Xvfb picks a free display itself and writes its number to the descriptor it is given, here its
// standard output, once it accepts connections.
void XSession::StartServer() {
    const std::vector<std::string> argv = {"Xvfb", "-displayfd",   "1",         "-screen",
                                           "0",    "1280x1024x24", "-nolisten", "tcp"};
    server_.emplace(Command{argv}.ErrorsTo(Stream::Null));
    if (!server_->Started()) {
        why_ = "Xvfb could not be started";
        return;
    }
    std::string number = server_->ReadThrough("\n", kStartMs);
    if (!number.empty() && number.back() == '\n') {
        number.pop_back();
    }
    if (number.empty()) {
        why_ = "Xvfb did not start";
        return;
    }
    display_ = ":" + number;
}

// The window manager is ready once it has named itself on the root window.
void XSession::StartWindowManager(const std::string& windowManager) {
    const std::string display = "DISPLAY=" + display_;
    // Openbox would otherwise look for a session manager.
    std::vector<std::string> argv = {windowManager};
    if (windowManager == "openbox") {
        argv.push_back("--sm-disable");
    }
    manager_.emplace(Command{argv, {display}}.OutputTo(Stream::Null).ErrorsTo(Stream::Null));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (std::chrono::steady_clock::now() < until) {
        const Finished check =
            RunToEnd(Command{{"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {display}}.ErrorsTo(
                Stream::Output));
        if (check.out.find("window id") != std::string::npos) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = windowManager + " did not start";
}
