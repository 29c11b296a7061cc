#pragma once

#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/scene.h"

namespace brisel {

// The .skt model text: objects with colour, groups (frame, segments, outline
// edges) and joints, one record per line. The mesh is not stored.

// How much of the scene a written text holds.
enum class SkeletonTextDetail {
  // The exchange records with six decimals, as "Export Text ..." writes them.
  Exchange,
  // The same records with every number written so that it reads back to the
  // same value, each followed by what the exchange records leave out, so that
  // reading the file rebuilds the same meshes (Save): per primitive its model,
  // group, AlphaX, S and weights; per group its profile and whether it has
  // its frame; per object its placement.
  WholeScene,
};

// 0 on success, else the system's error number of what failed in creating or
// writing the file (the previous file is then left as it was).
int WriteSkeletonText(const std::string& path, const Scene& scene,
                      SkeletonTextDetail detail = SkeletonTextDetail::Exchange);

// Whether bytes are a model text: no NUL byte, and the first line that is
// not blank or a '#' comment (past a UTF-8 byte-order mark) starts with a
// record's keyword ("Object", "Group", ..., any case). Blank and comment
// lines alone are the text of an empty scene.
bool IsSkeletonText(std::string_view bytes);

// Replaces the scene by the file's content, read with the checks of
// ReadCheckedSkeletonText. 0 on success, -1 when the file cannot be read, is
// not a model text or is refused (the scene is then unchanged).
int ReadSkeletonText(const std::string& path, Scene& scene, DocumentState& document);

// The reader on text already in memory; clears the scene first. A leading
// byte-order mark is skipped; LF, CRLF and CR all end a line. A number that
// does not read, is not finite or does not fit its field is not supplied.
void ParseSkeletonText(std::string_view text, Scene& scene, DocumentState& document);

enum class TextReadStatus { Read, Refused, Cancelled };

struct TextRead {
  TextReadStatus Status = TextReadStatus::Read;
  std::string Problem;  // why it was refused: "line 12: 'nan' is not a finite number"
};

// The reader of a model file being opened: as ParseSkeletonText, but a
// number that is not finite or a coordinate outside the modelling range
// refuses the text at its line (with the value checks of core/record_values.h),
// and every few thousand lines the interrupter is told the share read and
// asked whether to stop. A refused or cancelled read leaves the scene with
// what was read up to there, so it is read into a LoadedModel.
TextRead ReadCheckedSkeletonText(std::string_view text, Scene& scene, DocumentState& document,
                                 Interrupter& interrupter);

// A model read on the side, so that a refused or cancelled read changes
// nothing: its objects, and the document state a read changes (the stroke
// segments and the selected group, which start as the current ones).
struct LoadedModel {
  explicit LoadedModel(const DocumentState& current);
  // Replaces the scene's objects (its settings stay) and that document state.
  void MoveInto(Scene& scene, DocumentState& document);

  Scene Objects;
  DocumentState Document;
};

}  // namespace brisel
