/*
 * Drives saving, opening, importing and exporting of models through real files in a temporary
 * folder, with dialog answers scripted and messages recorded. A command takes its path from the
 * framework and passes on to the file work, while OpenDocument, SaveDocument and LoadModelFile are
 * given the path directly. Loads are checked from both sides: a success replaces the scene, and a
 * refused or cancelled one leaves the objects, strokes and display flags as they were.
 * Parameterized cases cover how the content decides between text and archive, and at which poll a
 * load is cancelled.
 */
#include "document/file_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_archive.h"
#include "core/file_filter.h"
#include "core/skeleton_text.h"
#include "document/scene_history.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"
#include "support/archive_sized_text.h"
#include "support/mesh_checks.h"
#include "support/model_builders.h"
#include "support/old_archive_writer.h"
#include "support/recording_framework.h"
#include "support/scripted_interrupter.h"
#include "support/temp_folder.h"
#include "support/text_variants.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class FileCommandsTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
};

TEST_F(FileCommandsTest, ExportTextAsksForSktFileAndReports) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  const std::string path = folder.File("out.skt");
  const std::string missing = folder.File("no/such/dir/out.skt");
  // One answer for each of the three calls below: a writable path, a path whose folder does not
  // exist, and a cancelled dialog. Only the first two may leave a message.
  framework.FileAnswers = {path, missing, std::nullopt};
  ExportTextCommand(scene, framework);
  ExportTextCommand(scene, framework);
  ExportTextCommand(scene, framework);  // cancelled: says nothing
  ASSERT_EQ(framework.Dialogs.size(), 3u);
  EXPECT_TRUE(framework.Dialogs[0].Save);
  EXPECT_EQ(framework.Dialogs[0].InitialName, "*.skt");
  EXPECT_EQ(framework.Dialogs[0].Filter, "skt Files (*.skt)| *.skt|All Files (*.*)| *.*||");
  EXPECT_THAT(framework.Messages, ElementsAre("File saved!", "Failed to save file! (" + missing +
                                                                 ": No such file or directory)"));
  EXPECT_THAT(testing::ReadFile(path), StartsWith("Object \n"));
}

TEST_F(FileCommandsTest, ImportTextReplacesScenePolygonizesAndTimes) {
  Scene source;
  testing::AppendObjectWith(source, {testing::UnitCapsule()});
  testing::AppendObjectWith(source, {testing::MakeSegment({5, 0, 0}, {6, 0, 0}, 0.5, 0.5)});
  const std::string path = folder.File("two.skt");
  // A return of 0 means the text was written; without that check a failed write would show up
  // later as a puzzling import error.
  ASSERT_EQ(WriteSkeletonText(path, source), 0);

  // This object must be gone after the import. If loading added to the scene instead of replacing
  // it, the count below would be 3, not 2.
  scene.AppendObject();
  framework.FileAnswers = {path};
  ImportTextCommand(scene, document, framework);
  EXPECT_FALSE(framework.Dialogs[0].Save);
  ASSERT_EQ(scene.ObjectList.size(), 2u);
  for (const ModelObject& object : scene.ObjectList) EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
  EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.back());
  ASSERT_EQ(framework.Messages.size(), 1u);
  EXPECT_THAT(framework.Messages[0], StartsWith("Polygonize algorithm takes "));
  EXPECT_TRUE(document.Sketch.OutlineDone);
  EXPECT_TRUE(document.Display.SurfaceShown);
}

TEST_F(FileCommandsTest, LoadingGivesSegmentEndsTheIdsOfTheirJoints) {
  OpenDocument(std::string(BRISEL_EXAMPLES) + "/stick_figure.skt", scene, document, framework);
  const ModelObject& figure = *scene.CurrentObject;
  ASSERT_EQ(figure.Joints.size(), 14u);
  for (const SkeletonSegment& segment : figure.Segments) {
    for (const auto& [id, end] :
         {std::pair{segment.EndIdA, segment.PointA}, std::pair{segment.EndIdB, segment.PointB}}) {
      // An unknown id would make PointIdMap.at throw, so its presence is asserted first. The path
      // from an end to its joint is id, then index through the map, then the entry in Joints,
      // whose position must match the end.
      ASSERT_EQ(figure.PointIdMap.count(id), 1u);
      const ConvPoint& joint = figure.Joints[static_cast<std::size_t>(figure.PointIdMap.at(id))];
      EXPECT_NEAR(joint.Position.x, end.x, 1e-9);
      EXPECT_NEAR(joint.Position.y, end.y, 1e-9);
    }
  }
}

