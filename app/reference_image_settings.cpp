/*
 * Carries the reference picture's path and opacity between a document's image state and the
 * profile. Keep compares before it writes, because each write to the profile also flushes the
 * file.
 */
#include "app/reference_image_settings.h"

#include <optional>
#include <string>

#include "document/reference_image_command.h"

namespace brisel {
namespace {

constexpr const char* kGroup = "/Reference Image";
constexpr const char* kPathKey = "/Reference Image/Path";
constexpr const char* kOpacityKey = "/Reference Image/Opacity";
const long kDefaultOpacity = ReferenceImageState{}.OpacityPercent;

// The range is tested before the value is narrowed to int: 100 is kept, while 101 or -1 gives the
// default.
int KeptOpacity(const Profile& profile) {
  const long opacity = profile.ReadInteger(kOpacityKey, kDefaultOpacity);
  return opacity >= 0 && opacity <= 100 ? static_cast<int>(opacity) : static_cast<int>(kDefaultOpacity);
}

}  // namespace

void ReferenceImageSettings::Restore(ReferenceImageState& image, Framework& framework) {
  image.OpacityPercent = KeptOpacity(profile_);
  const std::string path = profile_.ReadText(kPathKey);
  if (path.empty()) return;
  if (const std::optional<std::string> reason = LoadReferenceImage(path, image.OpacityPercent, image)) {
    // The opacity entry goes with the path, and the next Restore finds no path and stops early.
    profile_.DeleteGroup(kGroup);
    framework.ShowStatus(ReferenceImageDroppedText(path, *reason));
  }
}

void ReferenceImageSettings::Keep(const ReferenceImageState& image) {
  // A document without a picture leaves the kept path alone.
  if (!image.Path.empty() && image.Path != profile_.ReadText(kPathKey))
    profile_.WriteText(kPathKey, image.Path);
  if (image.OpacityPercent != profile_.ReadInteger(kOpacityKey, kDefaultOpacity))
    profile_.WriteInteger(kOpacityKey, image.OpacityPercent);
}

}  // namespace brisel
