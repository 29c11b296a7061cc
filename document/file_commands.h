#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"
#include "export/obj_writer.h"

namespace brisel {

inline constexpr const char* kSktFilter = "skt Files (*.skt)| *.skt|All Files (*.*)| *.*||";
inline constexpr const char* kObjFilter = "skt Files (*.obj)| *.obj|All Files (*.*)| *.*||";
inline constexpr const char* kMeshFilter =
    "glTF binary (*.glb)| *.glb|STL (*.stl)| *.stl|PLY (*.ply)| *.ply||";

// Replaces the scene by a model file without polygonizing, with the
// segments' joint ids rebuilt. What the file holds decides how it is read,
// never its size: a model text (IsSkeletonText, read with the checks of
// ReadCheckedSkeletonText), else a document archive that an earlier Save
// wrote (RecogniseDocumentArchive). Otherwise, and when the file cannot be
// read, the scene is unchanged and the reason is returned: the system's ("No
// such file or directory"), the text's ("line 3: 'nan' is not a finite
// number") or "not a model text or document archive". None when the file
// was loaded.
std::optional<std::string> LoadModelFile(const std::string& path, Scene& scene, DocumentState& document);

// What the user is told of a file not loaded: "Failed to load file! (PATH: REASON)".
std::string LoadFailureText(std::string_view path, std::string_view reason);

// What the user is told of a load cancelled in its progress display.
inline constexpr const char* kLoadingCancelled = "Loading cancelled";

// How reading or writing a model file went.
enum class OpenOutcome { Opened, Unreadable, Cancelled };
enum class SaveOutcome { Saved, WriteFailed };

// What the user is told: "File saved!", or "Failed to save file! (PATH:
// REASON)" with the system's reason for the error number.
std::string SaveOutcomeText(SaveOutcome outcome, std::string_view path, int error);

// The document's open handler: loads the file and polygonizes every object,
// or tells why it could not (LoadFailureText). The load shows its progress
// (the framework's progress display, titled "Loading") and can be
// cancelled there: the scene then stays as it was and kLoadingCancelled is
// told. The window opens either way.
OpenOutcome OpenDocument(const std::string& path, Scene& scene, DocumentState& document,
                         Framework& framework);

// Save and Save As: the whole scene as model text, every number exact, so
// that Open rebuilds the same meshes; only a failure is told.
SaveOutcome SaveDocument(const std::string& path, const Scene& scene, Framework& framework);

// The file parts of "Import Text ...", "Export Text ..." and "Export Obj
// ...": a model text (an archive is not one) read and polygonized as
// OpenDocument does; the exchange records or the meshes written, with the
// outcome told either way.
OpenOutcome ImportTextFile(const std::string& path, Scene& scene, DocumentState& document,
                           Framework& framework);
SaveOutcome ExportTextFile(const std::string& path, const Scene& scene, Framework& framework);
SaveOutcome ExportObjFile(const std::string& path, const Scene& scene, Framework& framework,
                          const ObjHeaderSettings& header = {});

// "Export Mesh ...": the meshes written in the format the name's extension
// names (MeshFormatOfPath; the dialog gives a name typed without one its
// filter's), with the outcome told either way. A name with another
// extension is not written, and the user is told so as of a failed save.
SaveOutcome ExportMeshFile(const std::string& path, const Scene& scene, Framework& framework);

// The four commands with their dialogs; a cancelled dialog says nothing.
void ImportTextCommand(Scene& scene, DocumentState& document, Framework& framework);
void ExportTextCommand(const Scene& scene, Framework& framework);
void ExportObjCommand(const Scene& scene, Framework& framework, const ObjHeaderSettings& header = {});
void ExportMeshCommand(const Scene& scene, Framework& framework);

}  // namespace brisel
