/*
 * Checks that undo and redo bring the model back exactly, and which actions count as a step at
 * all. The central path is the same in most tests: a scene is prepared, an action runs between
 * BeginStep and EndStep, and the scene's text from Describe is compared across Undo and Redo. The
 * scene and the document are changed directly by the editing functions, so the history learns of a
 * change only by comparing states. The last tests leave the history aside and ask SceneSnapshot
 * itself what it matches and restores.
 */
#include "document/scene_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "document/file_commands.h"
#include "editing/bend.h"
#include "editing/block_shape.h"
#include "editing/cut.h"
#include "editing/group_drag.h"
#include "editing/group_parameters.h"
#include "editing/merge.h"
#include "editing/mesh_fitting.h"
#include "editing/mirror_clone.h"
#include "editing/profile_editing.h"
#include "export/obj_writer.h"
#include "implicit/polygonization_driver.h"
#include "sketch/group_frame.h"
#include "sketch/stroke_capture.h"
#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

// The whole model written out at full precision, member by member, without
// the history's own comparison: what must come back exactly after an undo.
std::string Describe(const Scene& scene) {
  std::ostringstream out;
  // Seventeen significant digits tell any two different doubles apart. With the default of six, a
  // small error after an undo could print the same text and go unseen.
  out.precision(17);
  // Writes the normal as well as the position, since a point carries both and either could be lost
  // in a restore.
  const auto point = [&out](const Point3D& p) {
    out << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << p.Normal.x << ' ' << p.Normal.y << ' '
        << p.Normal.z;
  };
  const auto floats = [&out](const auto& values) {
    for (const float value : values) out << ' ' << value;
  };
  out << "cube " << scene.CubeSize << ' ' << scene.CubeBounds << '\n';
  for (const ModelObject& object : scene.ObjectList) {
    // The current object is marked by its place in the list and not by its address, so the text
    // stays comparable when a restore puts new objects in the list.
    out << "object " << object.ObjectIndex << (scene.CurrentObject == &object ? " current" : "") << " ids "
        << object.JointIdCounter << ' ' << object.GraphBaseId << " colour";
    floats(object.Color);
    out << " place";
    floats(object.LocalTranslation);
    floats(object.LocalSpinQuat);
    floats(object.LocalQuat);
    floats(object.LocalRotation.m);
    out << '\n' << "map";
    // Copied into an ordered map, so that the text depends on the entries alone and not on the
    // order in which PointIdMap happens to yield them.
    const std::map<int, int> ids(object.PointIdMap.begin(), object.PointIdMap.end());
    for (const auto& [id, index] : ids) out << ' ' << id << ':' << index;
    out << '\n'
        << "graph " << object.SkeletonGraph.Root << ' ' << object.SkeletonGraph.Auxiliary << ' '
        << object.SkeletonGraph.NodeCount;
    for (const int id : object.SkeletonGraph.EdgeList) out << ' ' << id;
    for (const GraphNode& node : object.SkeletonGraph.Nodes)
      out << " (" << node.Visited << ' ' << node.Degree << ' ' << node.Id << ' ' << node.Links[0] << ' '
          << node.Links[1] << ' ' << node.Links[2] << ')';
    out << '\n';
    for (const ConvPoint& joint : object.Joints) {
      out << "joint " << joint.Kind << ' ' << joint.Id << ' ' << joint.Radius;
      point(joint.Position);
      out << '\n';
    }
    for (const SkeletonSegment& s : object.Segments) {
      out << "segment " << s.EndKindA << ' ' << s.EndKindB << ' ' << s.EndIdA << ' ' << s.EndIdB << ' '
          << s.GroupIndex << ' ' << s.SegmentLength << ' ' << s.RadiusA << ' ' << s.RadiusB << ' ' << s.AlphaX
          << ' ' << s.AlphaY << ' ' << s.Beta << ' ' << s.Sign << ' ' << s.NormA << ' ' << s.NormB << ' '
          << s.NormMid << ' ' << s.S << ' ' << s.ModelType;
      for (const Point3D& p : {s.PointA, s.PointB, s.Orientation, s.Axis, s.CrossAxis}) point(p);
      floats(s.SegmentRotation.m);
      out << '\n';
    }
    for (const SkeletonGroup& group : object.Groups) {
      out << "group " << group.ProfileStride << ' ' << group.HasFrame << " segments";
      for (const int index : group.SegmentIndices) out << ' ' << index;
      out << " starts";
      for (const int start : group.ContourStarts) out << ' ' << start;
      out << " profile";
      for (const double value : group.Profile) out << ' ' << value;
      for (const Point2D& p : group.ProfilePoints) out << ' ' << p.x << ',' << p.y;
      out << " frame";
      for (const Point3D& corner : group.FrameCorners) point(corner);
      out << " edges";
      for (const GroupEdge& edge : group.OutlineEdges) {
        point(edge.From);
        point(edge.To);
      }
      out << '\n';
    }
    // The mesh is part of the text, so an undo that brought back the skeleton but left the newer
    // surface would be noticed.
    out << "mesh";
    for (const Point3D& v : object.Mesh.Vertices) point(v);
    for (const Point3D& n : object.Mesh.Normals) point(n);
    for (const int index : object.Mesh.Indices) out << ' ' << index;
    out << '\n';
  }
  return out.str();
}

