#pragma once

#include <functional>
#include <string>

namespace brisel {

enum class EpsCaptureStatus {
  Written,
  CannotOpen,  // the file could not be opened for writing
  Failed,      // gl2ps could not make the page
};

// Writes what `paint` draws, in the current OpenGL context, as an EPS page
// through gl2ps: title the file name, producer "Capture", viewport (0, 0,
// width, height), simple sorting, the background drawn, no level-3
// shading, point size 3. The feedback buffer starts at 1 MiB and grows by
// 1 MiB while the page overflows it.
EpsCaptureStatus CaptureEps(const std::string& fileName, int width, int height,
                            const std::function<void()>& paint);

// The message for a file that cannot be opened: "Unable to open file %s for
// writing\n" with the name.
std::string EpsOpenFailureText(const std::string& fileName);

}  // namespace brisel
