#pragma once
// A new file started in a child process, written part way, and the child then killed before it
// could commit it, as a save or an import killed part way; or killed in its commit, once the file
// has its hidden name and before the rename gives it the target's.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_fault_seam.h"
#include "platform/new_file.h"

// Leaves in folder whatever a killed writer of a new file named as naming leaves there.
inline void KillAWriterPartWay(const std::string& folder, platform::NewFile::Naming naming) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::NewFile fresh(folder, 0600, naming);
        fresh.Content().Write("part of it", 10);
        (void)::write(ready[1], "y", 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Leaves in folder what a writer killed in its commit onto target, a name already taken, leaves
// there: the whole new file under a hidden name, target as it was.
inline void KillACommitBeforeItsRename(const std::string& folder, const std::string& target) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct KilledAtTheRename : platform::FileFaultSeam {
            int FailureFor(platform::FileStep step, const std::string&,
                           std::optional<platform::File::Mode>) override {
                if (step == platform::FileStep::Rename) {
                    ::raise(SIGKILL);
                }
                return 0;
            }
        } seam;
        platform::InstallFileFaultSeam(&seam);
        platform::NewFile fresh(folder, 0600);
        fresh.Content().Write("the whole of it", 15);
        fresh.Commit(target);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}
