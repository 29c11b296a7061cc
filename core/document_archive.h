#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The binary archive that Save wrote in earlier versions of the program: the
// document's stroke segments, then the segments and joints of the current
// object, as fixed-size little-endian images. It is read, never written.

// What an archive holds.
struct DocumentArchive {
  std::vector<GroupEdge> StrokeSegments;
  std::vector<SkeletonSegment> Segments;
  std::vector<ConvPoint> Joints;
};

// The records of bytes laid out as an archive: three counted arrays whose
// counts and images add up to the byte count exactly. A count is a 16-bit
// word, or the word 0xFFFF and a 32-bit count of at least 0xFFFF that fits an
// int, as the archive's writer stored counts. None for any other layout.
std::optional<DocumentArchive> DecodeDocumentArchive(std::span<const std::uint8_t> bytes);

// What makes decoded records unlike those of any saved document.
enum class ArchiveDefect {
  NonFiniteNumber,        // a coordinate, radius, weight or rotation element that is NaN or infinite
  OutsideModellingRange,  // a coordinate beyond the modelling range
  InconsistentSegment,    // Axis, SegmentLength or CrossAxis not those of the ends and Orientation
  IndexOutOfRange,        // an end or joint kind that is no triangle kind, a negative group index
};

// The first defect of the records; none when they are sound.
std::optional<ArchiveDefect> FindArchiveDefect(const DocumentArchive& archive);

// An archive recognised: laid out as one and sound; none for anything else.
std::optional<DocumentArchive> RecogniseDocumentArchive(std::span<const std::uint8_t> bytes);

// Replaces the scene by the archive's content: the stroke segments, and one
// object with the stored segments and joints and one group listing all
// segments. The segments' frames and weights are recomputed from their ends,
// radii and kinds, as reading a model text does.
void LoadDocumentArchive(DocumentArchive archive, Scene& scene, DocumentState& document);

}  // namespace brisel