std::string Example(const char* name) { return std::string(BRISEL_EXAMPLES) + "/" + name; }

// The operations of the table below reach the fixture's state from outside it.
class SceneHistoryTest : public ::testing::Test {
 public:
  // The assertion is fatal only inside Load: it records the failure, but the calling test carries
  // on with an empty scene.
  void Load(const char* name) {
    OpenDocument(Example(name), scene, document, framework);
    ASSERT_FALSE(scene.ObjectList.empty()) << name;
  }

  // Sketches an ellipse as the mouse would in a 600 x 600 view.
  void SketchEllipse(double cx, double cy, double rx, double ry, bool newObject = true) {
    // Decides where the stroke ends up: the first command makes it a new object, the second adds a
    // group to the current one.
    if (newObject) {
      NewObjectCommand(document);
    } else {
      SketchCommand(document);
    }
    StrokeTracker tracker;
    tracker.Metrics = {600, 600, 60.0, 60.0};
    constexpr int kSamples = 40;
    int x = 0, y = 0;
    // The samples stop short of the starting point. For centre (300, 300) and radii 150 and 70
    // they begin at (450, 300) and end at angle 351 degrees, at (448, 289).
    for (int k = 0; k < kSamples; ++k) {
      const double angle = 2.0 * M_PI * k / kSamples;
      x = static_cast<int>(std::lround(cx + rx * std::cos(angle)));
      y = static_cast<int>(std::lround(cy + ry * std::sin(angle)));
      AddStrokeSample(tracker, document, x, y);
    }
    // The release comes at the last sample's position, which is why x and y are declared outside
    // the loop.
    FinishStroke(tracker, scene, document, notices, framework, x, y);
  }

  // One action as the program brackets it.
  bool Step(const std::function<void()>& action) {
    history.BeginStep(scene, document);
    action();
    return history.EndStep(scene, document);
  }

  std::vector<Point3D> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<Point3D> points;
    for (const auto& [x, y] : xy) points.push_back({x, y, 0.0});
    return points;
  }

  // A finished bend or cut stroke: the points as sampled, then the release.
  void BendStroke(const std::vector<Point3D>& points) {
    // FirstBendStroke tells which of the two strokes is due, so calling this twice fills first the
    // source and then the target.
    std::vector<Point3D>& list =
        document.Edit.FirstBendStroke ? document.Edit.BendSourceStroke : document.Edit.BendTargetStroke;
    // Every point but the last is put in the list, and the last goes in as the release. The points
    // must therefore not be empty.
    list.assign(points.begin(), points.end() - 1);
    // The surface is rebuilt only when the call reports a finished bend, which takes both strokes.
    // It happens within the caller's bracket, so bend and mesh make one step.
    if (CompleteBendStroke(scene, document.Edit, document.Camera, points.back()) == BendStrokeResult::Bent)
      PolygonizeCommand(scene, document, notices, framework);
  }

  testing::TempFolder folder;
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  Notices notices;
  SceneHistory history;
};

// Setup prepares the scene outside the history; only Operation is bracketed and undone. Both get
// the fixture, whose members are public for this reason.
struct OperationCase {
  const char* Name;
  std::function<void(SceneHistoryTest&)> Setup;
  std::function<void(SceneHistoryTest&)> Operation;
};

// Lets GoogleTest print the row's name in its messages instead of the raw bytes of the struct.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.Name; }

