/*
 * Runs child programs through one Spawn helper, which builds the argument and environment arrays
 * and sets the standard streams. RunProgram takes a child from start to reaping and collects its
 * output through a pipe, while StartProgram hands back a process id for WaitForExit or EndProgram
 * to reap. A child can be reaped only once, so the call that gets its status uses up the id.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// This process's environment with the entries given put in place of those of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // The '=' is kept in the name so that a given "PATH=/x" replaces the old PATH but leaves
        // "PATHEXT=..." alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : entries) {
            replaced = replaced || given.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

// The pointers lead into the strings' own buffers, so texts must outlive the result and stay
// unchanged. The closing null ends the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns argv with standard input from /dev/null and its output to outputFd (or /dev/null).
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& environment,
            int outputFd) {
    std::vector<std::string> env = EnvironmentWith(environment);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        // Copies made by dup2 are not close-on-exec, so the child keeps these two while
        // RunProgram's original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

int StatusOf(int wait) {
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

}  // namespace

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Without the check for an empty item, as in "/bin::/usr/bin", "/" + program would be
        // looked up in the root folder.
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

Finished RunProgram(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment) {
    Finished finished;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return finished;
    }
    const pid_t pid = Spawn(argv, environment, fds[1]);
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading ends only when every write end is closed, which is why the parent closed its own
    // first. The output is drained before waitpid, since a child blocked on a full pipe would
    // never exit.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            finished.out.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    int wait = 0;
    // After a failed spawn pid is -1, which waitpid would take to mean any child.
    if (pid > 0 && ::waitpid(pid, &wait, 0) == pid) {
        finished.status = StatusOf(wait);
    }
    return finished;
}

pid_t StartProgram(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment) {
    return Spawn(argv, environment, -1);
}

std::optional<int> WaitForExit(pid_t pid, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = 0;
        const pid_t done = ::waitpid(pid, &wait, WNOHANG);
        if (done == pid) {
            return StatusOf(wait);
        }
        // A negative result means there is no such child left to wait for. The deadline is tested
        // after the poll, so a timeout of 0 still looks once.
        if (done < 0 || std::chrono::steady_clock::now() > until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void EndProgram(pid_t pid) {
    int wait = 0;
    // Only a child of ours that is still running is signalled: an id already reaped may be
    // another process's by now.
    if (pid <= 0 || ::waitpid(pid, &wait, WNOHANG) != 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    // The child gets 3 s to act on SIGTERM. After SIGKILL the second wait is there to reap it, so
    // the whole call can take about 6 s.
    if (!WaitForExit(pid, 3000)) {
        ::kill(pid, SIGKILL);
        WaitForExit(pid, 3000);
    }
}
