#pragma once

#include <string>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel::cli {

// Loads a model file as File Open does, without polygonizing; prints
// "Failed to load file! (PATH: REASON)" to stderr when it cannot.
bool LoadModelOrReport(const std::string& path, Scene& scene, DocumentState& document);

}  // namespace brisel::cli
