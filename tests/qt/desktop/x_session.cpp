#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "child_process.h"

extern char** environ;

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
    EndProgram(manager_);
    EndProgram(server_);
}

// Xvfb picks a free display itself and writes its number to the descriptor it is given once it
// accepts connections.
void XSession::StartServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        why_ = "no pipe for Xvfb";
        return;
    }
    std::vector<std::string> argv = {"Xvfb", "-displayfd",   "3",         "-screen",
                                     "0",    "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        server_ = -1;
        ::close(fds[0]);
        why_ = "Xvfb could not be started";
        return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, kStartMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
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
    manager_ = StartProgram(argv, {display});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (std::chrono::steady_clock::now() < until) {
        const Finished check =
            RunProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {display});
        if (check.out.find("window id") != std::string::npos) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = windowManager + " did not start";
}
