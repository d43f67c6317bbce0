#pragma once
// A new file started in a child process, written part way, and the child then killed before it
// could commit it, as a save or an import killed part way.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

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