TEST_F(FileCommandsTest, LoadFailureKeepsSceneAndSaysWhy) {
  ModelObject& kept = scene.AppendObject();
  const std::string missing = folder.File("missing.skt");
  framework.FileAnswers = {missing};
  ImportTextCommand(scene, document, framework);
  // The same missing file goes in by the dialog and by path, and both ways must give the same
  // message. SurfaceShown staying false shows that no post-load work followed.
  EXPECT_EQ(OpenDocument(missing, scene, document, framework), OpenOutcome::Unreadable);
  const std::string told = "Failed to load file! (" + missing + ": No such file or directory)";
  EXPECT_THAT(framework.Messages, ElementsAre(told, told));
  EXPECT_EQ(scene.CurrentObject, &kept);
  EXPECT_FALSE(document.Display.SurfaceShown);
}

TEST_F(FileCommandsTest, ImportTextTakesNoArchive) {
  const std::string archive = BRISEL_TEST_DATA "/old_save_archive.skt";
  EXPECT_EQ(ImportTextFile(archive, scene, document, framework), OpenOutcome::Unreadable);
  EXPECT_THAT(framework.Messages, ElementsAre("Failed to load file! (" + archive + ": not a model text)"));
  // The very file the import refused opens here, so the refusal comes from what Import Text
  // accepts and not from a damaged archive.
  EXPECT_EQ(OpenDocument(archive, scene, document, framework), OpenOutcome::Opened);
}

// Two objects as a person leaves them: parameters, a profile on the second
// group, fitted weights, an object moved aside, a group without its frame.
void EditTheScene(Scene& scene) {
  ModelObject& first = scene.ObjectList.front();
  // A fatal assertion leaves only this helper, not the test that called it; it also requires the
  // function to return void.
  ASSERT_GE(first.Segments.size(), 2u);
  SkeletonSegment& wide = first.Segments[0];
  // One third has no exact decimal or binary form, so it survives the file only if enough digits
  // are written. The later bit-for-bit comparison depends on values like this one.
  wide.AlphaX = 1.0 / 3.0;
  wide.S = 123.456789;
  wide.ModelType = kModelSuperelliptic;
  wide.Beta = 2.5;
  UpdateNormalization(wide);
  // The sum is 0.30000000000000004 in double arithmetic; a writer that rounds to fewer digits
  // would bring back 0.3 and fail the comparison.
  first.Segments[1].NormA = 0.1 + 0.2;  // a fitted weight, not the normalization's
  first.Groups[0].HasFrame = false;     // its corners stay
  first.LocalTranslation = {0.25f, -1.0f / 3.0f, 0.0f};
  // A turn of 45 degrees about z: the last two parts are the sine and cosine of 22.5 degrees.
  first.LocalQuat = {0.0f, 0.0f, 0.38268343f, 0.9238795f};

  ModelObject& second = scene.ObjectList.back();
  SkeletonGroup& profiled = second.Groups.emplace_back();
  profiled.ProfileStride = 3;
  profiled.Profile = {1.0, 0.9, 0.7, 0.6, 0.55, 0.5};
  profiled.ProfilePoints = {{0.1, 0.2}, {-0.3, 1.0 / 7.0}};
  profiled.HasFrame = true;
  profiled.FrameCorners = {Point3D{0.5, 0, 0, {}}, Point3D{1, 0, 0, {}}, Point3D{0.5, 1, 0, {}},
                           Point3D{1, 1, 0, {}}};
  // A copy, not a reference: the original segment must keep its place, and a reference into the
  // vector could dangle once push_back makes it grow.
  SkeletonSegment moved = second.Segments.at(0);
  moved.PointA = moved.PointA + Point3D{0, 0.75, 0, {}};
  moved.PointB = moved.PointB + Point3D{0, 0.75, 0, {}};
  moved.ModelType = kModelProfileCubic;
  moved.GroupIndex = static_cast<int>(second.Groups.size()) - 1;
  UpdateSegmentFrame(moved);
  UpdateNormalization(moved);
  // The size before the push is the index the segment is about to get. Pushing first would make
  // the group point one past the end.
  profiled.SegmentIndices.push_back(static_cast<int>(second.Segments.size()));
  second.Segments.push_back(moved);
  // Its ends get joints of their own, as a clone's do.
  RebuildJointIds(second);
}

