/*
 * Finds autosaves whose programs have ended by trying the lock beside each scene file: one that
 * can be taken has no running owner. These locks travel inside the returned scenes, so the caller
 * keeps each file to itself until it adopts or discards it. The folder is listed once, and both
 * the search for scenes and the clearing of lone lock files work from that list.
 */
#include "document/autosave_recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <system_error>
#include <tuple>

#include "document/autosave.h"

namespace brisel {
namespace {

constexpr std::string_view kPrefix = "autosave-";

bool NamedLike(const std::filesystem::path& path, std::string_view extension) {
  const std::string name = path.filename().string();
  // At least one character must stand between prefix and extension, so "autosave-.skt" is not
  // taken.
  return name.size() > kPrefix.size() + extension.size() && name.starts_with(kPrefix) &&
         name.ends_with(extension);
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A program that died before its first autosave leaves its lock file alone.
void RemoveLoneLockFiles(const std::vector<std::filesystem::path>& entries) {
  for (const std::filesystem::path& entry : entries) {
    if (!NamedLike(entry, ".lock") || IsRegularFile(std::filesystem::path(entry).replace_extension(".skt")))
      continue;
    FileLock lock(entry);
    lock.RemoveFile();
  }
}

}  // namespace

std::vector<RecoverableScene> FindRecoverableScenes(const std::filesystem::path& folder) {
  // Listed in full before locks are taken or files removed, because a directory iterator may or
  // may not see changes made while it runs.
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());

  struct Found {
    RecoverableScene Scene;
    // Seconds, then nanoseconds, then name, compared with > below; on equal times autosave-9.skt
    // comes before autosave-12.skt.
    std::tuple<std::time_t, long, std::string> Order;  // newest first; the name settles a tie
  };
  std::vector<Found> found;
  for (const std::filesystem::path& entry : entries) {
    if (!NamedLike(entry, ".skt")) continue;
    FileLock lock(AutosaveLockPath(entry));
    if (!lock.Held()) continue;  // its program still runs, or another one is deciding on it
    struct stat status {};
    // Gone while its lock was being taken: another program took it or let it go.
    if (stat(entry.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      lock.RemoveFile();
      continue;
    }
    found.push_back({{entry, status.st_mtim.tv_sec, std::move(lock)},
                     {status.st_mtim.tv_sec, status.st_mtim.tv_nsec, entry.filename().string()}});
  }
  RemoveLoneLockFiles(entries);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.Order > b.Order; });
  std::vector<RecoverableScene> scenes;
  for (Found& one : found) scenes.push_back(std::move(one.Scene));
  return scenes;
}

std::string RecoveryQuestion(std::time_t modified) {
  std::tm local{};
  localtime_r(&modified, &local);
  char date[32];
  // A four-digit year makes 16 characters, well within the buffer; strftime returns 0 if the text
  // does not fit, which would leave the date empty.
  const std::size_t length = std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
  return "Recover the unsaved scene from " + std::string(date, length) + "?";
}

void DiscardRecoverableScene(RecoverableScene& scene) {
  std::error_code error;
  // The scene file goes while the lock is still held; the other order would leave it unguarded for
  // a moment, and another program could offer it.
  std::filesystem::remove(scene.Path, error);
  scene.Lock.RemoveFile();
}

}  // namespace brisel
