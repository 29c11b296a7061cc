/*
 * Exercises AtomicFileWriter against real files: content goes into Stream(), and the target must
 * keep its old content until Commit() returns 0. WriteAndCommit is the short path through open,
 * write and commit, while KillWriterMidway stops a writer in a child process before it can commit
 * or clean up. After each write the tests list the folder as well as reading the target, because a
 * stray temporary is as much a failure as wrong content. The parameterised cases share a temporary
 * folder through their fixture; the kill and failure tests make their own.
 */
#include "core/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using Temporary = AtomicFileWriter::Temporary;

// The mask 07777 drops the file type bits and keeps the permissions with the set-id and sticky
// bits. If stat fails, the expectation reports the path and the zeroed struct makes the result 0.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Every file and folder under folder, as paths relative to it.
std::vector<std::string> AllEntries(const testing::TempFolder& folder) {
  std::vector<std::string> names;
  // The iterator does not descend through symbolic links by default, so a link is listed once
  // under its own name and a link loop cannot trap the walk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
    names.push_back(entry.path().lexically_relative(folder.Path()).string());
  return names;
}

// Neither a failed open nor a failed fputs is reported here: Commit is called regardless, and its
// result has to carry the errno value. The failure tests rely on this when they compare the return
// value with ENOENT or ENOSPC. The writer is destroyed before the caller goes on.
int WriteAndCommit(const std::string& path, const std::string& content,
                   Temporary temporary = Temporary::Unnamed) {
  AtomicFileWriter writer(path, temporary);
  if (writer.IsOpen()) std::fputs(content.c_str(), writer.Stream());
  return writer.Commit();
}

// A write killed midway: a child process opens a writer on target, writes and
// flushes some of the content, and is killed while it waits to write the rest.
void KillWriterMidway(
    const std::string& target, Temporary temporary, const std::function<void()>& whileItWaits = [] {}) {
  // The child reports through this pipe once its data is flushed, so the parent never has to guess
  // with a sleep when the write is half done.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFileWriter writer(target, temporary);
    // 65536 bytes, enough to make the unfinished write a substantial one.
    const std::string part(1 << 16, 'x');
    // The fflush matters: without it the text could still sit in the child's stdio buffer, and the
    // kill would hit a writer whose temporary is empty.
    const bool wrote = writer.IsOpen() && std::fputs(part.c_str(), writer.Stream()) >= 0 &&
                       std::fflush(writer.Stream()) == 0 && writer.Error() == 0;
    const char answer = wrote ? '1' : '0';
    // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
    // otherwise run or be written a second time.
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    // Staying in this loop keeps the writer in scope, so its destructor never runs and the kill
    // finds it still open.
    for (;;) pause();
  }
  // With its own copy of the write end closed, the parent's read returns 0 if the child dies
  // early. Otherwise it would wait forever on a pipe that it holds open itself.
  close(ready[1]);
  char answer = 0;
  EXPECT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  EXPECT_EQ(answer, '1') << "the child could not write";
  whileItWaits();
  // SIGKILL cannot be caught, so no code of the child runs after this point and whatever it leaves
  // behind is what a real crash would leave.
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child also guarantees that its descriptors are closed, so callers can inspect the
  // folder without a race.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Every case runs with the unnamed temporary and with the named one that
// file systems without unnamed files get.
class AtomicFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  std::string File(const std::string& name) const { return folder_.File(name); }
  testing::TempFolder folder_;
};

TEST_P(AtomicFileTest, CommitReplacesTargetWhole) {
  const std::string target = File("model.skt");
  testing::WriteFile(target, "old");
  AtomicFileWriter writer(target, GetParam());
  ASSERT_TRUE(writer.IsOpen());
  std::fputs("new content", writer.Stream());
  // Pushes the new text out of the stdio buffer. Without the flush, the next check could pass even
  // for a writer that wrote straight into the target.
  std::fflush(writer.Stream());
  EXPECT_EQ(testing::ReadFile(target), "old");  // nothing visible before commit
  EXPECT_EQ(writer.Commit(), 0);
  EXPECT_EQ(testing::ReadFile(target), "new content");
  EXPECT_THAT(folder_.Entries(), ElementsAre("model.skt"));
}

TEST_P(AtomicFileTest, AbandonedWriteLeavesTargetAndNoTemporary) {
  const std::string target = File("model.skt");
  testing::WriteFile(target, "old");
  {
    // The inner scope ends the writer's life without a Commit, so the destructor alone has to
    // discard the partial text.
    AtomicFileWriter writer(target, GetParam());
    std::fputs("partial", writer.Stream());
  }
  EXPECT_EQ(testing::ReadFile(target), "old");
  EXPECT_THAT(folder_.Entries(), ElementsAre("model.skt"));
}

