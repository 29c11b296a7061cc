/*
 * Compares and copies scenes member by member and keeps the steps that undo and redo walk.
 * BeginStep checks the live scene against present_ and captures a state in pending_; EndStep
 * compares again and, on a difference, appends a before and after pair. Undo and Redo check the
 * scene too, then hand one side of a step to Apply, which rebuilds the scene from its snapshot.
 * Step i leads from position i to i + 1. Each BeginStep needs a matching EndStep or CancelStep,
 * since undo and redo are refused while depth_ is above zero.
 */
#include "document/scene_history.h"

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace brisel {
namespace {

// Every record's members, bound by position: a member added to a record
// stops this file from compiling until it is compared and copied here too.
auto Members(const NormalTriple& n) {
  const auto& [x, y, z] = n;
  return std::tie(x, y, z);
}
auto Members(const Point3D& p) {
  const auto& [x, y, z, normal] = p;
  return std::tie(x, y, z, normal);
}
auto Members(const Point2D& p) {
  const auto& [x, y] = p;
  return std::tie(x, y);
}
auto Members(const Matrix4& matrix) {
  const auto& [elements] = matrix;
  return std::tie(elements);
}
auto Members(const GroupEdge& edge) {
  const auto& [from, to] = edge;
  return std::tie(from, to);
}
auto Members(const ConvPoint& joint) {
  const auto& [kind, id, position, radius] = joint;
  return std::tie(kind, id, position, radius);
}
auto Members(const SkeletonSegment& s) {
  const auto& [endKindA, endKindB, endIdA, endIdB, groupIndex, pointA, pointB, orientation, axis, crossAxis,
               segmentLength, segmentRotation, radiusA, radiusB, alphaX, alphaY, beta, sign, normA, normB,
               normMid, kernelWidth, modelType] = s;
  return std::tie(endKindA, endKindB, endIdA, endIdB, groupIndex, pointA, pointB, orientation, axis,
                  crossAxis, segmentLength, segmentRotation, radiusA, radiusB, alphaX, alphaY, beta, sign,
                  normA, normB, normMid, kernelWidth, modelType);
}
auto Members(const GraphNode& node) {
  const auto& [visited, degree, id, links] = node;
  return std::tie(visited, degree, id, links);
}
auto Members(const SkeletonGraph& graph) {
  const auto& [edgeList, nodes, root, auxiliary, nodeCount] = graph;
  return std::tie(edgeList, nodes, root, auxiliary, nodeCount);
}
auto Members(const TriangleMesh& mesh) {
  const auto& [vertices, normals, indices] = mesh;
  return std::tie(vertices, normals, indices);
}

// A group's copy constructor keeps only its segment indices, so groups are
// copied and compared through their members.
template <typename Group>
auto GroupMembers(Group& group) {
  auto& [segmentIndices, outlineEdges, contourStarts, profile, profileStride, profilePoints, hasFrame,
         frameCorners] = group;
  return std::tie(segmentIndices, outlineEdges, contourStarts, profile, profileStride, profilePoints,
                  hasFrame, frameCorners);
}
auto Members(const SkeletonGroup& group) { return GroupMembers(group); }

// An object's members but its mesh and groups, which are stored apart.
template <typename Object>
auto PlainObjectMembers(Object& object) {
  // A structured binding has to name every member, so the mesh and groups are bound but left out
  // of the tie. A const object gives references to compare; a mutable one gives a tie that
  // CopyWithoutMesh can assign through.
  [[maybe_unused]] auto& [pointIdMap, segments, graph, mesh, joints, groups, color, localTranslation,
                          objectIndex, jointIdCounter, graphBaseId, localSpinQuat, localQuat, localRotation] =
      object;
  return std::tie(pointIdMap, segments, graph, joints, color, localTranslation, objectIndex, jointIdCounter,
                  graphBaseId, localSpinQuat, localQuat, localRotation);
}

// Satisfied by types with a Members overload, which sends them to the memberwise Same.
template <typename T>
concept Record = requires(const T& value) {
  Members(value);
};

// Bit for bit, so that a NaN counts as unchanged and -0.0 as a change.
bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
template <std::integral T>
bool Same(T a, T b) {
  return a == b;
}
bool Same(const std::unordered_map<int, int>& a, const std::unordered_map<int, int>& b) { return a == b; }
// Declared ahead because SameMembers calls these before their definitions; for an argument such as
// std::vector<int>, argument-dependent lookup alone would not find them.
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b);
template <typename T, std::size_t N>
bool Same(const std::array<T, N>& a, const std::array<T, N>& b);
template <Record T>
bool Same(const T& a, const T& b);

template <typename... A, typename... B>
bool SameMembers(const std::tuple<A...>& a, const std::tuple<B...>& b) {
  // The fold stops at the first pair that differs, so later members are not compared.
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (Same(std::get<I>(a), std::get<I>(b)) && ...);
  }
  (std::index_sequence_for<A...>{});
}

