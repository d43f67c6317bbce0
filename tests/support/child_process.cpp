#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long End gives a child between SIGTERM and SIGKILL.
constexpr int kEndGraceMs = 3000;
// How often a wait with a limit looks whether the child has ended.
constexpr int kWaitStepMs = 5;

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// This process's environment with the entries given in place of those of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const bool replaced =
            std::any_of(entries.begin(), entries.end(),
                        [&](const std::string& given) { return NameOf(given) == NameOf(text); });
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool CanBeMet(const Command& command) {
    return !command.argv.empty() &&
           (command.in == Stream::Pipe || command.in == Stream::Null ||
            command.in == Stream::Inherit) &&
           command.out != Stream::Output;
}

// The child's end of a stream as a file action on descriptor target (0, 1 or 2).
void Connect(posix_spawn_file_actions_t& actions, int target, Stream stream, int pipeEnd,
             const std::string& file) {
    switch (stream) {
        case Stream::Pipe:
            posix_spawn_file_actions_adddup2(&actions, pipeEnd, target);
            break;
        case Stream::Null:
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                             target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
            break;
        case Stream::File:
            posix_spawn_file_actions_addopen(&actions, target, file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Stream::Output:
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, target);
            break;
        case Stream::Inherit:
            break;
    }
}

// posix_spawn's file actions and attributes, released with this object. The child starts with no
// signal blocked and SIGPIPE and SIGXFSZ at their defaults, whatever this process has made of
// them.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigaddset(&signals, SIGPIPE);
        sigaddset(&signals, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// A started child and this process's ends of its pipes (-1 where a stream is not piped).
struct Spawned {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    int errors = -1;
};

Spawned Spawn(const Command& command) {
    Spawned spawned;
    if (!CanBeMet(command)) {
        return spawned;
    }
    // [0] is the reading end, [1] the writing end; both close on exec, so that no other child
    // holds them open.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) {
            CloseIfOpen(*fd);
        }
    };
    if ((command.in == Stream::Pipe && ::pipe2(in, O_CLOEXEC) != 0) ||
        (command.out == Stream::Pipe && ::pipe2(out, O_CLOEXEC) != 0) ||
        (command.err == Stream::Pipe && ::pipe2(err, O_CLOEXEC) != 0)) {
        closeAll();
        return spawned;
    }
    SpawnSetup setup;
    Connect(setup.actions, STDIN_FILENO, command.in, in[0], "");
    Connect(setup.actions, STDOUT_FILENO, command.out, out[1], command.outFile);
    Connect(setup.actions, STDERR_FILENO, command.err, err[1], command.errFile);
    std::vector<std::string> argv = command.argv;
    std::vector<std::string> environment = EnvironmentWith(command.environment);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    const int result =
        ::posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), envp.data());
    CloseIfOpen(in[0]);
    CloseIfOpen(out[1]);
    CloseIfOpen(err[1]);
    if (result != 0) {
        closeAll();
        return spawned;
    }
    spawned.pid = pid;
    spawned.input = in[1];
    spawned.output = out[0];
    spawned.errors = err[0];
    return spawned;
}

