/*
 * Answers questions about the running program and its environment through Linux calls, and splits
 * file names as plain text. ShellOpen starts a helper process and returns without waiting for it,
 * leaving a detached thread to collect its exit status. The splitting functions never touch the
 * disk: BaseNameOf builds on FileNameOf, and FolderOf and FileNameOf cut at the same last slash,
 * so that their results join up to the input again.
 */
#include "platform/system_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/helper_spawn.h"
#include "platform/user_folders.h"

extern char** environ;

namespace platform {

std::string SystemServices::ModuleFileName() const {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return std::string();
        }
        // readlink cuts a long name without an error and adds no terminating zero. A result that
        // fills the buffer may therefore be cut, so only a shorter one is accepted; otherwise the
        // buffer doubles and the link is read again.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> SystemServices::ShortPathName(const std::string& path,
                                                         size_t bufferSize) const {
    // Linux paths have no short form: the path is its own, when it names something and fits.
    struct stat info;
    // The extra 1 counts the terminating zero: a path of 259 characters fits a size of 260, one of
    // 260 does not.
    if (path.size() + 1 > bufferSize || ::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return path;
}

uint32_t SystemServices::TickCount() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count returns to 0 after about 49.7 days. Intervals
    // stay right across that point when taken as an unsigned 32-bit difference.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemServices::ShellOpen(const std::string& path) {
    // A leading '-' would be read by xdg-open as an option.
    std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = -1;
    const HelperSpawnAttributes attributes;
    const int result =
        posix_spawnp(&child, program.c_str(), &actions, attributes.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return;
    }
    try {
        // The pid is captured by value because the thread may outlive this call. Only an
        // interrupted wait is repeated.
        std::thread([child] {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to reap it the helper stays a zombie; the caller is told nothing.
    }
}

std::string SystemServices::MusicFolder() const {
    return UserMusicFolder();
}

std::string FolderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string BaseNameOf(const std::string& fileName) {
    std::string name = FileNameOf(fileName);
    const size_t dot = name.rfind('.');
    // A dot in first place is part of the name: ".wav" stays whole, while "a.b.wav" becomes "a.b".
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

}  // namespace platform
