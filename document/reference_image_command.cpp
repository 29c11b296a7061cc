/*
 * Loads a picture into the reference image state and words the messages about failures. The
 * command asks for a path, passes it to the loader and turns a returned reason into a message.
 */
#include "document/reference_image_command.h"

#include <memory>
#include <utility>

#include "export/picture_reader.h"

namespace brisel {

std::optional<std::string> LoadReferenceImage(const std::string& path, int opacityPercent,
                                              ReferenceImageState& image) {
  PictureReadResult read = ReadPictureFile(path);
  // Returning before the first assignment keeps the earlier path, picture and opacity together.
  if (!read.Read()) return std::move(read.Error);
  image.Path = path;
  // Held as shared and const, so copies of the state can share the pixels.
  image.Picture = std::make_shared<const RgbaPicture>(std::move(read.Picture));
  image.OpacityPercent = opacityPercent;
  image.Shown = true;
  return std::nullopt;
}

std::string ReferenceImageFailureText(std::string_view path, std::string_view reason) {
  std::string text = "Failed to load reference image! (";
  text.append(path).append(": ").append(reason).append(")");
  return text;
}

std::string ReferenceImageDroppedText(std::string_view path, std::string_view reason) {
  std::string text = "Reference image dropped (";
  text.append(path).append(": ").append(reason).append(")");
  return text;
}

bool LoadReferenceImageCommand(ReferenceImageState& image, Framework& framework) {
  FileDialogRequest request;
  request.Filter = kReferenceImageFilter;
  const std::optional<std::string> path = framework.ChooseFile(request);
  if (!path) return false;
  // The current opacity is passed back in, so a new picture keeps the setting of the old one.
  if (const std::optional<std::string> reason = LoadReferenceImage(*path, image.OpacityPercent, image)) {
    framework.ShowMessage(ReferenceImageFailureText(*path, *reason));
    return false;
  }
  return true;
}

}  // namespace brisel
