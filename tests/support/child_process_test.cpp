// Other programs run from the tests: each word passed as it is, the streams connected as asked,
// the environment given, the exit status, the time limit, and programs running beside the test.

#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace {

// A shell script as the program run: the shell is the child here, never the runner's way.
Command Script(const std::string& script, std::vector<std::string> words = {}) {
    // The second "sh" becomes $0 in the script, so the words added after it start at $1 and "$@"
    // gives exactly those words.
    Command command{{"sh", "-c", script, "sh"}};
    command.argv.insert(command.argv.end(), words.begin(), words.end());
    return command;
}

TEST(RunToEndTest, PassesEachWordAsItIsAndCatchesBothOutputsAndTheExitStatus) {
    // The shell's printf repeats its format for each word, so every word comes back in its own
    // brackets. A word that was split, expanded or dropped would change the brackets, and the
    // empty last word must still show as [].
    const Finished run = RunToEnd(Script("printf '[%s]' \"$@\"; printf oops >&2; exit 3",
                                         {"two words", "$HOME", "'quoted'", "a;b", ""}));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "[two words][$HOME]['quoted'][a;b][]");
    EXPECT_EQ(run.err, "oops");
    EXPECT_FALSE(run.timedOut);
    EXPECT_GT(run.peakKib, 0);
    EXPECT_GT(run.seconds, 0);
}

// The processor time is the child's own: a loop counts it, a sleep hardly, though its wall time
// is long.
TEST(RunToEndTest, CountsTheProcessorTimeTheChildUsed) {
    const Finished busy = RunToEnd(Script("i=0; while [ $i -lt 200000 ]; do i=$((i + 1)); done"));
    EXPECT_GT(busy.cpuSeconds, 0);
    const Finished asleep = RunToEnd(Script("sleep 0.5"));
    // Half of at least 0.5 s of wall time leaves a wide margin for starting the shell and sleep on
    // a slow machine.
    EXPECT_LT(asleep.cpuSeconds, asleep.seconds / 2);
}

TEST(RunToEndTest, ConnectsEachOutputWhereItIsAsked) {
    const TempFolder folder;
    const std::string script = "printf out; printf err >&2";
    struct Case {
        const char* name;
        Stream out;
        Stream err;
        const char* caughtOut;
        const char* caughtErr;
        const char* inOutFile;
        const char* inErrFile;
    };
    // Each row gives the text expected in the pipes and then in the files. Where errors join the
    // output, "outerr" needs both streams to share one file position: two separate openings of the
    // file would each start at 0, and err would overwrite out.
    const Case cases[] = {
        {"both piped", Stream::Pipe, Stream::Pipe, "out", "err", "", ""},
        {"errors joined to the output", Stream::Pipe, Stream::Output, "outerr", "", "", ""},
        {"both to /dev/null", Stream::Null, Stream::Null, "", "", "", ""},
        {"both to files", Stream::File, Stream::File, "", "", "out", "err"},
        {"errors to a file", Stream::Pipe, Stream::File, "out", "", "", "err"},
        {"errors joined to a file", Stream::File, Stream::Output, "", "", "outerr", ""},
    };
    for (const Case& c : cases) {
        // The case's name is part of the path, so text left by one case can't pass for another's.
        // A file that the case doesn't write is expected to read as "".
        const std::string outFile = folder.File(std::string(c.name) + ".out");
        const std::string errFile = folder.File(std::string(c.name) + ".err");
        const Finished run =
            RunToEnd(Script(script).OutputTo(c.out, outFile).ErrorsTo(c.err, errFile));
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, c.caughtOut) << c.name;
        EXPECT_EQ(run.err, c.caughtErr) << c.name;
        EXPECT_EQ(FileText(outFile), c.inOutFile) << c.name;
        EXPECT_EQ(FileText(errFile), c.inErrFile) << c.name;
    }
}

// More than a pipe holds goes both ways at once; a child that reads none of it ends as ever, and
// this process is not ended by the pipe it can no longer write.
TEST(RunToEndTest, WritesAnInputLargerThanAPipeWhileItReadsTheOutput) {
    std::string input;
    for (int i = 0; input.size() < (1u << 20); ++i) {
        input += std::to_string(i) + "\n";
    }
    // cat writes while it reads, so a runner that sent the whole input first would hang: cat would
    // block on its full output pipe and stop reading.
    const Finished copied = RunToEnd(Command{{"cat"}}.WithInput(input));
    EXPECT_EQ(copied.status, 0);
    // Compared with EXPECT_TRUE so that a failure prints two sizes rather than a megabyte of
    // numbers.
    EXPECT_TRUE(copied.out == input) << copied.out.size() << " bytes of " << input.size();

    const Finished ignored = RunToEnd(Command{{"true"}}.WithInput(input));
    EXPECT_EQ(ignored.status, 0);
    EXPECT_EQ(RunToEnd(Command{{"cat"}}).out, "") << "no input reads as /dev/null";
}

TEST(RunToEndTest, TheEntriesGivenReplaceThoseOfTheirNameAndJoinTheRest) {
    ::setenv("TAVRIN_CHILD_KEPT", "kept", 1);
    ::setenv("TAVRIN_CHILD_REPLACED", "this process's", 1);
    Command command = Script(
        "printf '%s,%s,%s,%s' \"$TAVRIN_CHILD_KEPT\" \"$TAVRIN_CHILD_REPLACED\" "
        "\"$TAVRIN_CHILD_ADDED\" \"$TAVRIN_CHILD_KEP\"");
    // The value a=b holds a second equals sign, so the name ends at the first. TAVRIN_CHILD_KEP is
    // the start of TAVRIN_CHILD_KEPT, which must survive: names have to be compared whole, not as
    // prefixes.
    command.environment = {"TAVRIN_CHILD_REPLACED=given", "TAVRIN_CHILD_ADDED=a=b",
                           "TAVRIN_CHILD_KEP=short"};
    EXPECT_EQ(RunToEnd(command).out, "kept,given,a=b,short");
}