template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  // Passing both end iterators makes vectors of different lengths unequal instead of reading past
  // the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const T& x, const T& y) { return Same(x, y); });
}
template <typename T, std::size_t N>
bool Same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const T& x, const T& y) { return Same(x, y); });
}
template <Record T>
bool Same(const T& a, const T& b) {
  return SameMembers(Members(a), Members(b));
}

ModelObject CopyWithoutMesh(const ModelObject& source) {
  ModelObject copy;
  PlainObjectMembers(copy) = PlainObjectMembers(source);
  // Reserved up front so that no push_back relocates groups already copied; a relocation through
  // their copy constructor would lose all but the segment indices.
  copy.Groups.reserve(source.Groups.size());
  for (const SkeletonGroup& group : source.Groups) copy.Groups.push_back(WholeCopy(group));
  return copy;
}

bool EmptyMesh(const TriangleMesh& mesh) {
  return mesh.Vertices.empty() && mesh.Normals.empty() && mesh.Indices.empty();
}

// A null pointer stands for an empty mesh, matching what Take stores.
bool SameMesh(const TriangleMesh& live, const std::shared_ptr<const TriangleMesh>& stored) {
  return stored ? Same(live, *stored) : EmptyMesh(live);
}

// Identifies the current object by address and returns its place in the list, because a restore
// creates new objects and a pointer would not survive it. Gives -1 when no listed object is
// current, which RestoreInto takes as none.
int PositionOf(const Scene& scene) {
  int position = 0;
  for (const ModelObject& object : scene.ObjectList) {
    if (&object == scene.CurrentObject) return position;
    ++position;
  }
  return -1;
}

}  // namespace

SceneSnapshot SceneSnapshot::Take(const Scene& scene, const SceneSnapshot* previous) {
  SceneSnapshot snapshot;
  snapshot.cubeSize_ = scene.CubeSize;
  snapshot.cubeBounds_ = scene.CubeBounds;
  snapshot.objects_.reserve(scene.ObjectList.size());
  for (const ModelObject& object : scene.ObjectList) {
    std::shared_ptr<const TriangleMesh> mesh;
    if (!EmptyMesh(object.Mesh)) {
      if (previous != nullptr) {
        // Looked up by number and not by position, so an object can still share its mesh after one
        // before it was removed.
        const auto earlier = std::find_if(previous->objects_.begin(), previous->objects_.end(),
                                          [&object](const StoredObject& stored) {
                                            return stored.Object.ObjectIndex == object.ObjectIndex;
                                          });
        if (earlier != previous->objects_.end() && SameMesh(object.Mesh, earlier->Mesh)) mesh = earlier->Mesh;
      }
      if (!mesh) mesh = std::make_shared<const TriangleMesh>(object.Mesh);
    }
    snapshot.objects_.push_back({CopyWithoutMesh(object), std::move(mesh)});
  }
  return snapshot;
}

bool SceneSnapshot::Matches(const Scene& scene) const {
  if (!Same(scene.CubeSize, cubeSize_) || scene.CubeBounds != cubeBounds_) return false;
  if (scene.ObjectList.size() != objects_.size()) return false;
  // The size check above keeps this iterator within objects_ while both lists are walked in step.
  auto stored = objects_.begin();
  for (const ModelObject& object : scene.ObjectList) {
    if (!SameMembers(PlainObjectMembers(object), PlainObjectMembers(stored->Object)) ||
        !Same(object.Groups, stored->Object.Groups) || !SameMesh(object.Mesh, stored->Mesh))
      return false;
    ++stored;
  }
  return true;
}

bool SceneSnapshot::MeshesMatch(const Scene& scene) const {
  if (scene.ObjectList.size() != objects_.size()) return false;
  auto stored = objects_.begin();
  for (const ModelObject& object : scene.ObjectList) {
    if (!SameMesh(object.Mesh, stored->Mesh)) return false;
    ++stored;
  }
  return true;
}

