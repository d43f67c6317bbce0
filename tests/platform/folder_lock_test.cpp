// The folder lock: one owner at a time, across processes; let go when its owner ends, however
// it ends, and never handed to a program that the owner starts.

#include "platform/folder_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "rig/work_folder.h"
#include "support/child_process.h"

namespace {

using platform::FolderLock;

TEST(FolderLockTest, OneOwnerAtATimeAndTheNextOnceItIsLetGo) {
    WorkFolder folder;
    FolderLock first(folder.Path());
    EXPECT_TRUE(first.Held());
    {
        FolderLock second(folder.Path());
        EXPECT_TRUE(second.HeldByAnother());
        EXPECT_FALSE(second.Held());
    }
    // Moved, the lock stays taken; it is let go with its last owner.
    FolderLock moved = std::move(first);
    EXPECT_TRUE(FolderLock(folder.Path()).HeldByAnother());
    moved = FolderLock();
    FolderLock third(folder.Path());
    EXPECT_TRUE(third.Held());
    EXPECT_FALSE(third.HeldByAnother());
}

TEST(FolderLockTest, AFolderThatCannotBeOpenedIsHeldByNobody) {
    WorkFolder folder;
    const FolderLock missing(folder.File("missing"));
    EXPECT_FALSE(missing.Held());
    EXPECT_FALSE(missing.HeldByAnother());
}

// A process that takes the lock and is then killed, as in a crash: the lock dies with it.
TEST(FolderLockTest, AnOwnerKilledInACrashLeavesNothingThatStopsTheNext) {
    WorkFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork: open, flock, write, pause.
        const FolderLock lock(folder.Path());
        const char held = lock.Held() ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_TRUE(FolderLock(folder.Path()).HeldByAnother()) << "held by another process";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(FolderLock(folder.Path()).Held());
}

// A program started while the lock is held, which lives on after its owner let go (a help
// viewer, say), does not hold the lock.
TEST(FolderLockTest, AProgramStartedByTheOwnerDoesNotInheritTheLock) {
    WorkFolder folder;
    std::optional<FolderLock> lock(std::in_place, folder.Path());
    ASSERT_TRUE(lock->Held());
    Running child(Command{{"/bin/sh", "-c", "echo started; read line"}}.WithInput(""));
    ASSERT_TRUE(child.Started());
    // Until its exec the child holds a copy of every descriptor (a spawn may fork first, as under
    // the sanitizers): the lock is to be looked at once it runs the program started.
    ASSERT_EQ(child.ReadThrough("started\n", 10000), "started\n");

    lock.reset();
    // The child waits for a line that has not come, so it is still alive here.
    EXPECT_TRUE(FolderLock(folder.Path()).Held());

    child.CloseInput();
    ASSERT_TRUE(child.Wait(10000).has_value()) << "sh ends at the end of its input";
}

}  // namespace
