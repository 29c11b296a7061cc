#pragma once

#include <memory>
#include <string>
#include <vector>

class wxFileConfig;

namespace brisel {

// The application's profile: a settings file named after the registry key
// and the application, $XDG_CONFIG_HOME/<key>/<application>.conf (or under
// ~/.config), holding the standard settings, the recent-file list and the
// program's own settings (AutosaveMinutes, the reference picture).
class Profile {
 public:
  Profile(const std::string& key, const std::string& application);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  const std::string& Path() const { return path_; }

  // "Recent File List" entries File1 ... File<capacity>, empty ones skipped.
  std::vector<std::string> LoadRecentFiles(std::size_t capacity) const;
  void SaveRecentFiles(const std::vector<std::string>& files, std::size_t capacity);
  // A whole-number setting at the top of the profile; `fallback` when it is
  // missing or not a number.
  long ReadInteger(const std::string& key, long fallback) const;
  // A text setting; empty when missing. Keys may name a group ("Group/Key").
  std::string ReadText(const std::string& key) const;
  // Written to the file at once.
  void WriteText(const std::string& key, const std::string& value);
  void WriteInteger(const std::string& key, long value);
  // Removes a group with every entry in it.
  void DeleteGroup(const std::string& group);

 private:
  std::string path_;
  std::unique_ptr<wxFileConfig> config_;
};

// Where the profile of a key and application lives.
std::string ProfilePath(const std::string& key, const std::string& application);

}  // namespace brisel
