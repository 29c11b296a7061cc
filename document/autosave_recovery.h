#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_lock.h"

namespace brisel {

// An autosave left behind by a program that is gone, held by this program
// (through its lock) until it has decided what to do with it.
struct RecoverableScene {
  std::filesystem::path Path;
  std::time_t Modified = 0;  // its last write
  FileLock Lock;
};

// The autosaves in the folder whose programs are gone, the newest first,
// each held by this program; lock files left without a scene file go.
std::vector<RecoverableScene> FindRecoverableScenes(const std::filesystem::path& folder);

// "Recover the unsaved scene from 2026-12-25 14:03?", in local time.
std::string RecoveryQuestion(std::time_t modified);

// The user does not want it: the scene file and its lock file go.
void DiscardRecoverableScene(RecoverableScene& scene);

}  // namespace brisel
