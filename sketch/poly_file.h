#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/triangulation_state.h"

namespace brisel {

// A .poly text parsed into an input record, or why it could not be.
struct PolyParse {
  std::optional<TriangulationInput> Input;
  std::string Problem;  // "line 3: expected 3 numbers" when Input is none
};

// Parses .poly text as Triangle reads it: vertices, segments and holes, '#'
// comments and blank lines anywhere, vertices numbered from 0 or from 1 (as
// the first is), boundary markers and every attribute but the first
// ignored. Coordinates and attributes are scaled by 10 on reading; a
// coordinate that is not finite or, scaled, lies outside the modelling range
// is refused, and so is an attribute that scaling makes infinite. Counts are trusted only as far as the text
// has lines for them. A leading byte-order mark is skipped; LF, CRLF and CR all end a line.
PolyParse ParsePolyText(std::string_view text);

// How reading or writing a .poly file went.
enum class PolyFileStatus { Done, Unreadable, Malformed, Unwritable };

struct PolyFileOutcome {
  PolyFileStatus Status = PolyFileStatus::Done;
  std::string Problem;  // what is wrong with a malformed file, as ParsePolyText says it
  int Error = 0;        // the system's error number for a file that could not be written
};

// What the user is told about the file at path; empty when all went well.
std::string PolyFileText(const PolyFileOutcome& outcome, const std::string& path);

// Replaces the input record with a .poly file. A file that cannot be opened
// or is malformed leaves the record unchanged.
PolyFileOutcome ReadPolyFile(const std::string& path, TriangulationInput& input);

// Writes the input record as a .poly file (points, segments, holes, as held:
// no scaling back).
PolyFileOutcome WritePolyFile(const std::string& path, const TriangulationInput& input);

}  // namespace brisel
