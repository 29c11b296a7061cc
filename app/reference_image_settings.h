#pragma once

#include "app/profile.h"
#include "core/document_state.h"
#include "core/framework.h"

namespace brisel {

// The reference picture as the profile keeps it for every document, beside
// the other settings rather than in the model file: its path and opacity,
// under "[Reference Image]".
class ReferenceImageSettings {
 public:
  explicit ReferenceImageSettings(Profile& profile) : profile_(profile) {}

  // A new document takes the kept opacity and shows the kept picture again.
  // One that can no longer be read is dropped from the profile without a
  // message box, saying so on the status line.
  void Restore(ReferenceImageState& image, Framework& framework);
  // Keeps the picture (once one was loaded) and the opacity when they
  // differ from what the profile holds.
  void Keep(const ReferenceImageState& image);

 private:
  Profile& profile_;
};

}  // namespace brisel
