#pragma once

#include <optional>
#include <string>

#include "core/triangulation_state.h"
#include "sketch/triangle_protocol.h"

namespace brisel {

inline constexpr char kTriangulateHelperName[] = "brisel-triangulate";
inline constexpr char kTriangulateHelperVariable[] = "BRISEL_TRIANGULATE";

// The outcome of one contained triangulation.
struct TriangleRun {
  std::optional<TriangleOutput> Output;  // none when the call failed
  std::string Failure;                   // why it failed, for the diagnostic output: "the triangulation
                                         // library crashed (signal 11, Segmentation fault), so
                                         // triangulation failed"
  std::string LibraryText;               // what the library printed, cut at 64 KiB
};

// The helper executable: the setting when given, else the one next to the
// running executable, else the one named by BRISEL_TRIANGULATE.
std::optional<std::string> FindTriangulateHelper(const TriangulationSettings& settings);

// Triangulates the input with the library's switches in a freshly started
// helper process, exchanging the data over pipes. A helper that cannot be
// started, exits with an error, dies from a signal, outlives the time limit or
// answers with a malformed message makes the call fail; the caller's process
// is never touched by what happens inside the library.
TriangleRun RunTriangle(const TriangulationInput& input, const TriangulationSettings& settings);

}  // namespace brisel
