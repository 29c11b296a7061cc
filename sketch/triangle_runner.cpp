/*
 * Runs one triangulation in a helper process and collects its result. RunTriangle finds the
 * helper, opens a socket for the request and two pipes for the answer and the printed text, spawns
 * it, and serves all three channels from one poll loop until both outputs end. It then reaps the
 * helper, killing it if necessary, and decodes the answer only after an exit status of 0. A single
 * deadline, set right after the spawn, covers both the exchange and the wait for the exit; what
 * goes wrong is told in the run's Failure.
 */
#include "sketch/triangle_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace brisel {

namespace {

using Clock = std::chrono::steady_clock;

// An answer above 256 MiB fails the run, while printed text above 64 KiB is merely cut.
constexpr std::size_t kMaxResultBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxLibraryText = 64 << 10;
constexpr double kDefaultTimeLimitSeconds = 10.0;
// One day is 86,400,000 ms, which still fits the int that poll takes as its timeout.
constexpr double kLongestTimeLimitSeconds = 86400.0;
// Descriptors handed to the helper are moved above the standard ones first,
// so that placing them on 0 to 3 can never overwrite one another.
constexpr int kFirstFreeDescriptor = 10;
// The helper writes its answer to this same number, so the two must change together.
constexpr int kHelperResultDescriptor = 3;

// Owns one descriptor, with -1 for none. A move empties its source, so the descriptor is closed
// once; a second close could hit an unrelated file that had been given the same number.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Duplicates the descriptor to the lowest free number from 10 up, still close-on-exec; the
// original closes when the parameter goes away. If the duplication fails the result is not open,
// which OpenChannels checks at its end.
Descriptor Raised(Descriptor fd) {
  if (!fd.IsOpen()) return fd;
  return Descriptor(fcntl(fd.Get(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
}

bool IsExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// Linux offers the running program as the link /proc/self/exe. If it cannot be read, the search
// goes on to the environment variable.
std::optional<std::string> RunningExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path().string();
}

double TimeLimit(const TriangulationSettings& settings) {
  const double limit = settings.TimeLimitSeconds;
  // The negated comparison sends NaN to the default along with zero and negative limits. Infinity
  // passes here and is cut to the longest limit below.
  if (!(limit > 0.0)) return kDefaultTimeLimitSeconds;
  return std::min(limit, kLongestTimeLimitSeconds);
}

int MillisecondsUntil(Clock::time_point deadline) {
  // Rounded up, so 0.3 ms left gives 1 and not 0: the callers may take 0 to mean that the deadline
  // has passed.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

void SetNonBlocking(const Descriptor& fd) { fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) | O_NONBLOCK); }

// Appends what can be read now; false once the other end is closed or broken.
bool Drain(const Descriptor& fd, std::string& bytes, std::size_t keep, bool& overflow) {
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = read(fd.Get(), buffer.data(), buffer.size());
    if (got > 0) {
      // With 60000 bytes held and a limit of 65536 there is room for 5536, so a read of 10000
      // keeps that many and sets overflow. Reading goes on past the limit, since a helper facing a
      // full pipe would block.
      const std::size_t room = keep - std::min(keep, bytes.size());
      if (static_cast<std::size_t>(got) > room) overflow = true;
      bytes.append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

// Writes what fits now; false when all is written or the helper stopped reading.
bool Feed(const Descriptor& fd, const std::string& bytes, std::size_t& sent) {
  while (sent < bytes.size()) {
    // A socket, so that a helper gone early means an error here, not SIGPIPE.
    const ssize_t put = send(fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
  return false;
}

// Waits for the helper to end, killing it at the deadline; returns its status.
int Reap(pid_t pid, Clock::time_point deadline, bool& timedOut) {
  int status = 0;
  for (;;) {
    // Asking before looking at the clock lets a helper that has already ended keep its real
    // status, even when the deadline has passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return status;
    if (Clock::now() >= deadline) break;
    // Without descriptors poll is a plain sleep, here of at most 10 ms between two looks at the
    // helper.
    poll(nullptr, 0, std::min(10, MillisecondsUntil(deadline)));
  }
  timedOut = true;
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait collects the killed helper and leaves no
  // zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The Parent ends stay with the program, the Child ends go to the helper. The destructors close
// whatever is still open, on the early returns too.
struct Channels {
  Descriptor InputParent, InputChild;
  Descriptor ResultParent, ResultChild;
  Descriptor TextParent, TextChild;
};

bool OpenChannels(Channels& channels) {
  int input[2], result[2], text[2];
  // All ends are close-on-exec from the start. If the helper inherited a copy of InputParent,
  // closing it here would not give the helper its end of file.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return false;
  channels.InputParent = Descriptor(input[0]);
  channels.InputChild = Raised(Descriptor(input[1]));
  if (pipe2(result, O_CLOEXEC) != 0) return false;
  channels.ResultParent = Descriptor(result[0]);
  channels.ResultChild = Raised(Descriptor(result[1]));
  if (pipe2(text, O_CLOEXEC) != 0) return false;
  channels.TextParent = Descriptor(text[0]);
  channels.TextChild = Raised(Descriptor(text[1]));
  return channels.InputChild.IsOpen() && channels.ResultChild.IsOpen() && channels.TextChild.IsOpen();
}

bool Spawn(const std::string& helper, const Channels& channels, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // dup2 clears close-on-exec on the copy, so descriptors 0 to 3 survive into the helper while the
  // raised originals do not. Standard output and standard error share the text pipe.
  posix_spawn_file_actions_adddup2(&actions, channels.InputChild.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channels.TextChild.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channels.TextChild.Get(), STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channels.ResultChild.Get(), kHelperResultDescriptor);
  // Descriptors the program opened without close-on-exec stay with the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, kHelperResultDescriptor + 1);
  // The helper starts with no blocked signals and the default SIGPIPE, whatever
  // the program has set for itself.
  sigset_t none, pipeSignal;
  sigemptyset(&none);
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // argv needs writable characters, hence the copy of the path.
  std::string name = helper;
  char* argv[] = {name.data(), nullptr};
  const int error = posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly and does not report through errno.
  return error == 0;
}

// Why a helper that did not exit with 0 failed. A signal is what a crash of
// the library inside it looks like.
std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    return "the triangulation library crashed (signal " + std::to_string(signal) + ", " +
           (name != nullptr ? name : "unknown") + "), so triangulation failed";
  }
  // From the helper's own code, 2 means a request it could not read or decode and 3 an answer it
  // could not write.
  return "the triangulation helper exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

// A path in the settings wins and is returned unchecked, so a wrong one shows up as a failed
// start. The other two places count only if the file there is executable: first beside the
// program, then in the environment variable.
std::optional<std::string> FindTriangulateHelper(const TriangulationSettings& settings) {
  if (!settings.HelperPath.empty()) return settings.HelperPath;
  if (const std::optional<std::string> folder = RunningExecutableFolder()) {
    const std::string beside = (std::filesystem::path(*folder) / kTriangulateHelperName).string();
    if (IsExecutable(beside)) return beside;
  }
  const char* named = std::getenv(kTriangulateHelperVariable);
  if (named != nullptr && IsExecutable(named)) return std::string(named);
  return std::nullopt;
}

TriangleRun RunTriangle(const TriangulationInput& input, const TriangulationSettings& settings) {
  TriangleRun run;
  const std::optional<std::string> helper = FindTriangulateHelper(settings);
  if (!helper) {
    run.Failure = std::string("no ") + kTriangulateHelperName + " next to the program nor in " +
                  kTriangulateHelperVariable;
    return run;
  }
  Channels channels;
  if (!OpenChannels(channels)) {
    run.Failure = "cannot open pipes to " + *helper;
    return run;
  }
  pid_t pid = 0;
  if (!Spawn(*helper, channels, pid)) {
    run.Failure = "cannot start " + *helper;
    return run;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(TimeLimit(settings)));
  // While the program held its own copies of the write ends, the two pipes would never reach end
  // of file and the loop below would run until the deadline.
  channels.InputChild.Close();
  channels.ResultChild.Close();
  channels.TextChild.Close();
  // Only the program's ends become non-blocking. The helper's ends stay blocking, as its read and
  // write loops take EAGAIN for a failure.
  SetNonBlocking(channels.InputParent);
  SetNonBlocking(channels.ResultParent);
  SetNonBlocking(channels.TextParent);

  const std::string request = EncodeTriangleInput(input);
  std::size_t sent = 0;
  std::string answer;
  bool answerOverflow = false;
  bool textOverflow = false;
  bool timedOut = false;
  // All channels are served in turn, because a helper stuck on a full text pipe would never get to
  // its answer. An unsent request does not keep the loop going once both outputs have closed.
  while (channels.ResultParent.IsOpen() || channels.TextParent.IsOpen()) {
    std::vector<pollfd> watched;
    if (channels.InputParent.IsOpen()) watched.push_back({channels.InputParent.Get(), POLLOUT, 0});
    if (channels.ResultParent.IsOpen()) watched.push_back({channels.ResultParent.Get(), POLLIN, 0});
    if (channels.TextParent.IsOpen()) watched.push_back({channels.TextParent.Get(), POLLIN, 0});
    const int waitMs = MillisecondsUntil(deadline);
    if (waitMs == 0) {
      timedOut = true;
      break;
    }
    // After an interrupted poll every revents is still 0, so the pass below does nothing and the
    // list is built again with a fresh timeout.
    if (poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR) break;
    for (const pollfd& entry : watched) {
      // Hang-up and error are reported unasked, so any event leads to Feed or Drain, which find
      // out whether the channel has ended.
      if (entry.revents == 0) continue;
      if (entry.fd == channels.InputParent.Get()) {
        // End of the request is the helper's signal to start.
        if (!Feed(channels.InputParent, request, sent)) channels.InputParent.Close();
      } else if (entry.fd == channels.ResultParent.Get()) {
        if (!Drain(channels.ResultParent, answer, kMaxResultBytes, answerOverflow))
          channels.ResultParent.Close();
      } else if (entry.fd == channels.TextParent.Get()) {
        if (!Drain(channels.TextParent, run.LibraryText, kMaxLibraryText, textOverflow))
          channels.TextParent.Close();
      }
    }
    if (answerOverflow) break;
  }
  // Closed before the wait, so that a helper still writing gets a broken pipe instead of blocking
  // on a reader that is gone.
  channels.InputParent.Close();
  channels.ResultParent.Close();
  channels.TextParent.Close();
  if (textOverflow) run.LibraryText += "\n[cut]\n";
  // After a timeout or an oversized answer the helper gets no more time; otherwise it may use what
  // is left before the deadline to exit.
  const int status = Reap(pid, timedOut || answerOverflow ? Clock::now() : deadline, timedOut);

  // Overflow is tested first because Reap may set timedOut while stopping a helper that answered
  // too much. The answer is decoded last, so one from a helper that crashed after writing it is
  // not used.
  if (answerOverflow) {
    run.Failure =
        "the triangulation helper answered with more than " + std::to_string(kMaxResultBytes) + " bytes";
  } else if (timedOut) {
    run.Failure = "the triangulation took longer than " + std::to_string(TimeLimit(settings)) + " seconds";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.Failure = DescribeStatus(status);
  } else if (!(run.Output = DecodeTriangleOutput(answer))) {
    run.Failure = "the triangulation helper's answer is malformed";
  }
  return run;
}

}  // namespace brisel
