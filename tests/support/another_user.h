#pragma once
// Files of another user, and a step run as another user, for tests that run as root or not.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

// Runs body as a user without privileges, for what such a user meets: in this process when it
// has none; when it is root, in a child process that has become kAnotherUser, whose failures are
// printed as they happen and fail the test here. False, with nothing run, when no child can
// become that user or write the temporary folder, where the tests make their files.
inline bool RunWithoutPrivileges(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    // What is buffered now is written once, here, and not again by the child's copy of it.
    std::fflush(nullptr);
    const std::optional<int> status = RunAsAnotherUser([&body] {
        const std::string temporary = std::filesystem::temp_directory_path().string();
        if (::access(temporary.c_str(), W_OK | X_OK) != 0) {
            return 126;
        }
        body();
        std::fflush(nullptr);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (!status) {
        return false;
    }
    EXPECT_EQ(*status, 0) << "the test failed as user " << kAnotherUser << ", as printed above";
    return true;
}
