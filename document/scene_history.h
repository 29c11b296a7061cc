#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// A deep copy of the scene's model: every object with all its members (the
// groups member by member, the meshes) and CubeSize and CubeBounds. A mesh
// equal to the one an earlier snapshot holds for the object of the same
// number is shared with it, so snapshots of edits that leave the surface
// alone cost no second copy of it.
class SceneSnapshot {
 public:
  // `previous` lends its meshes where they are equal to the scene's.
  static SceneSnapshot Take(const Scene& scene, const SceneSnapshot* previous = nullptr);

  // Bit for bit the same objects, in the same order, and the same cube
  // settings. Which object is current is not compared.
  bool Matches(const Scene& scene) const;
  // As many objects, each with bit for bit the same mesh, in the same order.
  bool MeshesMatch(const Scene& scene) const;

  // Replaces the scene's objects and cube settings by copies of the
  // snapshot's and makes the object at `currentPosition` (a position in
  // ObjectList) current, none when it lies outside the list. Objects keep
  // their numbers, and the scene numbers its next new object past them.
  void RestoreInto(Scene& scene, int currentPosition) const;

  std::size_t ObjectCount() const { return objects_.size(); }

 private:
  struct StoredObject {
    ModelObject Object;                        // its Mesh stays empty: the mesh is held below
    std::shared_ptr<const TriangleMesh> Mesh;  // null for an empty mesh
  };

  std::vector<StoredObject> objects_;
  float cubeSize_ = 0.5f;
  int cubeBounds_ = 30;
};

inline constexpr std::size_t kDefaultUndoSteps = 50;

// The undo history of the scene. One user action (a command, a mouse drag
// from press to release, a key) is bracketed by BeginStep and EndStep; it
// becomes a step only when it changed the scene's model (its objects or cube
// settings). Selection, camera and display changes alone make no step, but
// a step brings back the selection it was made with.
//
// A step restores, besides the scene and the current object, the part of the
// document that says where the next outline goes and what the last one was:
// the stroke segments, the last triangulation, the NewObjectPending and
// OutlineDone flags and the selected group and joint. That part comes back
// only in the document the step was made in; an undo from another document
// restores the scene alone. Undo and Redo ask for the display lists to be
// rebuilt, so the meshes shown follow.
//
// Only steps that lead to the scene as it is are kept: when the scene was
// changed outside any bracket (a document closed and cleared it, say), the
// next step or undo finds it so and the history starts afresh. A new step
// drops what was undone, and the oldest steps go beyond the step limit.
//
// The history also knows whether the scene is still as it was last saved
// or opened: it keeps the position it stood at then (the saved point).
// Undo and Redo back to that position make the scene unmodified again; a
// step that drops the saved point's redo branch, a step limit that drops
// it from the front and a change made outside any step leave it nowhere,
// and the scene stays modified until the next save. A new or cleared
// history takes the scene it first sees as unmodified.
class SceneHistory {
 public:
  explicit SceneHistory(std::size_t stepLimit = kDefaultUndoSteps);
  ~SceneHistory();
  SceneHistory(const SceneHistory&) = delete;
  SceneHistory& operator=(const SceneHistory&) = delete;

  // Brackets nest: an action inside another (a key during a drag, a command
  // run by a command) is part of the outer one.
  void BeginStep(const Scene& scene, const DocumentState& document);
  // True when the outermost bracket closed on a changed scene and made a step.
  bool EndStep(const Scene& scene, const DocumentState& document);
  // Closes the bracket without a step, whatever changed.
  void CancelStep();
  bool StepOpen() const { return depth_ > 0; }

  bool CanUndo() const { return depth_ == 0 && position_ > 0; }
  bool CanRedo() const { return depth_ == 0 && position_ < steps_.size(); }
  // False (and nothing changes) while a bracket is open, with nothing to undo
  // or redo, or when the scene no longer is what the history left it as.
  bool Undo(Scene& scene, DocumentState& document);
  bool Redo(Scene& scene, DocumentState& document);

  std::size_t UndoCount() const { return position_; }
  std::size_t RedoCount() const { return steps_.size() - position_; }
  std::size_t StepLimit() const { return stepLimit_; }
  // Grows with every step made and every undo and redo, and with nothing
  // else: while it stays, the history has neither seen nor made a change of
  // the model (one made outside any bracket, such as a file read in its
  // place, leaves it as it is).
  std::uint64_t Generation() const { return generation_; }

  // The scene as it is now was saved or opened: this position becomes the
  // saved point (a scene changed outside any step starts the history afresh).
  void MarkSaved(const Scene& scene);
  // The scene changed since it was last saved or opened, as far as the
  // history has seen (Validate brings a change outside any step to its notice).
  bool Modified() const { return savedPosition_ != position_; }
  // Told whenever Modified() turns, after the change.
  void SetModifiedListener(std::function<void()> listener) { modifiedListener_ = std::move(listener); }

  // True when the scene is still as the history left it; otherwise every
  // step is forgotten, as it leads elsewhere.
  bool Validate(const Scene& scene);
  // Forgets every step (an open bracket stays open); the scene the history
  // sees next counts as unmodified.
  void Clear();
  // The document is going away: its steps restore the scene alone from now on.
  void ForgetDocument(const DocumentState& document);

 private:
  struct DocumentPart;
  struct State {
    std::shared_ptr<const SceneSnapshot> Scene;
    int CurrentPosition = -1;
    std::shared_ptr<const DocumentPart> Document;
    const DocumentState* Owner = nullptr;  // identifies the document only; never read through
  };
  struct Step {
    State Before;
    State After;
  };

  State Capture(const Scene& scene, const DocumentState& document,
                std::shared_ptr<const SceneSnapshot> snapshot) const;
  void Apply(const State& state, Scene& scene, DocumentState& document);
  void ForgetSteps();
  void TellIfModifiedTurned();

  std::size_t stepLimit_;
  std::deque<Step> steps_;
  std::size_t position_ = 0;  // steps before it are undone by Undo, from it on redone by Redo
  // The position of the scene as last saved or opened; kNowhere when no
  // position leads back to it.
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  std::size_t savedPosition_ = 0;
  bool toldModified_ = false;
  std::function<void()> modifiedListener_;
  std::shared_ptr<const SceneSnapshot> present_;  // the scene as the history last left it
  std::optional<State> pending_;                  // the open bracket's state before
  int depth_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace brisel