TEST_F(FileCommandsTest, SaveThenOpenBringsBackTheWholeSceneAndItsMeshes) {
  ASSERT_EQ(OpenDocument(std::string(BRISEL_EXAMPLES) + "/two_objects.skt", scene, document, framework),
            OpenOutcome::Opened);
  EditTheScene(scene);
  Notices notices;
  // The edits changed shapes whose meshes were built when the file was opened. Running the step
  // again before the snapshot gives it meshes that fit the edited scene, which the reopened file
  // can then match.
  RunPostLoadStep(scene, document, notices, framework);
  const SceneSnapshot saved = SceneSnapshot::Take(scene);
  const std::string path = folder.File("saved.skt");
  // Messages from opening are dropped here, so the empty list after the save speaks for the save
  // alone. A successful SaveDocument says nothing, unlike the export commands with their "File
  // saved!".
  framework.Messages.clear();
  ASSERT_EQ(SaveDocument(path, scene, framework), SaveOutcome::Saved);
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_THAT(testing::ReadFile(path), StartsWith("Object \n"));

  Scene reopened;
  DocumentState reopenedDocument;
  ASSERT_EQ(OpenDocument(path, reopened, reopenedDocument, framework), OpenOutcome::Opened);
  ASSERT_EQ(reopened.ObjectList.size(), 2u);
  for (const ModelObject& object : reopened.ObjectList)
    EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
  // Bit for bit: every object, group, profile, joint and mesh.
  EXPECT_TRUE(saved.Matches(reopened));
  // Export Text keeps to the exchange records: the profile is not among them.
  ASSERT_EQ(ExportTextFile(folder.File("exported.skt"), scene, framework), SaveOutcome::Saved);
  Scene exported;
  DocumentState exportedDocument;
  ASSERT_EQ(OpenDocument(folder.File("exported.skt"), exported, exportedDocument, framework),
            OpenOutcome::Opened);
  // The last group is the one that got a profile in EditTheScene. Its loss on export is expected
  // and is also why the snapshot must not match.
  EXPECT_TRUE(exported.ObjectList.back().Groups.back().Profile.empty());
  EXPECT_FALSE(saved.Matches(exported));
}

TEST_F(FileCommandsTest, SaveToUnwritablePathReports) {
  const std::string path = folder.File("no/dir/x.skt");
  EXPECT_EQ(SaveDocument(path, scene, framework), SaveOutcome::WriteFailed);
  EXPECT_THAT(framework.Messages,
              ElementsAre("Failed to save file! (" + path + ": No such file or directory)"));
}

