#pragma once

#include <string>
#include <vector>

#include "core/triangulation_state.h"

namespace brisel {

// What the export writes, chosen by the file name's extension.
enum class SkeletonExportFormat { kNothing, kListing, kHyperFun };

// "txt" gives the listing, "hf" the HyperFun program, in any letter case;
// any other extension, or none, gives nothing.
SkeletonExportFormat SkeletonExportFormatFor(const std::string& path);

// The ear circles and the inner edge points of the sleeves, as plain text.
std::string FormatSkeletonListing(const std::vector<TriangleRecord>& triangles);

// A HyperFun program blending convolution points (ears) with convolution
// lines (sleeves not next to an ear).
std::string FormatHyperFunProgram(const std::vector<TriangleRecord>& triangles);

// Creates the file and writes the format its extension selects; the file is
// left empty for other extensions. 0 on success, else the system's error
// number of what failed in creating or writing the file.
int WriteSkeletonExport(const std::string& path, const std::vector<TriangleRecord>& triangles);

}  // namespace brisel
