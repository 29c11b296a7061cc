#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/point3d.h"
#include "core/scene.h"
#include "core/skeleton_segment.h"

namespace brisel {

// Results of ReadObjVertices.
inline constexpr int kObjReadOk = 0;
inline constexpr int kObjCannotOpen = -1;  // cannot be opened, or reading it failed
// A "v" statement without three finite numbers within the modelling range on its line.
inline constexpr int kObjBadVertex = -2;

// Where and why ReadObjVertices refused a vertex.
struct ObjVertexError {
  int Line = 0;        // 1-based
  std::string Reason;  // "'x' is not a number", ...
};

// Appends the "v" positions of an OBJ file to `vertices`, in file order.
// "vt", "vn", comments, faces and every other statement are skipped. On an
// error `vertices` is left as it was and `error` (when given) says where and
// why. Memory beyond the result stays bounded whatever the file holds
// (over-long tokens are not buffered).
int ReadObjVertices(const std::string& fileName, std::vector<Point3D>& vertices,
                    ObjVertexError* error = nullptr);

// The largest group a fit takes. The normal matrix has (2m)² doubles and
// every target adds to half of it, every sweep reads all of it: at this size
// that is 32 MB, and a thousand sweeps stay within seconds.
inline constexpr std::size_t kMaxFitSegments = 1000;

// Normal equations of a weight fit: with A[k][2j] = IA and A[k][2j+1] = IB of
// segment j at target k, M = AᵀA and B = Aᵀ·1. Accumulated target by target,
// so memory grows with the segments only, never with targets × segments.
struct FitNormalEquations {
  std::size_t Size = 0;   // two unknowns per segment
  std::vector<double> M;  // Size × Size, row-major
  std::vector<double> B;
};

// One stage of a fit as a share of the whole: it reports fractions From .. To
// to Progress (when given) and polls its cancel at fixed points.
struct FitPhase {
  Interrupter* Progress = nullptr;
  double From = 0.0;
  double To = 1.0;
};

// Polls once after every target; none when cancelled.
std::optional<FitNormalEquations> AccumulateNormalEquations(std::span<const SkeletonSegment> segments,
                                                            std::span<const Point3D> targets,
                                                            const FitPhase& phase = {});

// Projected Gauss-Seidel for min |Ax - 1| with x >= 0: starts at x = B, at
// most 1001 sweeps, stops when a sweep moves x by at most 1e-10. An unknown
// whose diagonal M[i][i] is 0 (no target sees it) gets 0. Polls once after
// every sweep; none when cancelled.
std::optional<std::vector<double>> SolveNonNegativeWeights(const FitNormalEquations& equations,
                                                           const FitPhase& phase = {});

// How a fit went. A fit that is not Done has changed nothing.
enum class FitStatus {
  Done,
  Unreadable,       // the target file cannot be read
  BadVertex,        // the target file has a vertex it cannot use
  NoVertices,       // the target file has no vertices
  NoOutlineEdges,   // the group has no outline to fit to
  TooManySegments,  // the group is larger than kMaxFitSegments
  Cancelled,
};

struct FitOutcome {
  FitStatus Status = FitStatus::Done;
  ObjVertexError BadVertex;  // with BadVertex
  std::size_t Segments = 0;  // the group's segments, with TooManySegments
};

// Fits NormA and NormB of group `groupIndex`'s segments so that the field sum
// is as close to 1 as possible at the targets (object space); NormMid becomes
// 1 and the normalization is not recomputed, which would undo the fit.
// Indices outside Segments are skipped; a group outside Groups changes nothing.
// Progress covers building the equations and the sweeps, in proportion to
// their work; a cancel leaves every weight as it was.
FitOutcome FitGroupWeights(ModelObject& object, int groupIndex, std::span<const Point3D> targets,
                           Interrupter* interrupter = nullptr);

// What the user is told about a fit that did not happen; empty when Done.
std::string FitMessage(const FitOutcome& outcome);

// The diagnostic line told about the target file at path; empty unless the
// file could not be read or has a bad vertex.
std::string FitMeshDiagnostic(const FitOutcome& outcome, const std::string& path);

// The document side of "Fitting a mesh ..." (32850): the selected group
// fitted to the vertices of an OBJ file, only with group selection on. A file
// that cannot be read or has no vertices leaves the model as it was. Does
// nothing, and reads nothing, without a current object; nothing is
// polygonized.
FitOutcome FitMeshFile(const std::string& path, Scene& scene, const SelectionState& selection,
                       Interrupter* interrupter = nullptr);

// Command 32849: with group selection on, the selected group fitted to the
// end points of its own outline edges. A group without outline edges keeps
// its weights: a fit to no targets would zero them and the object would vanish.
FitOutcome FitOutline(Scene& scene, const SelectionState& selection, Interrupter* interrupter = nullptr);

}  // namespace brisel