TEST(RunToEndTest, AChildPastItsTimeIsKilledEvenWithItsOutputsClosed) {
    // The second script closes its outputs and lives on, so the end of output can't be taken for
    // the end of the child; the time limit must cover the wait too.
    for (const char* script : {"sleep 30", "exec >&- 2>&-; sleep 30"}) {
        const Finished run = RunToEnd(Script(script).WithTimeout(200));
        EXPECT_TRUE(run.timedOut) << script;
        EXPECT_EQ(run.status, -1) << script;
        EXPECT_GE(run.seconds, 0.2) << script;
        // The limit is 200 ms and the sleep 30 s: anything under 20 s proves the kill, with room
        // for a busy machine.
        EXPECT_LT(run.seconds, 20) << script;
    }
    EXPECT_FALSE(RunToEnd(Script("exit 4").WithTimeout(10000)).timedOut);
    EXPECT_EQ(RunToEnd(Script("exit 4").WithTimeout(10000)).status, 4);
}

TEST(RunToEndTest, WhatCannotStartOrEndsByASignalHasNoStatus) {
    EXPECT_EQ(RunToEnd(Command{{"/no/such/program"}}).status, -1);
    EXPECT_EQ(RunToEnd(Command{{"tavrin-no-such-program-on-the-path"}}).status, -1);
    EXPECT_EQ(RunToEnd(Command{{}}).status, -1);
    // Stream::Output means "where the output goes", which the output itself can't use.
    EXPECT_EQ(RunToEnd(Command{{"true"}}.OutputTo(Stream::Output)).status, -1);
    // Exit statuses run from 0 to 255, so -1 can't be mistaken for one.
    EXPECT_EQ(RunToEnd(Script("kill -KILL $$")).status, -1);
}

TEST(RunningTest, TakesInputAndGivesOutputLineByLineUntilItsInputEnds) {
    // The empty input still asks for a connected input that Send can write to; without WithInput
    // the child would read /dev/null and end at once.
    Running cat(Command{{"cat"}}.WithInput(""));
    ASSERT_TRUE(cat.Started());
    EXPECT_TRUE(cat.Send("one\ntwo\nthree"));
    // Both lines came from one Send, so ReadThrough must stop right after its mark and keep the
    // rest for the next call.
    EXPECT_EQ(cat.ReadThrough("one\n"), "one\n");
    EXPECT_EQ(cat.ReadThrough("two\n"), "two\n");
    EXPECT_FALSE(cat.Ended());
    cat.CloseInput();
    EXPECT_EQ(cat.ReadThrough("never"), "three") << "the rest, once the output ends";
    EXPECT_EQ(cat.Wait(), 0);
    EXPECT_TRUE(cat.Ended());
}

TEST(RunningTest, WaitsWithALimitAndKillsAtOnce) {
    // The error line is written before "ready", so it is already there once "ready" has been read.
    // With exec, sleep takes over the shell's process, and Kill reaches it directly.
    Running sleeper(Script("echo bad >&2; echo ready; exec sleep 30"));
    EXPECT_EQ(sleeper.ReadThrough("ready\n", 10000), "ready\n");
    EXPECT_EQ(sleeper.Errors(), "bad\n");
    EXPECT_EQ(sleeper.ReadThrough("more", 50), "");
    // No value means still running, as distinct from the -1 of a child ended by a signal.
    EXPECT_EQ(sleeper.Wait(50), std::nullopt);
    sleeper.Kill();
    EXPECT_EQ(sleeper.Wait(0), -1);
    EXPECT_FALSE(sleeper.Send("too late\n"));
}

// End asks first and kills only a child that does not listen; the destructor ends it as well.
TEST(RunningTest, EndAsksFirstAndKillsOnlyAChildThatDoesNotListen) {
    // "ready" comes after the trap is set, so End can't signal too early. The shell runs a trap
    // once its current command finishes, hence the short sleeps.
    Running listening(Script("trap 'exit 7' TERM; echo ready; while :; do sleep 0.05; done"));
    ASSERT_EQ(listening.ReadThrough("ready\n", 10000), "ready\n");
    listening.End();
    // 7 can come only from the trap, which shows that the child ended itself.
    EXPECT_EQ(listening.Wait(0), 7);

    // An ignored signal stays ignored across exec, so sleep doesn't react to TERM either.
    Running deaf(Script("trap '' TERM; echo ready; exec sleep 30"));
    ASSERT_EQ(deaf.ReadThrough("ready\n", 10000), "ready\n");
    deaf.End();
    EXPECT_EQ(deaf.Wait(0), -1);

    pid_t pid = -1;
    {
        Running left(Script("exec sleep 30"));
        pid = left.Pid();
        ASSERT_GT(pid, 0);
    }
    // Signal 0 sends nothing and just checks that the process exists. A child that had ended but
    // was not reaped would still be found, so ESRCH proves both.
    EXPECT_EQ(::kill(pid, 0), -1) << "the destructor ended and reaped it";
    EXPECT_EQ(errno, ESRCH);
}

TEST(OnPathTest, FindsProgramsOnThePathOnly) {
    EXPECT_TRUE(OnPath("sh"));
    EXPECT_FALSE(OnPath("tavrin-no-such-program-on-the-path"));
}

}  // namespace
