#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/framework.h"

namespace brisel {

inline constexpr const char* kReferenceImageFilter =
    "Pictures (*.png;*.jpg;*.jpeg)| *.png;*.jpg;*.jpeg|All Files (*.*)| *.*||";

// Reads the picture and shows it behind the scene at the given opacity;
// none when it did, else why not (the picture reader's reason), the state
// then as it was.
std::optional<std::string> LoadReferenceImage(const std::string& path, int opacityPercent,
                                              ReferenceImageState& image);

// What the user is told of a picture not loaded:
// "Failed to load reference image! (PATH: REASON)".
std::string ReferenceImageFailureText(std::string_view path, std::string_view reason);

// The status line when a kept picture cannot be shown again:
// "Reference image dropped (PATH: REASON)".
std::string ReferenceImageDroppedText(std::string_view path, std::string_view reason);

// "Load Reference Image ...": asks for a picture and shows it; a picture
// that cannot be read is told (ReferenceImageFailureText) and the one shown
// stays. True when a picture was loaded.
bool LoadReferenceImageCommand(ReferenceImageState& image, Framework& framework);

}  // namespace brisel