void SceneSnapshot::RestoreInto(Scene& scene, int currentPosition) const {
  scene.ObjectList.clear();
  // The clear destroyed the object this pointed to; it stays null if currentPosition is out of
  // range.
  scene.CurrentObject = nullptr;
  int highest = -1;
  for (const StoredObject& stored : objects_) highest = std::max(highest, stored.Object.ObjectIndex);
  // An empty snapshot passes -1 here, as highest then keeps its starting value.
  scene.NumberPast(highest);
  for (const StoredObject& stored : objects_) {
    ModelObject& object = scene.ObjectList.emplace_back(CopyWithoutMesh(stored.Object));
    // The mesh is copied, not shared, so later edits to the live object leave the snapshot as it
    // was.
    if (stored.Mesh) object.Mesh = *stored.Mesh;
  }
  if (currentPosition >= 0 && static_cast<std::size_t>(currentPosition) < scene.ObjectList.size())
    scene.CurrentObject = &*std::next(scene.ObjectList.begin(), currentPosition);
  scene.CubeSize = cubeSize_;
  scene.CubeBounds = cubeBounds_;
}

// The document fields that Capture saves and Apply writes back; both lists must be kept in line
// when a field is added.
struct SceneHistory::DocumentPart {
  int SelectedJoint = 0;
  int SelectedGroup = 0;
  bool NewObjectPending = true;
  bool OutlineDone = false;
  std::vector<GroupEdge> StrokeSegments;
  TriangulationState Triangulation;  // its Settings are the document's own and are not restored
};

SceneHistory::SceneHistory(std::size_t stepLimit) : stepLimit_(stepLimit) {}

SceneHistory::~SceneHistory() = default;

// Takes the snapshot from the caller so that the state and present_ can share one instead of
// copying the scene twice.
SceneHistory::State SceneHistory::Capture(const Scene& scene, const DocumentState& document,
                                          std::shared_ptr<const SceneSnapshot> snapshot) const {
  auto part = std::make_shared<DocumentPart>();
  part->SelectedJoint = document.Selection.SelectedJoint;
  part->SelectedGroup = document.Selection.SelectedGroup;
  part->NewObjectPending = document.Sketch.NewObjectPending;
  part->OutlineDone = document.Sketch.OutlineDone;
  part->StrokeSegments = document.Sketch.StrokeSegments;
  part->Triangulation = document.Triangulation;
  return {std::move(snapshot), PositionOf(scene), std::move(part), &document};
}

// Also returns false when there is no snapshot yet, so a caller that goes on must take a new one.
// In that case savedPosition_ is left alone: 0 still means unmodified, and a saved point already
// lost stays lost.
bool SceneHistory::Validate(const Scene& scene) {
  if (present_ && present_->Matches(scene)) return true;
  // A scene the history knew was changed behind its back: no position holds
  // the saved scene any more. One it never saw is taken as it comes.
  if (present_) savedPosition_ = kNowhere;
  ForgetSteps();
  TellIfModifiedTurned();
  return false;
}

void SceneHistory::MarkSaved(const Scene& scene) {
  if (!Validate(scene))
    present_ = std::make_shared<const SceneSnapshot>(SceneSnapshot::Take(scene, present_.get()));
  // After a failed Validate position_ is 0, so the saved point becomes the start of the new
  // history.
  savedPosition_ = position_;
  TellIfModifiedTurned();
}

void SceneHistory::TellIfModifiedTurned() {
  if (Modified() == toldModified_) return;
  // Recorded before the call, so a listener that comes back into the history is not told of the
  // same turn again.
  toldModified_ = Modified();
  if (modifiedListener_) modifiedListener_();
}

void SceneHistory::BeginStep(const Scene& scene, const DocumentState& document) {
  // Nested brackets just raise the count; the outermost one holds the state before.
  if (depth_++ > 0) return;
  // Checking here keeps a change made before the bracket from being counted as part of this step.
  if (!Validate(scene))
    present_ = std::make_shared<const SceneSnapshot>(SceneSnapshot::Take(scene, present_.get()));
  pending_ = Capture(scene, document, present_);
}

