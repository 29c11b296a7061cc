#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The binary archive written by Save: the document's stroke segments, then the
// segments and joints of the current object, as fixed-size little-endian images.
std::vector<std::uint8_t> EncodeDocumentArchive(const Scene& scene, const DocumentState& document);
// 0 on success, else the system's error number of what failed.
int WriteDocumentArchive(const std::string& path, const Scene& scene, const DocumentState& document);

// What an archive holds.
struct DocumentArchive {
  std::vector<GroupEdge> StrokeSegments;
  std::vector<SkeletonSegment> Segments;
  std::vector<ConvPoint> Joints;
};

// Recognises an archive by its exact size structure (counts and image sizes
// add up to the byte count); none for anything else.
std::optional<DocumentArchive> DecodeDocumentArchive(const std::vector<std::uint8_t>& bytes);

// Replaces the scene by the archive's content: the stroke segments, and one
// object with the stored segments and joints and one group listing all segments.
void LoadDocumentArchive(DocumentArchive archive, Scene& scene, DocumentState& document);

}  // namespace brisel
