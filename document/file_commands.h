#pragma once

#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"
#include "export/obj_writer.h"

namespace brisel {

inline constexpr const char* kSktFilter = "skt Files (*.skt)| *.skt|All Files (*.*)| *.*||";
inline constexpr const char* kObjFilter = "skt Files (*.obj)| *.obj|All Files (*.*)| *.*||";

// Replaces the scene by a model file without polygonizing: a document archive
// (recognised by its exact size structure) or else the .skt text, with the
// segments' joint ids rebuilt. False when the file cannot be read; the scene
// is then unchanged.
bool LoadModelFile(const std::string& path, Scene& scene, DocumentState& document);

// How reading or writing a model file went.
enum class OpenOutcome { Opened, Unreadable };
enum class SaveOutcome { Saved, WriteFailed };

// What the user is told: "Failed to load file!" for an unreadable file
// (nothing, empty, for one opened); "File saved!", or "Failed to save file!
// (PATH: REASON)" with the system's reason for the error number.
std::string_view OpenOutcomeText(OpenOutcome outcome);
std::string SaveOutcomeText(SaveOutcome outcome, std::string_view path, int error);

// The document's open handler: loads the file and polygonizes every object,
// or says "Failed to load file!". The window opens either way.
OpenOutcome OpenDocument(const std::string& path, Scene& scene, DocumentState& document,
                         Framework& framework);

// Save and Save As: the document archive; only a failure is told.
SaveOutcome SaveDocument(const std::string& path, const Scene& scene, const DocumentState& document,
                         Framework& framework);

// The file parts of "Import Text ...", "Export Text ..." and "Export Obj
// ...": the .skt text read and polygonized as OpenDocument does; the text or
// the meshes written, with the outcome told either way.
OpenOutcome ImportTextFile(const std::string& path, Scene& scene, DocumentState& document,
                           Framework& framework);
SaveOutcome ExportTextFile(const std::string& path, const Scene& scene, Framework& framework);
SaveOutcome ExportObjFile(const std::string& path, const Scene& scene, Framework& framework,
                          const ObjHeaderSettings& header = {});

// The three commands with their dialogs; a cancelled dialog says nothing.
void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework);
void ExportTextCommand(const Scene& scene, Framework& framework);
void ExportObjCommand(const Scene& scene, Framework& framework, const ObjHeaderSettings& header = {});

}  // namespace brisel