// write(2) that reports a reader that has gone as EPIPE, where SIGPIPE would end this process.
ssize_t WriteWithoutSignal(int fd, const char* data, size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !pendingBefore) {
        // The signal this write raised is taken here, so that unblocking does not deliver it.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// Reads what fd holds into text; false once the stream has ended or failed (fd is closed then).
bool ReadSome(int& fd, std::string& text) {
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
        text.append(chunk, static_cast<size_t>(n));
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    CloseIfOpen(fd);
    return false;
}

int StatusOf(int wait) {
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

// Reaps pid, waiting for its end when block; its status, or nothing while it runs, and once it
// has ended its resource usage into finished when given. A pid that is no child of ours any more
// counts as ended by a signal.
std::optional<int> Reap(pid_t pid, bool block, Finished* finished = nullptr) {
    int wait = 0;
    struct rusage usage {};
    pid_t done;
    while ((done = ::wait4(pid, &wait, block ? 0 : WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    if (done == 0) {
        return std::nullopt;
    }
    if (done < 0) {
        return -1;
    }
    if (finished) {
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
        };
        finished->peakKib = usage.ru_maxrss;
        finished->cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return StatusOf(wait);
}

// The milliseconds left until deadline, rounded up and at least 0; -1 (for ever) without one.
int MsLeft(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

std::optional<Clock::time_point> DeadlineAfter(int ms) {
    if (ms < 0) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::milliseconds(ms);
}

}  // namespace

Finished RunToEnd(const Command& command) {
    Finished finished;
    const auto start = Clock::now();
    Spawned child = Spawn(command);
    if (child.pid <= 0) {
        return finished;
    }
    const std::optional<Clock::time_point> deadline =
        command.timeoutMs > 0 ? DeadlineAfter(command.timeoutMs) : std::nullopt;
    size_t written = 0;
    if (child.input >= 0 && command.input.empty()) {
        CloseIfOpen(child.input);
    }
    if (child.input >= 0) {
        ::fcntl(child.input, F_SETFL, ::fcntl(child.input, F_GETFL) | O_NONBLOCK);
    }
    // The input is written as the child takes it while its outputs are read, so that neither
    // side waits on a full pipe.
    while (child.input >= 0 || child.output >= 0 || child.errors >= 0) {
        pollfd fds[3];
        nfds_t count = 0;
        for (const auto& [fd, events] : {std::pair<int, short>{child.input, POLLOUT},
                                         {child.output, POLLIN},
                                         {child.errors, POLLIN}}) {
            if (fd >= 0) {
                fds[count++] = pollfd{fd, events, 0};
            }
        }
        const int ready = ::poll(fds, count, MsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            finished.timedOut = ready == 0;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].fd == child.input) {
                const ssize_t n = WriteWithoutSignal(child.input, command.input.data() + written,
                                                     command.input.size() - written);
                written += n > 0 ? static_cast<size_t>(n) : 0;
                if ((n < 0 && errno != EINTR && errno != EAGAIN) ||
                    written == command.input.size()) {
                    CloseIfOpen(child.input);
                }
            } else if (fds[i].fd == child.output) {
                ReadSome(child.output, finished.out);
            } else {
                ReadSome(child.errors, finished.err);
            }
        }
    }
    CloseIfOpen(child.input);
    CloseIfOpen(child.output);
    CloseIfOpen(child.errors);
    // A child may have closed its outputs and run on: the time limit holds for its end as well.
    std::optional<int> status;
    while (deadline && !finished.timedOut && !(status = Reap(child.pid, false, &finished))) {
        if (MsLeft(deadline) == 0) {
            finished.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
    }
    if (finished.timedOut) {
        ::kill(child.pid, SIGKILL);
    }
    if (!status) {
        status = Reap(child.pid, true, &finished);
    }
    finished.status = finished.timedOut ? -1 : status.value_or(-1);
    finished.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return finished;
}

Running::Running(const Command& command) {
    const Spawned child = Spawn(command);
    pid_ = child.pid;
    input_ = child.input;
    output_ = child.output;
    errors_ = child.errors;
    Send(command.input);
}

Running::~Running() {
    End();
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    CloseIfOpen(errors_);
}

bool Running::Send(const std::string& text) {
    size_t at = 0;
    while (input_ >= 0 && at < text.size()) {
        const ssize_t n = WriteWithoutSignal(input_, text.data() + at, text.size() - at);
        if (n > 0) {
            at += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return input_ >= 0;
}

void Running::CloseInput() {
    CloseIfOpen(input_);
}

std::string Running::ReadThrough(const std::string& ending, int timeoutMs) {
    const std::optional<Clock::time_point> deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        const size_t found = unread_.find(ending);
        if (found != std::string::npos) {
            const std::string through = unread_.substr(0, found + ending.size());
            unread_.erase(0, found + ending.size());
            return through;
        }
        if (output_ < 0) {
            break;
        }
        pollfd ready{output_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, MsLeft(deadline));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0 || !ReadSome(output_, unread_)) {
            break;
        }
    }
    std::string everything;
    everything.swap(unread_);
    return everything;
}

std::string Running::Errors() {
    std::string errors;
    pollfd ready{errors_, POLLIN, 0};
    while (errors_ >= 0 && ::poll(&ready, 1, 0) > 0 && ReadSome(errors_, errors)) {
        ready.fd = errors_;
    }
    return errors;
}

std::optional<int> Running::Wait(int timeoutMs) {
    if (!Started()) {
        return -1;
    }
    const std::optional<Clock::time_point> deadline = DeadlineAfter(timeoutMs);
    while (!status_) {
        status_ = Reap(pid_, !deadline);
        if (status_ || MsLeft(deadline) == 0) {
            break;
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min(kWaitStepMs, MsLeft(deadline))));
    }
    return status_;
}

void Running::Kill() {
    if (Started() && !status_) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

void Running::End() {
    // Only a child that has not been reaped is signalled: the id of one that has may be another
    // process's by now.
    if (!Started() || Wait(0)) {
        return;
    }
    ::kill(pid_, SIGTERM);
    if (!Wait(kEndGraceMs)) {
        Kill();
    }
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}