// Uses the bare parameter interface because the fixture already derives from Test; TestWithParam
// would bring in a second Test base.
class OperationUndoTest : public SceneHistoryTest, public ::testing::WithParamInterface<OperationCase> {};

// Every kind of edit: one step, undone to the model exactly as it was (mesh
// and current object included), redone to the model exactly as it became.
TEST_P(OperationUndoTest, UndoAndRedoRestoreTheModelExactly) {
  GetParam().Setup(*this);
  // Each operation starts from the default selection, whatever Setup left. A row that needs
  // another selection has to set it inside its Operation.
  document.Selection = {};
  // Clearing keeps Setup's own changes out of the count, so the single step expected below is the
  // operation's.
  history.Clear();
  const std::string before = Describe(scene);
  ASSERT_TRUE(Step([this] { GetParam().Operation(*this); }));
  const std::string after = Describe(scene);
  // Guards the rest of the test: if the operation had changed nothing, every comparison after an
  // undo or redo would hold without proving anything.
  ASSERT_NE(before, after);
  EXPECT_EQ(history.UndoCount(), 1u);

  // Lowered by hand so that the flag found raised afterwards can only come from the undo.
  document.Display.RebuildDisplayLists = false;
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_EQ(Describe(scene), before);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);  // the meshes shown follow
  EXPECT_FALSE(history.CanUndo());
  ASSERT_TRUE(history.Redo(scene, document));
  EXPECT_EQ(Describe(scene), after);
  EXPECT_FALSE(history.CanRedo());
  // The second undo shows that going forward has not used up or altered the state to go back to.
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_EQ(Describe(scene), before);
}

void LoadStickFigure(SceneHistoryTest& t) { t.Load("stick_figure.skt"); }
void LoadTwoObjects(SceneHistoryTest& t) { t.Load("two_objects.skt"); }
void SketchOne(SceneHistoryTest& t) { t.SketchEllipse(300, 300, 150, 70); }

