#pragma once
// Files of another user, and a step run as another user, for tests that run as root or not.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

// The user and group "nobody" of Debian, who owns nothing of the test's.
constexpr uid_t kAnotherUser = 65534;
constexpr gid_t kAnotherGroup = 65534;

// Gives path (the name itself, not what a link names) to kAnotherUser; false when this process
// may not, as a user without privileges may not.
inline bool GiveToAnotherUser(const std::string& path) {
    return ::lchown(path.c_str(), kAnotherUser, kAnotherGroup) == 0;
}

// Runs step in a child process as kAnotherUser and returns the status it exits with (step's
// result, 0 to 125, or -1 when it did not exit); none when the child cannot become that user,
// which takes root. The child ends with _exit, so that nothing of the test's own runs twice.
inline std::optional<int> RunAsAnotherUser(const std::function<int()>& step) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kAnotherGroup) != 0 ||
            ::setuid(kAnotherUser) != 0) {
            ::_exit(126);
        }
        ::_exit(step());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    if (WEXITSTATUS(status) == 126) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}
