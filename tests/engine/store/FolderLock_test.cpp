// One game per data folder: a second holder is refused while the first
// lives, and a holder that dies (even by SIGKILL) frees the folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/FolderLock.h"
#include "tests/engine/store/SmallDisk.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

using store::FolderLock;

// A child process that takes the lock, reports through a pipe, then waits.
struct Holder {
    pid_t pid = -1;
    explicit Holder(const std::string& dir) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            FolderLock lock;
            std::string why;
            const char ok = lock.acquire(dir, why) == FolderLock::Result::Held ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char ok = 0;
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        if (ok != 'y') pid = -1;
    }
    void killHard() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    ~Holder() {
        if (pid > 0) killHard();
    }
};

TEST_F(StoreTest, SecondHolderIsRefusedUntilTheFirstIsKilled) {
    const std::string dir = tmp / "data";
    fs::create_directories(dir);
    Holder first(dir);
    ASSERT_GT(first.pid, 0);

    FolderLock second;
    std::string why;
    EXPECT_EQ(second.acquire(dir, why), FolderLock::Result::Busy);
    EXPECT_NE(why.find(dir), std::string::npos) << why;
    EXPECT_FALSE(second.held());

    // Another folder is free.
    fs::create_directories(tmp / "other");
    FolderLock elsewhere;
    EXPECT_EQ(elsewhere.acquire(tmp / "other", why), FolderLock::Result::Held);

    first.killHard();  // no destructor, no unlock: the kernel frees it
    EXPECT_EQ(second.acquire(dir, why), FolderLock::Result::Held) << why;
    EXPECT_EQ(second.acquire(dir, why), FolderLock::Result::Held);  // asking again
    second.release();
    FolderLock third;
    EXPECT_EQ(third.acquire(dir, why), FolderLock::Result::Held);
}

TEST_F(StoreTest, FolderWithoutRoomForALockFileIsNotBusy) {
    FolderLock lock;
    std::string why;
    writeFile(tmp / "plain", "a file, not a folder");
    EXPECT_EQ(lock.acquire(tmp / "plain", why), FolderLock::Result::Unavailable);
    EXPECT_FALSE(why.empty());
}

// A symbolic link named like the lock file is never followed (nothing is
// created where it points), and the folder's own lock still keeps a second
// game out; the holder is told why the lock file was not used.
TEST_F(StoreTest, ALinkNamedLikeTheLockFileStillKeepsASecondGameOut) {
    const std::string dir = tmp / "data";
    fs::create_directories(dir);
    const std::string target = tmp / "elsewhere";
    fs::create_symlink(target, dir + "/" + store::kFolderLockName);
    FolderLock first;
    std::string why;
    ASSERT_EQ(first.acquire(dir, why), FolderLock::Result::Held) << why;
    EXPECT_NE(first.note().find("symbolic link"), std::string::npos) << first.note();
    EXPECT_FALSE(fs::exists(target));

    const int status = runInChild([&] {
        FolderLock second;
        std::string reason;
        return second.acquire(dir, reason) == FolderLock::Result::Busy ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second game got the folder";
}

// On a read-only mount no lock file can be made, but the folder is still
// locked: a second game on it is refused.
TEST_F(StoreTest, AReadOnlyMountIsStillLockedAgainstASecondGame) {
    SmallDisk disk(64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(disk.remountReadOnly());
    FolderLock first;
    std::string why;
    ASSERT_EQ(first.acquire(disk.path(), why), FolderLock::Result::Held) << why;
    EXPECT_FALSE(first.note().empty());
    const int status = runInChild([&] {
        FolderLock second;
        std::string reason;
        return second.acquire(disk.path(), reason) == FolderLock::Result::Busy ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second game got the folder";
}

}  // namespace
}  // namespace vm::storetest
