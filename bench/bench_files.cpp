#include "bench_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "support/wave_file.h"

extern char** environ;

void WriteRecording(const std::string& path, int32_t seconds) {
    // Written a second at a time: an hour would not fit comfortably in memory at once.
    const size_t secondBytes = 44100 * 4;
    const uint32_t dataBytes = static_cast<uint32_t>(secondBytes * seconds);
    Bytes header = WaveBytes({});
    PutLe32(header, 4, static_cast<uint32_t>(header.size() - 8 + dataBytes));
    PutLe32(header, header.size() - 4, dataBytes);
    WriteFileBytes(path, header);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) {
        throw std::runtime_error("cannot append to " + path);
    }
    for (int32_t s = 0; s < seconds; ++s) {
        const Bytes second = PatternBytes(secondBytes, static_cast<uint32_t>(s));
        if (::write(fd, second.data(), second.size()) != static_cast<ssize_t>(second.size())) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
    }
    ::close(fd);
}

void PlainCopy(const std::string& source, const std::string& destination) {
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(16384);
    ssize_t n;
    while ((n = ::read(in, block.data(), block.size())) > 0) {
        if (::write(out, block.data(), static_cast<size_t>(n)) != n) {
            break;
        }
    }
    ::close(in);
    ::close(out);
}

void CpCopy(const std::string& source, const std::string& destination) {
    if (!RunChild({"cp", source, destination}).succeeded) {
        throw std::runtime_error("cp of " + source + " failed");
    }
}

void SyncFile(const std::string& path) {
    if (!RunChild({"sync", path}).succeeded) {
        throw std::runtime_error("sync of " + path + " failed");
    }
}

uint64_t PlainReads(const std::string& path, const std::vector<int64_t>& offsets,
                    std::vector<uint8_t>& buffer) {
    const int in = ::open(path.c_str(), O_RDONLY);
    uint64_t sum = 0;
    for (const int64_t offset : offsets) {
        ::lseek(in, static_cast<off_t>(offset), SEEK_SET);
        if (::read(in, buffer.data(), buffer.size()) > 0) {
            sum += buffer[0];
        }
    }
    ::close(in);
    return sum;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // The input is a few lines, well within what a pipe holds, so it is written whole before the
    // output is read.
    for (size_t at = 0; at < input.size();) {
        const ssize_t n = ::write(toChild[1], input.data() + at, input.size() - at);
        if (n <= 0 && errno != EINTR) {
            break;
        }
        at += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(toChild[1]);
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fromChild[0], chunk, sizeof chunk)) != 0) {
        if (n > 0) {
            run.output.append(chunk, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(fromChild[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKib = usage.ru_maxrss;
    return run;
}
