#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "core/point3d.h"
#include "core/scene.h"
#include "core/skeleton_segment.h"

namespace brisel {

// Results of ReadObjVertices.
inline constexpr int kObjReadOk = 0;
inline constexpr int kObjCannotOpen = -1;  // cannot be opened, or reading it failed
inline constexpr int kObjBadVertex = -2;   // a "v" statement without three finite numbers on its line

// Appends the "v" positions of an OBJ file to `vertices`, in file order.
// "vt", "vn", comments, faces and every other statement are skipped. On an
// error `vertices` is left as it was; `errorLine` (when given) receives the
// 1-based line of a bad vertex. Memory beyond the result stays bounded
// whatever the file holds (over-long tokens are not buffered).
int ReadObjVertices(const std::string& fileName, std::vector<Point3D>& vertices, int* errorLine = nullptr);

// Normal equations of a weight fit: with A[k][2j] = IA and A[k][2j+1] = IB of
// segment j at target k, M = AᵀA and B = Aᵀ·1. Accumulated target by target,
// so memory grows with the segments only, never with targets × segments.
struct FitNormalEquations {
  std::size_t Size = 0;   // two unknowns per segment
  std::vector<double> M;  // Size × Size, row-major
  std::vector<double> B;
};

FitNormalEquations AccumulateNormalEquations(std::span<const SkeletonSegment> segments,
                                             std::span<const Point3D> targets);

// Projected Gauss-Seidel for min |Ax - 1| with x >= 0: starts at x = B, at
// most 1001 sweeps, stops when a sweep moves x by at most 1e-10. An unknown
// whose diagonal M[i][i] is 0 (no target sees it) gets 0.
std::vector<double> SolveNonNegativeWeights(const FitNormalEquations& equations);

// Fits NormA and NormB of group `groupIndex`'s segments so that the field sum
// is as close to 1 as possible at the targets (object space); NormMid becomes
// 1 and the normalization is not recomputed, which would undo the fit.
// Indices outside Segments are skipped; a group outside Groups changes nothing.
void FitGroupWeights(ModelObject& object, int groupIndex, std::span<const Point3D> targets);

// How reading the file of a mesh fit went.
enum class FitMeshStatus { Done, Unreadable, BadVertex };

struct FitMeshOutcome {
  FitMeshStatus Status = FitMeshStatus::Done;
  int BadLine = 0;  // the 1-based line of a bad vertex
};

// The diagnostic line told about the file at path; empty when it was read.
std::string FitMeshDiagnostic(const FitMeshOutcome& outcome, const std::string& path);

// The document side of "Fitting a mesh ..." (32850): the selected group
// fitted to the vertices of an OBJ file, only with group selection on. An
// unreadable file leaves the model as it was. Does nothing, and reads
// nothing, without a current object; nothing is polygonized.
FitMeshOutcome FitMeshFile(const std::string& path, Scene& scene, const SelectionState& selection);

// Command 32849: with group selection on, the selected group fitted to the
// end points of its own outline edges.
void FitOutline(Scene& scene, const SelectionState& selection);

}  // namespace brisel