TEST(SaveOutcomeTextTest, AFailureNamesThePathAndTheSystemsReason) {
  // The error number matters only for a failure: the row for a successful save passes 0 and
  // expects no path in its text. The reasons are the system's own wording for each errno value.
  const struct {
    SaveOutcome Outcome;
    int Error;
    const char* Text;
  } cases[] = {
      {SaveOutcome::Saved, 0, "File saved!"},
      {SaveOutcome::WriteFailed, ENOSPC, "Failed to save file! (/x/y.skt: No space left on device)"},
      {SaveOutcome::WriteFailed, EACCES, "Failed to save file! (/x/y.skt: Permission denied)"},
      {SaveOutcome::WriteFailed, EROFS, "Failed to save file! (/x/y.skt: Read-only file system)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveOutcomeText(c.Outcome, "/x/y.skt", c.Error), c.Text);
}

// --- What Open takes a file for -------------------------------------------------

std::string Capsule() { return testing::ReadFile(std::string(BRISEL_EXAMPLES) + "/capsule.skt"); }

std::string OldSave() { return testing::ReadFile(BRISEL_TEST_DATA "/old_save_archive.skt"); }

// Decodes a good archive, spoils one coordinate and encodes it again, so the layout stays valid
// and only the value can be the reason for a refusal.
std::string OldSaveWithNaN() {
  std::optional<DocumentArchive> archive =
      DecodeDocumentArchive(testing::ReadBytes(BRISEL_TEST_DATA "/old_save_archive.skt"));
  archive->Segments.at(2).PointB.x = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::uint8_t> bytes = testing::EncodeDocumentArchive(*archive);
  return {bytes.begin(), bytes.end()};
}

// What a case expects the loader to make of the content. An empty text is a success that leaves a
// scene without objects, which is different from a refusal.
enum class Taken { CapsuleText, OldArchive, EmptyText, Refused };

struct ContentCase {
  const char* name;
  // A function instead of a path, because the table exists before any test has its temporary
  // folder. The file is made only when the case runs.
  std::function<std::string(const testing::TempFolder&)> makePath;
  Taken taken;
  std::string reason;  // of a refusal
};

// gtest prints parameters through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, const ContentCase& c) { return out << c.name; }

std::string OldSaveFarOut() {
  std::optional<DocumentArchive> archive =
      DecodeDocumentArchive(testing::ReadBytes(BRISEL_TEST_DATA "/old_save_archive.skt"));
  // The number is finite, so a check for NaN and infinity alone would let it pass; it is the range
  // limit that has to refuse it.
  archive->Joints.at(3).Position.y = 1e154;
  const std::vector<std::uint8_t> bytes = testing::EncodeDocumentArchive(*archive);
  return {bytes.begin(), bytes.end()};
}

// Turns a content source into a path maker. The lambda holds `content` by value, since the
// parameter is gone by the time a test calls it, and the content itself is produced at that moment
// too.
std::function<std::string(const testing::TempFolder&)> Holding(std::function<std::string()> content) {
  return [content](const testing::TempFolder& folder) {
    const std::string path = folder.File("model.skt");
    testing::WriteFile(path, content());
    return path;
  };
}

class OpenDecides : public FileCommandsTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(OpenDecides, ByContent) {
  const ContentCase& c = GetParam();
  ModelObject& kept = scene.AppendObject();
  const std::string path = c.makePath(folder);
  // An empty optional means the load worked; otherwise it holds the bare reason, without the
  // "Failed to load file!" wrapping that the framework's messages carry.
  const std::optional<std::string> failure = LoadModelFile(path, scene, document);
  switch (c.taken) {
    case Taken::CapsuleText: {
      ASSERT_EQ(failure, std::nullopt);
      Scene capsule;
      DocumentState capsuleDocument;
      // Loads the plain example as the reference, so a byte order mark, other line ends or leading
      // comments may not change anything in the resulting scene.
      ASSERT_EQ(LoadModelFile(std::string(BRISEL_EXAMPLES) + "/capsule.skt", capsule, capsuleDocument),
                std::nullopt);
      EXPECT_TRUE(SceneSnapshot::Take(capsule).Matches(scene));
      EXPECT_EQ(document.Sketch.StrokeSegments.size(), 12u);
      break;
    }
    case Taken::OldArchive:
      ASSERT_EQ(failure, std::nullopt);
      ASSERT_EQ(scene.ObjectList.size(), 1u);
      EXPECT_EQ(scene.CurrentObject->Segments.size(), 4u);
      EXPECT_EQ(scene.CurrentObject->Joints.size(), 5u);
      EXPECT_EQ(document.Sketch.StrokeSegments.size(), 23u);
      break;
    case Taken::EmptyText:
      ASSERT_EQ(failure, std::nullopt);
      // The object added before the load is gone, so even a text with nothing in it replaces the
      // scene.
      EXPECT_TRUE(scene.ObjectList.empty());
      break;
    case Taken::Refused:
      EXPECT_EQ(failure, c.reason);
      // The pointer comparison shows that the same object is still current, not an equal one
      // rebuilt after a failed attempt.
      EXPECT_EQ(scene.CurrentObject, &kept);
      EXPECT_EQ(scene.ObjectList.size(), 1u);
      EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
      break;
  }
}

const ContentCase kContentCases[] = {
    {"Text", Holding(Capsule), Taken::CapsuleText, ""},
    {"ByteOrderMark", Holding([] { return "\xEF\xBB\xBF" + Capsule(); }), Taken::CapsuleText, ""},
    {"CrLfLineEnds", Holding([] { return testing::WithLineEnds(Capsule(), "\r\n"); }), Taken::CapsuleText,
     ""},
    {"CrOnlyLineEnds", Holding([] { return testing::WithLineEnds(Capsule(), "\r"); }), Taken::CapsuleText,
     ""},
    {"CommentsAndBlankLinesFirst", Holding([] { return "# by hand\n\n \t\r\n  # again\r" + Capsule(); }),
     Taken::CapsuleText, ""},
    {"TextOfArchiveSize", Holding([] {
       // Padded to a length at which the archive decoder accepts it, as the next check confirms.
       // The loader must still take it for text, so the decoder's success cannot decide on its
       // own.
       const std::string text = testing::TextOfArchiveSize(Capsule());
       // The layout alone would take it for an archive.
       EXPECT_TRUE(DecodeDocumentArchive({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})
                       .has_value());
       return text;
     }),
     Taken::CapsuleText, ""},
    {"OldArchive", Holding(OldSave), Taken::OldArchive, ""},
    {"EmptyFile", Holding([] { return std::string(); }), Taken::EmptyText, ""},
    {"CommentsOnly", Holding([] { return std::string("# nothing yet\n\n"); }), Taken::EmptyText, ""},
    {"ArchiveWithNaN", Holding(OldSaveWithNaN), Taken::Refused, "not a model text or document archive"},
    {"ArchiveOutsideTheModellingRange", Holding(OldSaveFarOut), Taken::Refused,
     "not a model text or document archive"},
    {"TextWithNaN", Holding([] {
       return std::string("Object\nMat <1, 1, 1, 1>\nGroup\nEdge 1 2 3 4 5 6\nEdge nan 0 0 0 0 0\n");
     }),
     Taken::Refused, "line 5: 'nan' is not a finite number"},
    {"TextOutsideTheModellingRange",
     Holding([] { return "Object\nGroup\nEdge 1 2 3 4 5 6\nEdge 0 0 0 2e6 0 0\n"; }), Taken::Refused,
     "line 4: coordinate 2e+06 lies outside the modelling range (-1e6 ... 1e6)"},
    {"OtherText", Holding([] { return "Notes on the capsule\n" + Capsule(); }), Taken::Refused,
     "not a model text or document archive"},
    {"Missing", [](const testing::TempFolder& folder) { return folder.File("missing.skt"); }, Taken::Refused,
     "No such file or directory"},
    {"Folder", [](const testing::TempFolder& folder) { return folder.File("."); }, Taken::Refused,
     "Is a directory"},
};

// The case name becomes part of the test name, so names in the table must be unique and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, OpenDecides, ::testing::ValuesIn(kContentCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Progress and cancel of a load ---------------------------------------------

// Hands the load's progress run to a scripted interrupter; the polygonizer's
// runs get plain ones.
class ProgressFramework : public testing::RecordingFramework {
 public:
  explicit ProgressFramework(testing::CountingInterrupter& loading) : loading_(loading) {}
  std::vector<std::string> Titles;

  std::unique_ptr<Interrupter> StartProgress(std::string_view title) override {
    Titles.emplace_back(title);
    if (title != "Loading") return std::make_unique<Interrupter>();
    // The caller owns and destroys the interrupter it gets, while the test still has to read the
    // counts afterwards. A forwarding object can be given away without giving up the counting one,
    // which must outlive the progress run.
    return std::make_unique<Forward>(loading_);
  }

 private:
  struct Forward : Interrupter {
    explicit Forward(Interrupter& to) : To(to) {}
    void Progress(double fraction) override { To.Progress(fraction); }
    bool Cancelled() override { return To.Cancelled(); }
    Interrupter& To;
  };
  testing::CountingInterrupter& loading_;
};

// Chains of segments meeting at shared ends, long enough that reading and
// matching each ask several times whether to stop.
std::string LongModel() {
  std::string text = "Object\nGroup\n";
  for (int i = 0; i < 9000; ++i) {
    // Column and row come from one counter: i = 250 runs from (50, 2, 0) to (51, 2, 0). That makes
    // 90 rows of 100 segments, in which neighbours share an end.
    const std::string a = std::to_string(i % 100) + ", " + std::to_string(i / 100) + ", 0";
    const std::string b = std::to_string(i % 100 + 1) + ", " + std::to_string(i / 100) + ", 0";
    text += "Skeleton (" + a + ") [0.3 1] (" + b + ") [0.3 1] <0, 0, 1> [1 1] 1\n";
  }
  return text;
}

TEST_F(FileCommandsTest, OpeningShowsTheLoadsProgress) {
  const std::string path = folder.File("long.skt");
  testing::WriteFile(path, LongModel());
  testing::CountingInterrupter loading;
  ProgressFramework progress(loading);
  ASSERT_EQ(OpenDocument(path, scene, document, progress), OpenOutcome::Opened);
  ASSERT_FALSE(progress.Titles.empty());
  EXPECT_EQ(progress.Titles.front(), "Loading");
  // Reading polls 3 times, matching the 9000 segments 3 times.
  EXPECT_EQ(loading.Polls, 6);
  ASSERT_EQ(loading.Fractions.size(), 6u);
  EXPECT_EQ(loading.Fractions.front(), 0.0);
  // Reading and matching report on one common scale, so the fraction may not drop where the second
  // phase begins. The last report stays under 1 because it is made before the remaining work is
  // done.
  EXPECT_TRUE(std::is_sorted(loading.Fractions.begin(), loading.Fractions.end()));
  EXPECT_LT(loading.Fractions.back(), 1.0);
  EXPECT_EQ(scene.CurrentObject->Segments.size(), 9000u);
  // A row of 100 segments has 101 different ends once the shared ones are merged, and 90 rows give
  // 9090. Without matching there would be 18000.
  EXPECT_EQ(scene.CurrentObject->Joints.size(), 9090u);
}

class CancelledLoad : public FileCommandsTest, public ::testing::WithParamInterface<int> {};

// Cancels come while the text is read (polls 0 to 2) and while the ends are
// matched (3 to 5).
TEST_P(CancelledLoad, LeavesTheSceneAsItWasAndSaysSo) {
  const std::string path = folder.File("long.skt");
  testing::WriteFile(path, LongModel());
  ModelObject& kept = scene.AppendObject();
  kept.Segments.push_back(testing::UnitCapsule());
  document.Sketch.StrokeSegments = {{{1, 1, 1}, {2, 2, 2}}};
  // The parameter counts polls from 0 and the interrupter from 1: parameter 5 lets five polls pass
  // and cancels at the sixth. The same number is expected in Polls afterwards, so nothing may ask
  // again once the answer was yes.
  testing::CountingInterrupter loading(GetParam() + 1);
  ProgressFramework progress(loading);
  EXPECT_EQ(OpenDocument(path, scene, document, progress), OpenOutcome::Cancelled);
  EXPECT_EQ(loading.Polls, GetParam() + 1);
  EXPECT_THAT(progress.Messages, ElementsAre("Loading cancelled"));
  EXPECT_THAT(progress.Titles, ElementsAre("Loading"));  // nothing polygonized
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  EXPECT_EQ(scene.CurrentObject, &kept);
  EXPECT_EQ(kept.Segments.size(), 1u);
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);
  EXPECT_FALSE(document.Display.SurfaceShown);
}

// First and last poll of each phase: 0 and 2 while reading, 3 and 5 while matching.
INSTANTIATE_TEST_SUITE_P(AtPoll, CancelledLoad, ::testing::Values(0, 2, 3, 5));

TEST_F(FileCommandsTest, RefusedTextIsToldWithItsLine) {
  const std::string path = folder.File("far.skt");
  testing::WriteFile(path,
                     "Object\nGroup\n\nSkeleton (0, 0, 0) [1 0] (0, 1e154, 0) [1 0] <1, 0, 0> [1 1] 1\n");
  ModelObject& kept = scene.AppendObject();
  framework.FileAnswers = {path};
  ImportTextCommand(scene, document, framework);
  EXPECT_THAT(framework.Messages,
              ElementsAre("Failed to load file! (" + path +
                          ": line 4: coordinate 1e+154 lies outside the modelling range (-1e6 ... 1e6))"));
  EXPECT_EQ(scene.CurrentObject, &kept);
}

TEST_F(FileCommandsTest, ExportObjUsesObjFilter) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  const std::string path = folder.File("mesh.obj");
  framework.FileAnswers = {path};
  ExportObjCommand(scene, framework);
  EXPECT_EQ(framework.Dialogs[0].InitialName, "*.obj");
  EXPECT_EQ(framework.Dialogs[0].Filter, "skt Files (*.obj)| *.obj|All Files (*.*)| *.*||");
  EXPECT_THAT(framework.Messages, ElementsAre("File saved!"));
  EXPECT_THAT(testing::ReadFile(path), StartsWith("# This model is generated by Quillmark 1.0\n"));
}

