#pragma once
// Other programs run by the desktop tests, started by their argument vectors (never through a
// shell) and ended by their process ids.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct Finished {
    int status = -1;  // the exit status, or -1 when the program could not run or was killed
    std::string out;  // what it wrote to standard output and standard error
};

// Whether program can be found on the PATH.
bool OnPath(const std::string& program);

// Runs argv to its end, with environment entries "NAME=VALUE" that replace or add to this
// process's; its output and exit status.
Finished RunProgram(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment = {});

// Starts argv with its output going nowhere; its process id, or -1.
pid_t StartProgram(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment = {});

// Waits up to timeoutMs for the process to end; its exit status (-1 when killed), or nothing.
std::optional<int> WaitForExit(pid_t pid, int timeoutMs);

// Ends a child process by its id, if it is still running, and reaps it.
void EndProgram(pid_t pid);
