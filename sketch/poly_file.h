#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/framework.h"
#include "core/triangulation_state.h"

namespace brisel {

// A .poly text parsed into an input record, or why it could not be.
struct PolyParse {
  std::optional<TriangulationInput> Input;
  std::string Problem;  // "line 3: expected 3 numbers" when Input is none
};

// Parses .poly text: vertices (with at most one attribute), segments and
// holes; coordinates and attributes are scaled by 10 on reading. Counts are
// trusted only as far as the text has lines for them.
PolyParse ParsePolyText(std::string_view text);

// Replaces the input record with a .poly file. A file that cannot be opened
// or is malformed is reported to the user and leaves the record unchanged.
bool ReadPolyFile(const std::string& path, TriangulationInput& input, Framework& framework);

// Writes the input record as a .poly file (points, segments, holes, as held:
// no scaling back). A file that cannot be written is reported to the user.
bool WritePolyFile(const std::string& path, const TriangulationInput& input, Framework& framework);

}  // namespace brisel
