#pragma once
// Other programs run by the tests, the benchmarks and the tools: started from their argument
// vectors by posix_spawn (never through a shell), their standard streams connected as asked, and
// reaped by this process, either run to their end at once or running beside it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where one of a child's standard streams is connected.
enum class Stream {
    Pipe,     // to this process: it reads what this process writes, and what it writes is caught
    Null,     // /dev/null
    Inherit,  // this process's own
    File,     // the file named in the command, created or emptied (an output only)
    Output,   // wherever its standard output goes (standard error only)
};

// What to run and how its streams are connected; a command that cannot be met (an input to a
// file, an output to itself) does not start.
struct Command {
    std::vector<std::string> argv;  // argv[0] is looked up on the PATH unless it holds a '/'
    // "NAME=VALUE" entries in place of this process's entries of the same name, or beside them.
    std::vector<std::string> environment = {};
    Stream in = Stream::Null;
    // With in == Pipe, what is written first: RunToEnd ends the input after it, Running keeps
    // the input open for Send.
    std::string input = {};
    Stream out = Stream::Pipe;
    std::string outFile = {};
    Stream err = Stream::Pipe;
    std::string errFile = {};
    int timeoutMs = 0;  // RunToEnd kills the child once it has run this long; 0 waits for ever

    Command& WithInput(std::string text) {
        in = Stream::Pipe;
        input = std::move(text);
        return *this;
    }
    Command& OutputTo(Stream to, std::string file = "") {
        out = to;
        outFile = std::move(file);
        return *this;
    }
    Command& ErrorsTo(Stream to, std::string file = "") {
        err = to;
        errFile = std::move(file);
        return *this;
    }
    Command& WithTimeout(int ms) {
        timeoutMs = ms;
        return *this;
    }
};

// A child run to its end.
struct Finished {
    int status = -1;        // its exit status; -1 when it did not start, or a signal ended it
    bool timedOut = false;  // killed when its time ran out
    std::string out;        // what it wrote to a piped standard output, and standard error joined
    std::string err;        // what it wrote to a piped standard error
    double seconds = 0;     // from its start to its end, wall clock
    long peakKib = 0;       // its own peak resident memory, from its resource usage
    double cpuSeconds = 0;  // the processor time it used, user and system, on all its threads
};

// Runs command to its end: writes its input, catches its piped outputs while it runs, reaps it.
Finished RunToEnd(const Command& command);

// A program running beside this process; the destructor ends it (End) if it is still running.
// Its piped outputs are read only when asked (ReadThrough, Errors): a child that writes more than
// a pipe holds waits until then.
class Running {
  public:
    explicit Running(const Command& command);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool Started() const { return pid_ > 0; }
    // Its process id; -1 when it did not start.
    pid_t Pid() const { return pid_; }

    // Writes text to its piped standard input; false when it cannot, as once it has ended.
    bool Send(const std::string& text);
    // Ends its standard input: it reads the end of the file.
    void CloseInput();
    // Reads its piped standard output up to and including ending, waiting at most timeoutMs
    // (-1: for ever); everything read when the output ends or the time runs out first.
    std::string ReadThrough(const std::string& ending, int timeoutMs = -1);
    // What it has written to its piped standard error since the last call, without waiting.
    std::string Errors();

    // Waits at most timeoutMs (-1: for ever) for its end and reaps it; its exit status (-1 when
    // a signal ended it or it did not start), or nothing while it runs.
    std::optional<int> Wait(int timeoutMs = -1);
    // Whether it has ended (it is reaped if so).
    bool Ended() { return Wait(0).has_value(); }
    // Ends it as a crash would, at once, with nothing of its own run; reaps it.
    void Kill();
    // Asks it to end (SIGTERM), kills it when it has not ended 3 s later; reaps it.
    void End();

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string unread_;  // standard output read past the last ending asked for
};

// Whether program can be found on the PATH.
bool OnPath(const std::string& program);