// Each row must alter something that Describe writes, or the test stops before its first undo.
// Where an edit is followed by PolygonizeCommand, both stand in the same operation, so that one
// undo takes back the shape together with its surface.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationUndoTest,
    ::testing::Values(
        OperationCase{"SketchNewObject", LoadTwoObjects,
                      [](SceneHistoryTest& f) { f.SketchEllipse(300, 420, 90, 50); }},
        OperationCase{"SketchComponent", SketchOne,
                      [](SceneHistoryTest& f) { f.SketchEllipse(300, 220, 50, 110, false); }},
        OperationCase{
            "Bend", SketchOne,
            [](SceneHistoryTest& f) {
              // The source stroke runs straight along y = 0 from x = -2.5 to 2.5, and the target
              // below lifts both ends to y = 1 while keeping the middle in place.
              f.BendStroke(f.Points({{-2.5, 0}, {-1.5, 0}, {-0.5, 0}, {0.5, 0}, {1.5, 0}, {2.5, 0}}));
              f.BendStroke(f.Points({{-2.5, 1}, {-1.5, 0.4}, {-0.5, 0}, {0.5, 0}, {1.5, 0.4}, {2.5, 1}}));
            }},
        OperationCase{"Cut", SketchOne,
                      [](SceneHistoryTest& f) {
                        // These points and the release at (1.4, -2) cross the sketched shape from
                        // above to below, right of its middle.
                        f.document.Edit.CutStroke = f.Points({{0.5, 2}, {0.8, 0.5}, {1.1, -0.5}});
                        CompleteCutStroke(f.scene, f.document.Edit, f.document.Camera, {1.4, -2, 0});
                        PolygonizeCommand(f.scene, f.document, f.notices, f.framework);
                      }},
        OperationCase{
            "Merge", LoadTwoObjects,
            [](SceneHistoryTest& f) { MergeIntoFirstObject(f.scene, f.document, f.notices, f.framework); }},
        OperationCase{"Mirror", LoadStickFigure,
                      [](SceneHistoryTest& f) { MirrorGroup(f.scene, f.document.Selection); }},
        OperationCase{"Clone", LoadStickFigure,
                      [](SceneHistoryTest& f) { CloneGroup(f.scene, f.document.Selection); }},
        OperationCase{"ViewPlaneDrag", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        DragInViewPlane(f.scene, f.document.Selection, f.document.Camera, {0.5, -0.25});
                      }},
        OperationCase{"JointDragInDepth", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        // Set here and not in the row's setup, because the test resets the
                        // selection between the two.
                        f.document.Selection.GroupSelection = false;
                        DragInDepth(f.scene, f.document.Selection, f.document.Camera, f.document.Display,
                                    0.7);
                      }},
        OperationCase{
            "Spin", LoadStickFigure,
            [](SceneHistoryTest& f) { RotateSelectedGroup(f.scene, f.document.Selection, 0.4, 2); }},
        OperationCase{"ScalingKey", LoadStickFigure,
                      [](SceneHistoryTest& f) { ApplyGroupKey(f.scene, f.document.Selection, '1'); }},
        OperationCase{"BlockShapeRepolygonized", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        MakeBlockShape(f.scene, f.document.Selection);
                        PolygonizeCommand(f.scene, f.document, f.notices, f.framework);
                      }},
        OperationCase{"GroupParameters", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        // Starts from the group's present values, so only the three members set
                        // below differ when they are applied.
                        GroupParameterValues values =
                            *GroupParameterDialogValues(f.scene, f.document.Selection);
                        values.AlphaX = 2.0;
                        values.Model = 1;
                        values.MatColor = 0x204080;
                        ApplyGroupParameters(f.scene, f.document.Selection, values);
                      }},
        OperationCase{"Profile", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        ProfileCurveValues curve = CircleProfile(6, true);
                        curve.Values[3] = 0.5;
                        curve.Polyline = {{0.1, 0.2}, {0.3, 0.4}};
                        ApplyGroupProfile(f.scene, f.document.Selection, curve);
                      }},
        OperationCase{"XYProfile", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        ApplyXYProfile(f.scene, f.document.Selection, {2.5, 0.5});
                      }},
        OperationCase{"OutlineFit", SketchOne,
                      [](SceneHistoryTest& f) { FitOutline(f.scene, f.document.Selection); }},
        OperationCase{"MeshFit", LoadStickFigure,
                      [](SceneHistoryTest& f) {
                        const std::string targets = f.folder.File("targets.obj");
                        testing::WriteFile(targets, "v 0 3 0\nv 0.5 2 0\nv -0.5 2.5 0.2\nv 0 1.5 0\n");
                        FitMeshFile(targets, f.scene, f.document.Selection);
                      }},
        OperationCase{"Load", LoadTwoObjects,
                      [](SceneHistoryTest& f) {
                        // Opening a file inside a bracket is a step like any other, so the two
                        // objects it replaces can be brought back.
                        OpenDocument(Example("capsule.skt"), f.scene, f.document, f.framework);
                      }}),
    [](const ::testing::TestParamInfo<OperationCase>& testInfo) { return std::string(testInfo.param.Name); });

// A step is recorded only for a change of the model. The selection, the camera, the display
// switches and the sketch strokes do not count, and neither does moving CurrentObject alone,
// although an undo restores which object was current. Polygonizing to an equal mesh leaves nothing
// to record either.
TEST_F(SceneHistoryTest, SelectionCameraDisplayAndAnUnchangedSurfaceMakeNoStep) {
  Load("stick_figure.skt");
  const std::vector<std::function<void()>> actions{
      [this] { document.Selection.SelectedGroup = 1; },
      [this] { document.Selection.GroupSelection = false; },
      [this] { scene.CurrentObject = nullptr; },
      [this] { document.Camera.ViewScale = 2.0; },
      [this] { document.Display.ShowSkeleton = !document.Display.ShowSkeleton; },
      [this] { PolygonizeCommand(scene, document, notices, framework); },  // the same mesh again
      [this] { document.Sketch.StrokeSegments.push_back({}); },
  };
  for (const auto& action : actions) EXPECT_FALSE(Step(action));
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(SceneHistoryTest, TheUndoneStepBringsBackTheSelectionAndTheSketchRoad) {
  // This first sketch is not bracketed. It forms the state the undo has to come back to.
  SketchEllipse(300, 300, 150, 70);
  // Strokes and triangles are copied, since the second sketch replaces those in the document.
  const std::vector<GroupEdge> strokes = document.Sketch.StrokeSegments;
  const std::vector<TriangleRecord> triangles = document.Triangulation.OutlineTriangles;
  ASSERT_FALSE(triangles.empty());
  ASSERT_TRUE(Step([this] { SketchEllipse(300, 200, 40, 100, false); }));
  ASSERT_EQ(scene.CurrentObject->Groups.size(), 2u);
  // The new component is the second of two groups, index 1, and sketching it has selected it.
  EXPECT_EQ(document.Selection.SelectedGroup, 1);
  const std::size_t secondStrokes = document.Sketch.StrokeSegments.size();
  const std::size_t secondTriangles = document.Triangulation.OutlineTriangles.size();
  // The counts have to differ, or the size checks after undo and redo could not tell the two
  // sketches apart.
  ASSERT_NE(secondStrokes, strokes.size());

  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_EQ(document.Selection.SelectedGroup, 0);
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), strokes.size());
  EXPECT_EQ(document.Triangulation.OutlineTriangles.size(), triangles.size());
  // The first triangle's circle radius is compared too, so that the contents and not just the
  // number are seen to return.
  EXPECT_EQ(document.Triangulation.OutlineTriangles.front().CircleRadius, triangles.front().CircleRadius);
  ASSERT_TRUE(history.Redo(scene, document));
  EXPECT_EQ(document.Selection.SelectedGroup, 1);
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), secondStrokes);
  EXPECT_EQ(document.Triangulation.OutlineTriangles.size(), secondTriangles);
  EXPECT_TRUE(document.Sketch.OutlineDone);
}