bool SceneHistory::EndStep(const Scene& scene, const DocumentState& document) {
  // An EndStep without an open bracket is ignored, and an inner one leaves the recording to the
  // outermost.
  if (depth_ == 0 || --depth_ > 0) return false;
  State before = std::move(*pending_);
  pending_.reset();
  if (before.Scene->Matches(scene)) return false;
  auto after = std::make_shared<const SceneSnapshot>(SceneSnapshot::Take(scene, before.Scene.get()));
  // The saved scene in the branch dropped here cannot be reached again.
  if (savedPosition_ > position_) savedPosition_ = kNowhere;
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
  steps_.push_back({std::move(before), Capture(scene, document, after)});
  // Dropping the oldest step moves every position down by one: a saved point at 10 becomes 9. One
  // at 0 was the state before the dropped step and is lost; kNowhere must not be decremented into
  // an ordinary number.
  if (steps_.size() > stepLimit_) {
    steps_.pop_front();
    savedPosition_ = savedPosition_ == 0 || savedPosition_ == kNowhere ? kNowhere : savedPosition_ - 1;
  }
  position_ = steps_.size();
  present_ = std::move(after);
  ++generation_;
  TellIfModifiedTurned();
  return true;
}

// Cancelling an inner bracket does not cancel the outer one. Changes made in a cancelled outermost
// bracket stay in the scene but not in present_, so the next Validate finds a mismatch and forgets
// the steps.
void SceneHistory::CancelStep() {
  if (depth_ == 0 || --depth_ > 0) return;
  pending_.reset();
}

void SceneHistory::Apply(const State& state, Scene& scene, DocumentState& document) {
  state.Scene->RestoreInto(scene, state.CurrentPosition);
  // Must follow the restore: the next Validate compares the live scene with this snapshot, and an
  // older one would make it drop the history.
  present_ = state.Scene;
  ++generation_;
  if (state.Owner == &document && state.Document) {
    const DocumentPart& part = *state.Document;
    document.Selection.SelectedJoint = part.SelectedJoint;
    document.Selection.SelectedGroup = part.SelectedGroup;
    document.Sketch.NewObjectPending = part.NewObjectPending;
    document.Sketch.OutlineDone = part.OutlineDone;
    document.Sketch.StrokeSegments = part.StrokeSegments;
    // The assignment below replaces the whole triangulation state, so the document's own settings
    // are set aside and put back.
    const TriangulationSettings settings = document.Triangulation.Settings;
    document.Triangulation = part.Triangulation;
    document.Triangulation.Settings = settings;
  }
  // Outside the owner check, because the scene's meshes changed whichever document asked.
  document.Display.RebuildDisplayLists = true;
}

bool SceneHistory::Undo(Scene& scene, DocumentState& document) {
  // CanUndo is tested first because Validate can forget the steps; when it does, returning here
  // keeps position_ from dropping below 0.
  if (!CanUndo() || !Validate(scene)) return false;
  --position_;
  // From position 3 this restores the state before steps_[2] and leaves the history at 2; Redo
  // from there applies the same step's After and returns to 3.
  Apply(steps_[position_].Before, scene, document);
  TellIfModifiedTurned();
  return true;
}

bool SceneHistory::Redo(Scene& scene, DocumentState& document) {
  if (!CanRedo() || !Validate(scene)) return false;
  Apply(steps_[position_].After, scene, document);
  ++position_;
  TellIfModifiedTurned();
  return true;
}

void SceneHistory::Clear() {
  ForgetSteps();
  // Equal to the position ForgetSteps has just set, which is what makes the scene count as
  // unmodified.
  savedPosition_ = 0;
  TellIfModifiedTurned();
}

// Leaves savedPosition_ to the caller, since Validate and Clear treat it differently. Without
// present_, the next Validate returns false and a new snapshot is taken.
void SceneHistory::ForgetSteps() {
  steps_.clear();
  position_ = 0;
  present_.reset();
}

void SceneHistory::ForgetDocument(const DocumentState& document) {
  const auto forget = [&document](State& state) {
    if (state.Owner != &document) return;
    // Cleared so that a later document created at the same address is not taken for this one.
    state.Owner = nullptr;
    state.Document.reset();
  };
  for (Step& step : steps_) {
    forget(step.Before);
    forget(step.After);
  }
  // A bracket may still be open, and its state would otherwise enter the history with the old
  // owner.
  if (pending_) forget(*pending_);
}

}  // namespace brisel
