/*
 * Reads and writes settings through one wxFileConfig, opened on the path that ProfilePath works
 * out. The reads answer from that object, while each write or delete ends in a flush, so that the
 * file on disk follows at once. Keys and texts cross between std::string and wxString as UTF-8 in
 * both directions.
 */
#include "app/profile.h"

#include <wx/fileconf.h>

#include <cstdlib>
#include <filesystem>

namespace brisel {
namespace {

constexpr const char* kRecentGroup = "/Recent File List";

// Entry numbers start at 1: index 0 gives "/Recent File List/File1".
wxString EntryName(std::size_t index) { return wxString::Format("%s/File%zu", kRecentGroup, index + 1); }

}  // namespace

std::string ProfilePath(const std::string& key, const std::string& application) {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset. With only HOME=/home/u, key "K" and
  // application "A" the result is /home/u/.config/K/A.conf.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return (base / key / (application + ".conf")).string();
}

Profile::Profile(const std::string& key, const std::string& application)
    : path_(ProfilePath(key, application)) {
  std::error_code ignored;  // an unwritable folder only loses the settings
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  config_ = std::make_unique<wxFileConfig>(wxString::FromUTF8(application), wxString::FromUTF8(key),
                                           wxString::FromUTF8(path_), wxString(), wxCONFIG_USE_LOCAL_FILE);
}

// Defined here because the header only declares wxFileConfig, and unique_ptr needs the complete
// type to delete it.
Profile::~Profile() = default;

std::vector<std::string> Profile::LoadRecentFiles(std::size_t capacity) const {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < capacity; ++i) {
    wxString value;
    if (config_->Read(EntryName(i), &value) && !value.empty()) files.push_back(value.utf8_string());
  }
  return files;
}

void Profile::SaveRecentFiles(const std::vector<std::string>& files, std::size_t capacity) {
  for (std::size_t i = 0; i < capacity; ++i) {
    if (i < files.size()) {
      config_->Write(EntryName(i), wxString::FromUTF8(files[i]));
    } else {
      // Slots past the end are deleted, so a shorter list leaves no old entries behind: two files
      // at capacity 4 remove File3 and File4. The false keeps the group even when its last entry
      // goes.
      config_->DeleteEntry(EntryName(i), false);
    }
  }
  config_->Flush();
}

long Profile::ReadInteger(const std::string& key, long fallback) const {
  long value = fallback;
  return config_->Read(wxString::FromUTF8(key), &value, fallback) ? value : fallback;
}

std::string Profile::ReadText(const std::string& key) const {
  wxString value;
  return config_->Read(wxString::FromUTF8(key), &value) ? value.utf8_string() : std::string();
}

void Profile::WriteText(const std::string& key, const std::string& value) {
  config_->Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
  config_->Flush();
}

void Profile::WriteInteger(const std::string& key, long value) {
  config_->Write(wxString::FromUTF8(key), value);
  config_->Flush();
}

void Profile::DeleteGroup(const std::string& group) {
  config_->DeleteGroup(wxString::FromUTF8(group));
  config_->Flush();
}

}  // namespace brisel