TEST_F(SceneHistoryTest, UndoingTheFirstSketchLeavesTheNextOneANewObject) {
  ASSERT_TRUE(Step([this] { SketchEllipse(300, 300, 120, 60); }));
  EXPECT_FALSE(document.Sketch.NewObjectPending);
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_EQ(scene.CurrentObject, nullptr);
  // Sketching cleared this flag, and the undo must raise it again. With no object left, the next
  // stroke would otherwise have nothing to be added to.
  EXPECT_TRUE(document.Sketch.NewObjectPending);
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
}

// A step belongs to the document it was made in. Undone from there it restores scene, selection
// and sketch; undone from another document it restores the scene and leaves that document's sketch
// as it is.
TEST_F(SceneHistoryTest, AnotherDocumentsUndoRestoresTheSceneAlone) {
  DocumentState other;
  Load("stick_figure.skt");
  const std::string before = Describe(scene);
  ASSERT_TRUE(Step([this] { SketchEllipse(300, 300, 60, 60); }));
  const std::vector<GroupEdge> strokes = document.Sketch.StrokeSegments;
  // Set by hand to something other than a fresh document's true, so the check below shows that the
  // undo leaves the flag as its owner set it.
  other.Sketch.NewObjectPending = false;
  ASSERT_TRUE(history.Undo(scene, other));
  EXPECT_EQ(Describe(scene), before);
  EXPECT_FALSE(other.Sketch.NewObjectPending);
  EXPECT_TRUE(other.Sketch.StrokeSegments.empty());
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), strokes.size());  // the sketching document is not touched
  EXPECT_TRUE(other.Display.RebuildDisplayLists);

  // Once its document has gone, a step restores the scene alone even there.
  history.ForgetDocument(document);
  ASSERT_TRUE(history.Redo(scene, other));
  // This is the document that made the step, but the history has been told to forget it. The scene
  // goes back, while the strokes stay those of the undone sketch.
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), strokes.size());
  EXPECT_FALSE(document.Sketch.NewObjectPending);
}

TEST_F(SceneHistoryTest, TheStepLimitDropsTheOldestSteps) {
  SceneHistory limited(3);
  EXPECT_EQ(limited.StepLimit(), 3u);
  EXPECT_EQ(history.StepLimit(), kDefaultUndoSteps);
  Load("stick_figure.skt");
  const std::size_t groups = scene.CurrentObject->Groups.size();
  // Five clones add five groups, but only the last three steps are kept. Undoing all of them ends
  // at groups + 5 - 3 = groups + 2, the state after the second clone.
  for (int k = 0; k < 5; ++k) {
    limited.BeginStep(scene, document);
    CloneGroup(scene, document.Selection);
    ASSERT_TRUE(limited.EndStep(scene, document));
  }
  EXPECT_EQ(limited.UndoCount(), 3u);
  // The body is empty on purpose: the loop undoes until Undo reports that nothing is left.
  while (limited.Undo(scene, document)) {
  }
  EXPECT_EQ(scene.CurrentObject->Groups.size(), groups + 2);
  EXPECT_EQ(limited.RedoCount(), 3u);
}

