/*
 * Opens, saves, imports and exports model files and tells the user how it went. The commands ask
 * for a path and pass it to the matching file function. Loading goes through ReadModel, which
 * fills a separate LoadedModel and moves it into the scene as its last step; for opening and
 * importing, FinishOpening then shows the failure or runs the post-load step. Saving turns an
 * error number into a SaveOutcome, with zero meaning success.
 */
#include "document/file_commands.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "core/atomic_file.h"
#include "core/document_archive.h"
#include "core/file_contents.h"
#include "core/skeleton_text.h"
#include "export/mesh_format.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"

namespace brisel {
namespace {

std::optional<std::string> ChooseModelFile(Framework& framework, bool save, const char* initialName,
                                           const char* filter) {
  return framework.ChooseFile({.Save = save, .InitialName = initialName, .Filter = filter});
}

SaveOutcome SaveOutcomeOf(int error) { return error == 0 ? SaveOutcome::Saved : SaveOutcome::WriteFailed; }

// Used by the exports, which confirm a success as well as report a failure; SaveDocument speaks
// only on failure.
SaveOutcome ReportSave(int error, const std::string& path, Framework& framework) {
  const SaveOutcome outcome = SaveOutcomeOf(error);
  framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

constexpr const char* kNotAMeshName = "not a .glb, .stl or .ply name";

constexpr const char* kLoadingTitle = "Loading";
// Reading the file takes about this share of a load, matching the segment
// ends to their joints the rest.
constexpr double kReadingShare = 0.7;

// One stage of a longer piece of work: its fractions land in [from, to] of
// the whole.
class ProgressStage : public Interrupter {
 public:
  // Keeps a reference, so the whole must outlive the stage. Stages nest: halfway through the
  // second of four objects the inner stage reports 0.375, which the matching stage from 0.7 to 1.0
  // passes on as 0.8125.
  ProgressStage(Interrupter& whole, double from, double to) : whole_(whole), from_(from), to_(to) {}
  void Progress(double fraction) override { whole_.Progress(from_ + (to_ - from_) * fraction); }
  bool Cancelled() override { return whole_.Cancelled(); }

 private:
  Interrupter& whole_;
  double from_;
  double to_;
};

// How reading a model file went.
struct ModelRead {
  // Loaded is the default, so an empty ModelRead returned from ReadModel means success.
  enum class Status { Loaded, Failed, Cancelled } Outcome = Status::Loaded;
  std::string Reason;  // why it failed
};

// A model read in its place is polygonized; a file that could not be is told.
OpenOutcome FinishOpening(const std::string& path, const ModelRead& read, Scene& scene,
                          DocumentState& document, Framework& framework) {
  // Failure and cancel return before the post-load step, so the scene that was there before is not
  // polygonized again.
  switch (read.Outcome) {
    case ModelRead::Status::Failed:
      framework.ShowMessage(LoadFailureText(path, read.Reason));
      return OpenOutcome::Unreadable;
    case ModelRead::Status::Cancelled:
      framework.ShowMessage(kLoadingCancelled);
      return OpenOutcome::Cancelled;
    case ModelRead::Status::Loaded:
      break;
  }
  Notices notices;
  RunPostLoadStep(scene, document, notices, framework);
  framework.Tell(notices);
  return OpenOutcome::Opened;
}

// Model files carry no joint ids on their segments: give them back, so that
// bending and joint drags move the loaded skeleton. False when cancelled.
bool RebuildLoadedJointIds(Scene& scene, Interrupter& interrupter) {
  const double objects = static_cast<double>(scene.ObjectList.size());
  double done = 0;
  for (ModelObject& object : scene.ObjectList) {
    // With no objects the loop body never runs, so the division by zero objects is not reached.
    ProgressStage stage(interrupter, done / objects, (done + 1) / objects);
    // A cancel leaves the earlier objects with ids and the later ones without. ReadModel calls
    // this on the model it is still holding aside and drops that model on a cancel.
    if (!RebuildJointIds(object, stage)) return false;
    ++done;
  }
  return true;
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  // A view of the text's own bytes, not a copy; the string must outlive the span.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads a model file, the model text always and a document archive when
// `archives` says so, beside the scene; the scene and the document change
// only when all of it was read and no cancel came.
ModelRead ReadModel(const std::string& path, bool archives, Scene& scene, DocumentState& document,
                    ProgressSource& progress) {
  const FileContents file = ReadFileContents(path);
  if (file.Error != 0) return {ModelRead::Status::Failed, std::strerror(file.Error)};
  // Started after the file's bytes are in memory, so a file that cannot be read fails without any
  // progress being started.
  const std::unique_ptr<Interrupter> interrupter = progress.StartProgress(kLoadingTitle);
  LoadedModel loaded(document);
  // The text form is tested first, and the archive test runs only when that fails and archives are
  // allowed.
  if (IsSkeletonText(file.Bytes)) {
    ProgressStage reading(*interrupter, 0.0, kReadingShare);
    const TextRead read = ReadCheckedSkeletonText(file.Bytes, loaded.Objects, loaded.Document, reading);
    if (read.Status == TextReadStatus::Cancelled) return {ModelRead::Status::Cancelled, {}};
    if (read.Status == TextReadStatus::Refused) return {ModelRead::Status::Failed, read.Problem};
  } else if (std::optional<DocumentArchive> archive =
                 archives ? RecogniseDocumentArchive(BytesOf(file.Bytes)) : std::nullopt) {
    // This branch reports no progress of its own; the next report comes from the matching stage,
    // which begins at 0.7.
    LoadDocumentArchive(std::move(*archive), loaded.Objects, loaded.Document);
  } else {
    return {ModelRead::Status::Failed,
            archives ? "not a model text or document archive" : "not a model text"};
  }
  ProgressStage matching(*interrupter, kReadingShare, 1.0);
  if (!RebuildLoadedJointIds(loaded.Objects, matching)) return {ModelRead::Status::Cancelled, {}};
  loaded.MoveInto(scene, document);
  return {};
}

}  // namespace

// An empty result means success and a string is the reason for failure. Shows no messages and does
// not run the post-load step, so polygonizing is left to the caller.
std::optional<std::string> LoadModelFile(const std::string& path, Scene& scene, DocumentState& document) {
  ProgressSource none;
  const ModelRead read = ReadModel(path, true, scene, document, none);
  if (read.Outcome == ModelRead::Status::Loaded) return std::nullopt;
  return read.Reason;
}

// For example "Failed to load file! (a.skt: not a model text)".
std::string LoadFailureText(std::string_view path, std::string_view reason) {
  std::string text = "Failed to load file! (";
  text.append(path).append(": ").append(reason).append(")");
  return text;
}

// The error number is used only for WriteFailed.
std::string SaveOutcomeText(SaveOutcome outcome, std::string_view path, int error) {
  switch (outcome) {
    case SaveOutcome::Saved:
      return "File saved!";
    case SaveOutcome::WriteFailed:
      return "Failed to save file! (" + std::string(path) + ": " + FileErrorText(error) + ")";
  }
  // Reached only with a value outside the enum.
  return {};
}

OpenOutcome OpenDocument(const std::string& path, Scene& scene, DocumentState& document,
                         Framework& framework) {
  // ReadModel is evaluated as an argument and so finishes first; FinishOpening gets the scene by
  // reference and sees the loaded objects.
  return FinishOpening(path, ReadModel(path, true, scene, document, framework), scene, document, framework);
}

SaveOutcome SaveDocument(const std::string& path, const Scene& scene, Framework& framework) {
  // Asks for the whole scene by name, as the autosave does, while ExportTextFile leaves the detail
  // to the writer's default.
  const int error = WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene);
  const SaveOutcome outcome = SaveOutcomeOf(error);
  if (outcome == SaveOutcome::WriteFailed) framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

OpenOutcome ImportTextFile(const std::string& path, Scene& scene, DocumentState& document,
                           Framework& framework) {
  // Archives are turned off here, so a document archive that OpenDocument would load is refused as
  // "not a model text".
  return FinishOpening(path, ReadModel(path, false, scene, document, framework), scene, document, framework);
}

SaveOutcome ExportTextFile(const std::string& path, const Scene& scene, Framework& framework) {
  return ReportSave(WriteSkeletonText(path, scene), path, framework);
}

SaveOutcome ExportObjFile(const std::string& path, const Scene& scene, Framework& framework,
                          const ObjHeaderSettings& header) {
  return ReportSave(WriteObj(path, scene, header), path, framework);
}

SaveOutcome ExportMeshFile(const std::string& path, const Scene& scene, Framework& framework) {
  // The format comes from the path alone and is settled before writing, so an unknown name creates
  // no file. No error number exists for that case, hence its own message.
  const std::optional<MeshFormat> format = MeshFormatOfPath(path);
  if (!format) {
    framework.ShowMessage("Failed to save file! (" + path + ": " + kNotAMeshName + ")");
    return SaveOutcome::WriteFailed;
  }
  return ReportSave(WriteMesh(path, scene, *format), path, framework);
}

void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework) {
  // No path means no import. The outcome can be dropped because FinishOpening has already told the
  // user.
  if (const std::optional<std::string> path = ChooseModelFile(framework, false, "*.skt", kSktFilter))
    ImportTextFile(*path, scene, document, framework);
}

void ExportTextCommand(const Scene& scene, Framework& framework) {
  if (const std::optional<std::string> path = ChooseModelFile(framework, true, "*.skt", kSktFilter))
    ExportTextFile(*path, scene, framework);
}

void ExportObjCommand(const Scene& scene, Framework& framework, const ObjHeaderSettings& header) {
  if (const std::optional<std::string> path = ChooseModelFile(framework, true, "*.obj", kObjFilter))
    ExportObjFile(*path, scene, framework, header);
}

void ExportMeshCommand(const Scene& scene, Framework& framework) {
  // The suggested name ends in .glb, but ExportMeshFile goes by the path that comes back, so the
  // user picks the format by the name typed.
  if (const std::optional<std::string> path = ChooseModelFile(framework, true, "*.glb", kMeshFilter))
    ExportMeshFile(*path, scene, framework);
}

}  // namespace brisel
