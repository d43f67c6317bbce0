#pragma once
// A program of ours running beside a test, fed and read through pipes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// A program of ours running beside the test: started with posix_spawn, its standard input a
// pipe the test writes, its standard output a pipe the test reads, its errors in a file.
class Running {
  public:
    Running(std::vector<std::string> argv, const std::string& errors,
            const std::vector<std::string>& extraEnvironment = {}) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> environment(extraEnvironment);
        for (char** entry = environ; *entry; ++entry) {
            environment.emplace_back(*entry);
        }
        std::vector<char*> args;
        for (std::string& arg : argv) {
            args.push_back(arg.data());
        }
        args.push_back(nullptr);
        std::vector<char*> env;
        for (std::string& entry : environment) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Running() {
        if (pid_ > 0) {
            Kill();
        }
        ::close(input_);
        ::close(output_);
    }

    void Send(const std::string& text) {
        EXPECT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads standard output up to and including line; everything read when it ends first.
    std::string ReadThrough(const std::string& line) {
        std::string read;
        char c;
        while (read.size() < line.size() ||
               read.compare(read.size() - line.size(), line.size(), line) != 0) {
            if (::read(output_, &c, 1) != 1) {
                break;
            }
            read += c;
        }
        return read;
    }
    // Ends standard input and waits for the program's end; its exit status, or -1.
    int FinishInput() {
        ::close(input_);
        input_ = -1;
        return Wait();
    }
    // Ends it as a crash would: at once, with nothing of its own run.
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    pid_t Pid() const { return pid_; }
    bool Ended() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return pid_ <= 0;
    }

  private:
    int Wait() {
        int status = 0;
        const pid_t waited = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};