TEST_F(SceneHistoryTest, ANewStepDropsWhatWasUndone) {
  Load("stick_figure.skt");
  ASSERT_TRUE(Step([this] { CloneGroup(scene, document.Selection); }));
  ASSERT_TRUE(Step([this] { MirrorGroup(scene, document.Selection); }));
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_TRUE(history.CanRedo());
  // Recorded while the mirroring stands undone. The mirroring is discarded for good, so the
  // history holds the clone and the block shape, two steps in all.
  ASSERT_TRUE(Step([this] { MakeBlockShape(scene, document.Selection); }));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo(scene, document));
  EXPECT_EQ(history.UndoCount(), 2u);
}

// Brackets nest, and only the outermost one records. The inner EndStep returns false although its
// action changed the model, and until the outer one closes there is nothing to undo.
TEST_F(SceneHistoryTest, NestedBracketsMakeOneStepAndUndoWaitsForTheOuterOne) {
  Load("stick_figure.skt");
  const std::string before = Describe(scene);
  history.BeginStep(scene, document);
  DragInViewPlane(scene, document.Selection, document.Camera, {0.3, 0.0});
  EXPECT_FALSE(Step([this] { ApplyGroupKey(scene, document.Selection, '2'); }));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo(scene, document));
  // A further change after the inner bracket has closed: it must fall into the same step, so the
  // single undo below has to take back all three edits.
  DragInViewPlane(scene, document.Selection, document.Camera, {0.3, 0.0});
  EXPECT_TRUE(history.EndStep(scene, document));
  EXPECT_EQ(history.UndoCount(), 1u);
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_EQ(Describe(scene), before);
  EXPECT_FALSE(history.EndStep(scene, document));  // unbalanced: ignored
}

TEST_F(SceneHistoryTest, AChangeOutsideAnyStepStartsTheHistoryAfresh) {
  Load("stick_figure.skt");
  ASSERT_TRUE(Step([this] { CloneGroup(scene, document.Selection); }));
  ASSERT_TRUE(Step([this] { CloneGroup(scene, document.Selection); }));
  // The edit goes past the history, so the scene no longer equals the state after the last step.
  // Undoing from here would silently overwrite it; Undo therefore refuses, leaves the scene alone
  // and drops its steps.
  scene.CurrentObject->Segments.front().RadiusA += 0.25;  // not bracketed
  const std::string changed = Describe(scene);
  EXPECT_FALSE(history.Undo(scene, document));
  EXPECT_EQ(Describe(scene), changed);
  EXPECT_FALSE(history.CanUndo());

  ASSERT_TRUE(Step([this] { CloneGroup(scene, document.Selection); }));
  scene.Clear();  // a document closed
  // Beginning this step finds the scene emptied since the last one, so the clone's step is dropped
  // first. That is why one step is counted and not two, and why undoing leads to the empty scene.
  ASSERT_TRUE(Step([this] { SketchEllipse(300, 300, 60, 60); }));
  EXPECT_EQ(history.UndoCount(), 1u);
  ASSERT_TRUE(history.Undo(scene, document));
  EXPECT_TRUE(scene.ObjectList.empty());
}

// Generation lets a caller see cheaply that the history has moved. In this run it changes four
// times: when the clone is recorded, at the undo, at the redo and when the outer bracket closes.
// Undoing with nothing left, opening a bracket, validating and clearing leave it as it was.
TEST_F(SceneHistoryTest, TheGenerationMovesWithStepsUndoAndRedoAlone) {
  Load("stick_figure.skt");
  std::uint64_t seen = history.Generation();
  // Whether each action moves the generation on, in order.
  const std::vector<std::pair<std::function<void()>, bool>> actions{
      {[this] { Step([this] { document.Camera.ViewScale = 2.0; }); }, false},
      {[this] { Step([this] { CloneGroup(scene, document.Selection); }); }, true},
      {[this] { history.Undo(scene, document); }, true},
      {[this] { history.Undo(scene, document); }, false},  // nothing left to undo
      {[this] { history.Redo(scene, document); }, true},
      {[this] { history.BeginStep(scene, document); }, false},
      {[this] { MirrorGroup(scene, document.Selection); }, false},  // inside the open bracket
      {[this] { history.EndStep(scene, document); }, true},
      {[this] { scene.CurrentObject->Segments.front().RadiusA += 0.25; }, false},  // not bracketed
      {[this] { history.Validate(scene); }, false},
      {[this] { history.Clear(); }, false},
  };
  // Each action builds on the scene and history left by the one before, so their order matters.
  for (std::size_t k = 0; k < actions.size(); ++k) {
    actions[k].first();
    EXPECT_EQ(history.Generation() != seen, actions[k].second) << "action " << k;
    // Updated every time, so that each action is judged on its own and not against the start of
    // the test.
    seen = history.Generation();
  }
}

