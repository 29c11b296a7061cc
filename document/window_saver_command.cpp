/*
 * Settles the path first, then captures the view and saves the picture, with one message for a
 * missing capture or a failed write.
 */
#include "document/window_saver_command.h"

#include <optional>
#include <string>

#include "export/capture_image.h"

namespace brisel {

void WindowSaverCommand(CFolvenrixView& view, Framework& framework) {
  const std::optional<std::string> path =
      framework.ChooseFile({.Save = true, .InitialName = "work.jpg", .Filter = kWindowSaverFilter});
  if (!path) return;
  // Stays empty if the callback never fills it, which the check below treats as failure.
  std::optional<CaptureImage> image;
  view.DrawForCapture([&] { image = ReadViewportImage(); });
  // A name with another ending cannot be written either.
  if (!image || SaveCaptureImage(*image, *path) != ImageWriteStatus::Written)
    framework.ShowMessage("Failed to save file!");
}

}  // namespace brisel
