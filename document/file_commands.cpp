#include "document/file_commands.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "core/document_archive.h"
#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"

namespace brisel {
namespace {

constexpr const char* kFileSaved = "File saved!";
constexpr const char* kFailedToSave = "Failed to save file!";
constexpr const char* kFailedToLoad = "Failed to load file!";

std::optional<std::string> ChooseModelFile(Framework& framework, bool save, const char* initialName,
                                           const char* filter) {
  FileDialogRequest request;
  request.Save = save;
  request.InitialName = initialName;
  request.Filter = filter;
  return framework.ChooseFile(request);
}

std::optional<DocumentArchive> ReadArchive(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return DecodeDocumentArchive(bytes);
}

void ReportSave(bool saved, Framework& framework) {
  framework.ShowMessage(saved ? kFileSaved : kFailedToSave);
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

void OpenDocument(const std::string& path, Scene& scene, DocumentState& document, Framework& framework) {
  if (!LoadModelFile(path, scene, document)) {
    framework.ShowMessage(kFailedToLoad);
    return;
  }
  RunPostLoadStep(scene, document, framework);
}

bool SaveDocument(const std::string& path, const Scene& scene, const DocumentState& document,
                  Framework& framework) {
  const bool saved = WriteDocumentArchive(path, scene, document) == 0;
  if (!saved) framework.ShowMessage(kFailedToSave);
  return saved;
}

void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework) {
  const std::optional<std::string> path = ChooseModelFile(framework, false, "*.skt", kSktFilter);
  if (!path) return;
  if (!ReadTextModel(*path, scene, document)) {
    framework.ShowMessage(kFailedToLoad);
    return;
  }
  RunPostLoadStep(scene, document, framework);
}

void ExportTextCommand(const Scene& scene, Framework& framework) {
  const std::optional<std::string> path = ChooseModelFile(framework, true, "*.skt", kSktFilter);
  if (!path) return;
  ReportSave(WriteSkeletonText(*path, scene) == 0, framework);
}

void ExportObjCommand(const Scene& scene, Framework& framework, const ObjHeaderSettings& header) {
  const std::optional<std::string> path = ChooseModelFile(framework, true, "*.obj", kObjFilter);
  if (!path) return;
  ReportSave(WriteObj(*path, scene, header) == 0, framework);
}

}  // namespace brisel