// The chosen name's extension picks the writer; the dialog offers the three
// formats, and a name of another extension is told as a save that failed.
TEST_F(FileCommandsTest, ExportMeshWritesTheFormatOfTheChosenName) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  Notices notices;
  ProgressSource progress;
  // The mesh is built here, before exporting, so that the writers have triangles to put in the
  // files.
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  // The capital extension in "mesh.STL" checks that case does not matter. Begins holds the first
  // bytes expected in the file, enough to tell which writer ran.
  const struct {
    std::string Name;
    std::string Begins;  // empty: not written
    std::string Told;
  } cases[] = {
      {"mesh.glb", "glTF", "File saved!"},
      {"mesh.STL", "Brisel binary STL", "File saved!"},
      {"mesh.ply", "ply\n", "File saved!"},
      {"no/dir/mesh.glb", "",
       "Failed to save file! (" + folder.File("no/dir/mesh.glb") + ": No such file or directory)"},
      {"mesh.gltf", "",
       "Failed to save file! (" + folder.File("mesh.gltf") + ": not a .glb, .stl or .ply name)"},
  };
  for (const auto& c : cases) {
    framework.FileAnswers = {folder.File(c.Name)};
    framework.Messages.clear();
    ExportMeshCommand(scene, framework);
    EXPECT_THAT(framework.Messages, ElementsAre(c.Told)) << c.Name;
    if (c.Begins.empty()) {
      // A refused name must leave no file behind, not even an empty one.
      EXPECT_FALSE(std::filesystem::exists(folder.File(c.Name))) << c.Name;
    } else {
      EXPECT_THAT(testing::ReadFile(folder.File(c.Name)), StartsWith(c.Begins)) << c.Name;
    }
  }
  EXPECT_TRUE(framework.Dialogs[0].Save);
  EXPECT_EQ(framework.Dialogs[0].InitialName, "*.glb");
  std::vector<std::string> patterns;
  // Splits the filter string into its entries, so the test depends on the offered patterns and
  // their order but not on the wording of the labels.
  for (const FileFilter& entry : ParseFileFilter(framework.Dialogs[0].Filter))
    patterns.push_back(entry.Pattern);
  EXPECT_THAT(patterns, ElementsAre("*.glb", "*.stl", "*.ply"));
  framework.FileAnswers = {std::nullopt};
  framework.Messages.clear();
  ExportMeshCommand(scene, framework);  // cancelled: says nothing
  EXPECT_TRUE(framework.Messages.empty());
}

}  // namespace
}  // namespace brisel
