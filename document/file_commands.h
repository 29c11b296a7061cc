#pragma once

#include <string>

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

// The document's open handler: loads the file and polygonizes every object,
// or says "Failed to load file!". The window opens either way.
void OpenDocument(const std::string& path, Scene& scene, DocumentState& document, Framework& framework);

// Save and Save As: the document archive. False (with "Failed to save file!")
// when it cannot be written.
bool SaveDocument(const std::string& path, const Scene& scene, const DocumentState& document,
                  Framework& framework);

// "Import Text ...", "Export Text ..." and "Export Obj ..." with their dialogs.
void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework);
void ExportTextCommand(const Scene& scene, Framework& framework);
void ExportObjCommand(const Scene& scene, Framework& framework, const ObjHeaderSettings& header = {});

}  // namespace brisel