TEST_P(AtomicFileTest, OverwriteKeepsTheOldMode) {
  // The 0444 round shows that a target nobody may write to is still replaced, and with its mode
  // intact.
  for (const mode_t mode : {0600, 0640, 0444, 0755}) {
    const std::string target = File("model.skt");
    testing::WriteFile(target, "old");
    // Set with chmod because the mode given when a file is created is cut by the umask, while
    // chmod applies it exactly.
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    EXPECT_EQ(WriteAndCommit(target, "new", GetParam()), 0);
    EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
    EXPECT_EQ(testing::ReadFile(target), "new");
    // Each round starts from a fresh file; after the 0444 round, a plain overwrite by WriteFile
    // would be refused to an ordinary user.
    std::filesystem::remove(target);
  }
}

// A new file gets 0666 without the bits of the umask: 022 leaves 0644, 077 leaves 0600 and 0
// leaves all of 0666.
TEST_P(AtomicFileTest, NewFileTakesTheUmask) {
  const struct {
    mode_t Umask;
    mode_t Mode;
  } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) {
    const std::string target = File("new.skt");
    const mode_t previous = umask(c.Umask);
    const int error = WriteAndCommit(target, "new", GetParam());
    // The umask belongs to the whole process, so it is put back before any check and before other
    // files are made.
    umask(previous);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ModeOf(target), c.Mode) << std::oct << c.Umask;
    std::filesystem::remove(target);
  }
}