TEST_F(SceneHistoryTest, ACancelledBracketMakesNoStepAndItsChangeEndsTheHistory) {
  Load("stick_figure.skt");
  ASSERT_TRUE(Step([this] { CloneGroup(scene, document.Selection); }));
  history.BeginStep(scene, document);
  scene.Clear();
  // Cancelling closes the bracket without recording but does not put the scene back. The scene
  // stays cleared, so it no longer matches the history, and Validate answers false and drops the
  // earlier step.
  history.CancelStep();
  EXPECT_FALSE(history.StepOpen());
  EXPECT_FALSE(history.Validate(scene));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo(scene, document));
  // A history that follows the scene keeps its steps.
  ASSERT_TRUE(Step([this] { SketchEllipse(300, 300, 60, 60); }));
  EXPECT_TRUE(history.Validate(scene));
  EXPECT_TRUE(history.CanUndo());
}

TEST_F(SceneHistoryTest, RestoredObjectsKeepTheirNumbersAndNewOnesTakeFreshOnes) {
  Load("two_objects.skt");
  // Loading replaces the two objects by one, so the undo has to bring both back with their
  // numbers.
  ASSERT_TRUE(Step([this] { OpenDocument(Example("capsule.skt"), scene, document, framework); }));
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  ASSERT_TRUE(history.Undo(scene, document));
  std::vector<int> numbers;
  for (const ModelObject& object : scene.ObjectList) numbers.push_back(object.ObjectIndex);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
  // The loaded file had its last object current, and the undo must point at the restored object in
  // that place.
  EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.back());
  // The next object must not reuse 0 or 1, which the restored objects hold again.
  EXPECT_GT(scene.AppendObject().ObjectIndex, 1);
}

ModelObject& FirstObject(Scene& scene) { return scene.ObjectList.front(); }
// Looked up anew at each call, because a restore may put other objects in the list and leave an
// older reference dangling.
SkeletonGroup& FirstGroup(Scene& scene) { return FirstObject(scene).Groups.front(); }

