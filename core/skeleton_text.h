#pragma once

#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The .skt model text: objects with colour, groups (frame, segments, outline
// edges) and joints, one record per line. The mesh is not stored.

// 0 on success, else the system's error number of what failed in creating or
// writing the file (the previous file is then left as it was).
int WriteSkeletonText(const std::string& path, const Scene& scene);

// Replaces the scene by the file's content. 0 on success, -1 when the file
// cannot be opened or is not a text file (the scene is then unchanged).
int ReadSkeletonText(const std::string& path, Scene& scene, DocumentState& document);

// The reader on text already in memory; clears the scene first.
void ParseSkeletonText(std::string_view text, Scene& scene, DocumentState& document);

}  // namespace brisel