TEST_P(AtomicFileTest, OverwriteKeepsTheOwnerWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const std::string target = File("model.skt");
  testing::WriteFile(target, "old");
  // User and group get different numbers, so mixing up the two would show.
  ASSERT_EQ(chown(target.c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(WriteAndCommit(target, "new", GetParam()), 0);
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4322u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_P(AtomicFileTest, WritesThroughLinksToTheirEnd) {
  struct Link {
    const char* Name;
    const char* Target;
  };
  const struct {
    const char* Label;
    std::vector<Link> Links;  // the first is the path written to
    const char* End;
    bool EndExists;
    bool Absolute;  // the links name their targets by absolute paths
  } cases[] = {
      {"one link", {{"model.skt", "real.skt"}}, "real.skt", true, false},
      {"into a folder", {{"model.skt", "sub/real.skt"}}, "sub/real.skt", true, false},
      {"a chain", {{"model.skt", "middle.skt"}, {"middle.skt", "real.skt"}}, "real.skt", true, false},
      {"absolute", {{"model.skt", "sub/real.skt"}}, "sub/real.skt", true, true},
      {"dangling", {{"model.skt", "sub/new.skt"}}, "sub/new.skt", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // A folder for each case, since every case creates a link called model.skt.
    const testing::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    if (c.EndExists) testing::WriteFile(folder.File(c.End), "old");
    for (const Link& link : c.Links) {
      // A relative target is stored as written and resolved from the folder that holds the link,
      // not from the test's working directory.
      const std::string target = c.Absolute ? folder.File(link.Target) : link.Target;
      std::filesystem::create_symlink(target, folder.Path() / link.Name);
    }
    EXPECT_EQ(WriteAndCommit(folder.File(c.Links.front().Name), "new", GetParam()), 0);
    EXPECT_EQ(testing::ReadFile(folder.File(c.End)), "new");
    for (const Link& link : c.Links) {
      const std::filesystem::path path = folder.Path() / link.Name;
      // A rename over the path given would turn the link into a plain file. The assertion also
      // guards read_symlink below, which throws on anything but a link.
      ASSERT_TRUE(std::filesystem::is_symlink(path)) << link.Name;
      EXPECT_EQ(std::filesystem::read_symlink(path), c.Absolute ? folder.File(link.Target) : link.Target);
    }
    // Nothing beside the links, the folder and the end of the chain.
    std::vector<std::string> expected = {"sub", c.End};
    for (const Link& link : c.Links) expected.emplace_back(link.Name);
    EXPECT_THAT(AllEntries(folder), UnorderedElementsAreArray(expected));
  }
}

TEST_P(AtomicFileTest, APipeIsWrittenInPlace) {
  const std::string pipePath = File("pipe");
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing blocks until someone opens it for reading, so the reader has to run
  // in its own thread before the write starts.
  std::thread reader([&] { received = testing::ReadFile(pipePath); });
  const int error = WriteAndCommit(pipePath, "through the pipe", GetParam());
  // The reader sees the end of its input once the writer has closed the pipe, which has happened
  // by the time WriteAndCommit returns. Only after the join may received be read.
  reader.join();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(pipePath));
  EXPECT_THAT(folder_.Entries(), ElementsAre("pipe"));
}

TEST_P(AtomicFileTest, LiveTemporaryOfAnotherWriteIsKept) {
  const std::string target = File("model.skt");
  testing::WriteFile(target, "old");
  AtomicFileWriter first(target, GetParam());
  std::fputs("first", first.Stream());
  std::fflush(first.Stream());
  // The second write uses a named temporary in both runs and starts while the first is still open.
  // Clearing leftovers must not take the first one's file, or the Commit below would fail. The
  // later commit wins, so the target ends as "first".
  EXPECT_EQ(WriteAndCommit(target, "second", Temporary::Named), 0);
  EXPECT_EQ(first.Commit(), 0);
  EXPECT_EQ(testing::ReadFile(target), "first");
  EXPECT_THAT(folder_.Entries(), ElementsAre("model.skt"));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest, ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const ::testing::TestParamInfo<Temporary>& testInfo) {
                           return testInfo.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

TEST(AtomicFileKillTest, KilledWriteLeavesNothing) {
  const testing::TempFolder folder;
  const std::string target = folder.File("model.skt");
  testing::WriteFile(target, "old");
  // An unnamed file has no entry in any folder, so the system frees it when the killed process
  // goes and no later write has to tidy up.
  KillWriterMidway(target, Temporary::Unnamed);
  EXPECT_THAT(folder.Entries(), ElementsAre("model.skt"));
  EXPECT_EQ(testing::ReadFile(target), "old");
}

TEST(AtomicFileKillTest, NamedTemporaryOfAKilledWriteGoesWithTheNextWrite) {
  const testing::TempFolder folder;
  const std::string target = folder.File("model.skt");
  testing::WriteFile(target, "old");
  // Names that only look alike stay: other lengths, other letters, other targets.
  const std::vector<std::string> others = {"model.skt.tmp12345", "model.skt.tmpABCDEFG",
                                           "model.skt.tmp-abcde", "other.skt.tmpABCDEF",
                                           "model.sktXtmpABCDEF"};
  for (const std::string& name : others) testing::WriteFile(folder.File(name), "keep");
  KillWriterMidway(target, Temporary::Named, [&] {
    // Five lookalikes plus two makes seven entries.
    EXPECT_EQ(folder.Entries().size(), others.size() + 2);  // the target and the live temporary
  });
  std::vector<std::string> left = folder.Entries();
  // Strips the names known beforehand, which leaves just the orphan, whose random suffix can only
  // be matched by pattern.
  std::erase_if(left, [&](const std::string& name) {
    return name == "model.skt" || std::find(others.begin(), others.end(), name) != others.end();
  });
  ASSERT_EQ(left.size(), 1u);
  EXPECT_THAT(left[0], MatchesRegex("model\\.skt\\.tmp[A-Za-z0-9]{6}"));
  EXPECT_EQ(testing::ReadFile(target), "old");

  // This write uses the default unnamed temporary, so leftovers of named writes are cleared in
  // that mode too.
  EXPECT_EQ(WriteAndCommit(target, "new"), 0);
  std::vector<std::string> expected = others;
  expected.emplace_back("model.skt");
  EXPECT_THAT(folder.Entries(), UnorderedElementsAreArray(expected));
  EXPECT_EQ(testing::ReadFile(target), "new");
}

TEST(AtomicFileFailureTest, EveryFailureKeepsTheSystemsReason) {
  const testing::TempFolder folder;
  testing::WriteFile(folder.File("plain.txt"), "a file, no folder");
  std::filesystem::create_directory(folder.Path() / "folder");
  // Creating a link does not check its target, so loop-a can point to loop-b before that exists.
  std::filesystem::create_symlink("loop-b", folder.Path() / "loop-a");
  std::filesystem::create_symlink("loop-a", folder.Path() / "loop-b");
  // /dev/full can be opened, but writes to it fail with ENOSPC. With buffered output the error may
  // surface only at the flush, so Commit has to report it.
  std::filesystem::create_symlink("/dev/full", folder.Path() / "full.skt");
  const struct {
    const char* Label;
    std::string Path;
    int Error;
    const char* Reason;
  } cases[] = {
      {"missing folder", folder.File("no/such/model.skt"), ENOENT, "No such file or directory"},
      {"under a file", folder.File("plain.txt/model.skt"), ENOTDIR, "Not a directory"},
      {"a folder", folder.File("folder"), EISDIR, "Is a directory"},
      {"a link loop", folder.File("loop-a"), ELOOP, "Too many levels of symbolic links"},
      {"a full device", "/dev/full", ENOSPC, "No space left on device"},
      {"a link to a full device", folder.File("full.skt"), ENOSPC, "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(WriteAndCommit(c.Path, "content"), c.Error);
    EXPECT_EQ(FileErrorText(c.Error), c.Reason);
  }
  // Nothing was renamed over the device, nor did a temporary stay.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  // The link must survive a failed write as it does a successful one.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "full.skt"));
  EXPECT_THAT(folder.Entries(), UnorderedElementsAre("plain.txt", "folder", "loop-a", "loop-b", "full.skt"));
}

TEST(AtomicFileFailureTest, ReadOnlyFolderIsPermissionDenied) {
  // Root bypasses the permission bits, so the write would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const testing::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "locked");
  ASSERT_EQ(chmod(folder.File("locked").c_str(), 0555), 0);
  EXPECT_EQ(WriteAndCommit(folder.File("locked/model.skt"), "content"), EACCES);
  EXPECT_EQ(FileErrorText(EACCES), "Permission denied");
  // Write permission comes back so that anything left inside can be deleted with the folder.
  chmod(folder.File("locked").c_str(), 0755);
}

}  // namespace
}  // namespace brisel
