/*
 * Checks FileLock through Held() and the file on disk: who gets the lock, when it is let go, and
 * what happens to the file. Many checks probe a path with a temporary FileLock, which is gone by
 * the end of its statement, so a probe that succeeds does not block the next one.
 */
#include "core/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "support/temp_folder.h"

namespace brisel {
namespace {

TEST(FileLockTest, OneOpenHoldsItAtATimeEvenInOneProcess) {
  const testing::TempFolder folder;
  const std::filesystem::path path = folder.Path() / "a.lock";
  {
    FileLock first(path);
    ASSERT_TRUE(first.Held());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(FileLock(path).Held());
    FileLock moved = std::move(first);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(first.Held());  // a moved lock holds nothing
    // The move must carry the lock over without a gap; had it been released on the way, this
    // second open would succeed.
    EXPECT_FALSE(FileLock(path).Held());
  }
  EXPECT_TRUE(FileLock(path).Held());
  EXPECT_TRUE(std::filesystem::exists(path));  // letting go leaves the file
}

TEST(FileLockTest, TheFileIsPrivateToTheUser) {
  const testing::TempFolder folder;
  const FileLock lock(folder.Path() / "a.lock");
  ASSERT_TRUE(lock.Held());
  EXPECT_EQ(std::filesystem::status(lock.Path()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileLockTest, RemoveFileTakesTheFileAndLetsGo) {
  const testing::TempFolder folder;
  const std::filesystem::path path = folder.Path() / "a.lock";
  FileLock lock(path);
  ASSERT_TRUE(lock.Held());
  lock.RemoveFile();
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The old object is still in scope here, so the release came from RemoveFile and not from a
  // destructor.
  EXPECT_TRUE(FileLock(path).Held());
}

TEST(FileLockTest, AFileThatCannotBeMadeIsNotHeld) {
  const testing::TempFolder folder;
  EXPECT_FALSE(FileLock(folder.Path() / "missing" / "a.lock").Held());
}

// A process killed outright loses its lock all the same.
TEST(FileLockTest, TheLockGoesWithAKilledProcess) {
  const testing::TempFolder folder;
  const std::filesystem::path path = folder.Path() / "a.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileLock lock(path);
    const char held = lock.Held() ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // The child never leaves this scope, so no destructor lets the lock go; only the end of the
    // process can.
    for (;;) pause();
  }
  // With the parent's write end closed, read returns 0 instead of blocking if the child dies
  // before it reports.
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_FALSE(FileLock(path).Held());
  kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal; waiting makes sure the child has ended before the path is tried
  // again.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(FileLock(path).Held());
}

}  // namespace
}  // namespace brisel