// A snapshot tells apart every member of every record, and restores it.
TEST_F(SceneHistoryTest, SnapshotsSeeAndRestoreEveryMember) {
  Load("two_objects.skt");
  // Profile, points and graph nodes are filled in before the snapshot is taken, so that the
  // changes below have an entry to alter, such as Profile[1] or Nodes[1].
  FirstGroup(scene).Profile = {1.0, 0.5, 1.0, 0.5};
  FirstGroup(scene).ProfilePoints = {{0.25, 0.5}};
  FirstObject(scene).SkeletonGraph.Nodes.resize(2);
  using Change = void (*)(Scene&);
  // Each entry changes one thing, in the scene, an object or one of its records. The change to
  // -0.0 matters because it equals 0.0 under ==, so the snapshot has to tell the two apart some
  // other way. The splice moves the first object to the end, altering nothing but the order. A new
  // member of these records needs its own entry here and a place in Describe.
  const Change changes[] = {
      [](Scene& s) { s.CubeSize = 0.25f; },
      [](Scene& s) { s.CubeBounds = 40; },
      [](Scene& s) { s.ObjectList.splice(s.ObjectList.end(), s.ObjectList, s.ObjectList.begin()); },
      [](Scene& s) { FirstObject(s).PointIdMap[99] = 0; },
      [](Scene& s) { FirstObject(s).Segments.front().NormMid = 0.5; },
      [](Scene& s) { FirstObject(s).Segments.front().SegmentRotation[5] = 0.5f; },
      [](Scene& s) { FirstObject(s).Segments.back().Orientation.Normal.z = 1.0; },
      [](Scene& s) { FirstObject(s).SkeletonGraph.Nodes[1].Visited = true; },
      [](Scene& s) { FirstObject(s).SkeletonGraph.Nodes[0].Links[2] = 1; },
      [](Scene& s) { FirstObject(s).SkeletonGraph.EdgeList.push_back(3); },
      [](Scene& s) { FirstObject(s).SkeletonGraph.Auxiliary = 4; },
      [](Scene& s) { FirstObject(s).Mesh.Normals.front().y += 0.5; },
      [](Scene& s) { FirstObject(s).Mesh.Indices.pop_back(); },
      [](Scene& s) { FirstObject(s).Joints.front().Kind = 2; },
      [](Scene& s) { FirstObject(s).Joints.front().Position.z = -0.0; },
      [](Scene& s) { FirstObject(s).Color[3] = 0.5f; },
      [](Scene& s) { FirstObject(s).LocalTranslation[2] = 1.0f; },
      [](Scene& s) { FirstObject(s).ObjectIndex = 7; },
      [](Scene& s) { FirstObject(s).JointIdCounter += 1; },
      [](Scene& s) { FirstObject(s).GraphBaseId = 3; },
      [](Scene& s) { FirstObject(s).LocalSpinQuat[0] = 0.5f; },
      [](Scene& s) { FirstObject(s).LocalQuat[1] = 0.5f; },
      [](Scene& s) { FirstObject(s).LocalRotation[12] = 1.0f; },
      [](Scene& s) { FirstGroup(s).SegmentIndices.push_back(0); },
      [](Scene& s) { FirstGroup(s).OutlineEdges.front().To.x = 9.0; },
      [](Scene& s) { FirstGroup(s).ContourStarts.push_back(2); },
      [](Scene& s) { FirstGroup(s).Profile[1] = 0.75; },
      [](Scene& s) { FirstGroup(s).ProfileStride = 3; },
      [](Scene& s) { FirstGroup(s).ProfilePoints.front().y = 0.0; },
      [](Scene& s) { FirstGroup(s).HasFrame = !FirstGroup(s).HasFrame; },
      [](Scene& s) { FirstGroup(s).FrameCorners[3].Normal.x = 0.5; },
  };
  const std::string original = Describe(scene);
  const SceneSnapshot snapshot = SceneSnapshot::Take(scene);
  EXPECT_EQ(snapshot.ObjectCount(), 2u);
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(k);
    // Holds at the start of every turn only if the turn before restored everything, so a member
    // left out of RestoreInto shows here as well.
    ASSERT_TRUE(snapshot.Matches(scene));
    changes[k](scene);
    // Confirms that the change is visible in the text, without which the last comparison of the
    // turn would prove nothing.
    EXPECT_NE(Describe(scene), original);
    EXPECT_FALSE(snapshot.Matches(scene));
    // The number says which object becomes current. Index 0 is tried first; index 1 then brings
    // back the one that was current at the start, which the text needs in order to be equal again.
    snapshot.RestoreInto(scene, 0);
    EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.front());
    snapshot.RestoreInto(scene, 1);
    EXPECT_EQ(Describe(scene), original);
  }
}

TEST_F(SceneHistoryTest, MeshesMatchLooksAtTheMeshesAlone) {
  Load("two_objects.skt");
  const SceneSnapshot snapshot = SceneSnapshot::Take(scene);
  ASSERT_TRUE(snapshot.MeshesMatch(scene));
  // The weight and the colour lie outside the mesh: the full comparison must see them, and the
  // mesh comparison must not.
  FirstObject(scene).Segments.front().NormMid = 0.5;
  FirstObject(scene).Color[0] = 0.5f;
  EXPECT_FALSE(snapshot.Matches(scene));
  EXPECT_TRUE(snapshot.MeshesMatch(scene));
  using Change = void (*)(Scene&);
  // Meshes are compared object by object in list order. Swapping the two objects or removing one
  // therefore counts as a difference, just as altered vertices, indices or an emptied mesh do.
  const Change changes[] = {
      [](Scene& s) { FirstObject(s).Mesh.Vertices.back().z = -0.0; },
      [](Scene& s) { FirstObject(s).Mesh.Indices.pop_back(); },
      [](Scene& s) { s.ObjectList.back().Mesh.Clear(); },
      [](Scene& s) { s.ObjectList.splice(s.ObjectList.end(), s.ObjectList, s.ObjectList.begin()); },
      [](Scene& s) { s.ObjectList.pop_back(); },
  };
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(k);
    // Restoring at the start of each turn also takes back the weight and colour changed above, so
    // every change is judged from the original scene.
    snapshot.RestoreInto(scene, 0);
    ASSERT_TRUE(snapshot.MeshesMatch(scene));
    changes[k](scene);
    EXPECT_FALSE(snapshot.MeshesMatch(scene));
  }
}

}  // namespace
}  // namespace brisel
