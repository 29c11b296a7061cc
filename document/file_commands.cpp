#include "document/file_commands.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "core/atomic_file.h"
#include "core/document_archive.h"
#include "core/file_contents.h"
#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"

namespace brisel {
namespace {

std::optional<std::string> ChooseModelFile(Framework& framework, bool save, const char* initialName,
                                           const char* filter) {
  return framework.ChooseFile({.Save = save, .InitialName = initialName, .Filter = filter});
}

SaveOutcome SaveOutcomeOf(int error) { return error == 0 ? SaveOutcome::Saved : SaveOutcome::WriteFailed; }

SaveOutcome ReportSave(int error, const std::string& path, Framework& framework) {
  const SaveOutcome outcome = SaveOutcomeOf(error);
  framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

// A model read in its place is polygonized; a file that could not be is told.
OpenOutcome FinishOpening(const std::string& path, const std::optional<std::string>& failure, Scene& scene,
                          DocumentState& document, Framework& framework) {
  if (failure) {
    framework.ShowMessage(LoadFailureText(path, *failure));
    return OpenOutcome::Unreadable;
  }
  Notices notices;
  RunPostLoadStep(scene, document, notices, framework);
  framework.Tell(notices);
  return OpenOutcome::Opened;
}

// Model files carry no joint ids on their segments: give them back, so that
// bending and joint drags move the loaded skeleton.
void RebuildLoadedJointIds(Scene& scene) {
  for (ModelObject& object : scene.ObjectList) RebuildJointIds(object);
}

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads a model file, the model text always and a document archive when
// `archives` says so; why not, when it is neither or cannot be read.
std::optional<std::string> ReadModel(const std::string& path, bool archives, Scene& scene,
                                     DocumentState& document) {
  const FileContents file = ReadFileContents(path);
  if (file.Error != 0) return std::strerror(file.Error);
  if (IsSkeletonText(file.Bytes)) {
    ParseSkeletonText(file.Bytes, scene, document);
  } else if (std::optional<DocumentArchive> archive =
                 archives ? RecogniseDocumentArchive(BytesOf(file.Bytes)) : std::nullopt) {
    LoadDocumentArchive(std::move(*archive), scene, document);
  } else {
    return archives ? "not a model text or document archive" : "not a model text";
  }
  RebuildLoadedJointIds(scene);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> LoadModelFile(const std::string& path, Scene& scene, DocumentState& document) {
  return ReadModel(path, true, scene, document);
}

std::string LoadFailureText(std::string_view path, std::string_view reason) {
  std::string text = "Failed to load file! (";
  text.append(path).append(": ").append(reason).append(")");
  return text;
}

std::string SaveOutcomeText(SaveOutcome outcome, std::string_view path, int error) {
  switch (outcome) {
    case SaveOutcome::Saved:
      return "File saved!";
    case SaveOutcome::WriteFailed:
      return "Failed to save file! (" + std::string(path) + ": " + FileErrorText(error) + ")";
  }
  return {};
}

OpenOutcome OpenDocument(const std::string& path, Scene& scene, DocumentState& document,
                         Framework& framework) {
  return FinishOpening(path, LoadModelFile(path, scene, document), scene, document, framework);
}

SaveOutcome SaveDocument(const std::string& path, const Scene& scene, Framework& framework) {
  const int error = WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene);
  const SaveOutcome outcome = SaveOutcomeOf(error);
  if (outcome == SaveOutcome::WriteFailed) framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

OpenOutcome ImportTextFile(const std::string& path, Scene& scene, DocumentState& document,
                           Framework& framework) {
  return FinishOpening(path, ReadModel(path, false, scene, document), scene, document, framework);
}

SaveOutcome ExportTextFile(const std::string& path, const Scene& scene, Framework& framework) {
  return ReportSave(WriteSkeletonText(path, scene), path, framework);
}

SaveOutcome ExportObjFile(const std::string& path, const Scene& scene, Framework& framework,
                          const ObjHeaderSettings& header) {
  return ReportSave(WriteObj(path, scene, header), path, framework);
}

void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework) {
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

}  // namespace brisel
