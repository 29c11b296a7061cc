#include "document/file_commands.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "core/atomic_file.h"
#include "core/document_archive.h"
#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"

namespace brisel {
namespace {

std::optional<std::string> ChooseModelFile(Framework& framework, bool save, const char* initialName,
                                           const char* filter) {
  return framework.ChooseFile({.Save = save, .InitialName = initialName, .Filter = filter});
}

std::optional<DocumentArchive> ReadArchive(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return DecodeDocumentArchive(bytes);
}

SaveOutcome SaveOutcomeOf(int error) { return error == 0 ? SaveOutcome::Saved : SaveOutcome::WriteFailed; }

SaveOutcome ReportSave(int error, const std::string& path, Framework& framework) {
  const SaveOutcome outcome = SaveOutcomeOf(error);
  framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

// A model read in its place is polygonized; a file that could not be is told.
OpenOutcome FinishOpening(bool read, Scene& scene, DocumentState& document, Framework& framework) {
  if (!read) {
    framework.ShowMessage(OpenOutcomeText(OpenOutcome::Unreadable));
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

bool ReadTextModel(const std::string& path, Scene& scene, DocumentState& document) {
  if (ReadSkeletonText(path, scene, document) != 0) return false;
  RebuildLoadedJointIds(scene);
  return true;
}

}  // namespace

bool LoadModelFile(const std::string& path, Scene& scene, DocumentState& document) {
  if (std::optional<DocumentArchive> archive = ReadArchive(path)) {
    LoadDocumentArchive(std::move(*archive), scene, document);
    RebuildLoadedJointIds(scene);
    return true;
  }
  return ReadTextModel(path, scene, document);
}

std::string_view OpenOutcomeText(OpenOutcome outcome) {
  switch (outcome) {
    case OpenOutcome::Opened:
      return {};
    case OpenOutcome::Unreadable:
      return "Failed to load file!";
  }
  return {};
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
  return FinishOpening(LoadModelFile(path, scene, document), scene, document, framework);
}

SaveOutcome SaveDocument(const std::string& path, const Scene& scene, const DocumentState& document,
                         Framework& framework) {
  const int error = WriteDocumentArchive(path, scene, document);
  const SaveOutcome outcome = SaveOutcomeOf(error);
  if (outcome == SaveOutcome::WriteFailed) framework.ShowMessage(SaveOutcomeText(outcome, path, error));
  return outcome;
}

OpenOutcome ImportTextFile(const std::string& path, Scene& scene, DocumentState& document,
                           Framework& framework) {
  return FinishOpening(ReadTextModel(path, scene, document), scene, document, framework);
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
