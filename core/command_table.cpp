/*
 * Holds the program's menus, toolbars and status prompts as constant tables and answers questions
 * about commands from them. The command id ties the tables together: one id can stand in a menu,
 * on a toolbar and in the prompt list, and the lookups search these one after another. Names lead
 * the other way, from a menu text or tool tip to an id, with mnemonic marks, shortcut text, outer
 * spaces and case set aside. The tables never change, so calls may come in any order, but the
 * order of the entries decides which match wins.
 */
#include "core/command_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "core/command_ids.h"

namespace brisel {
namespace {

// A separator is an item left at its defaults, so the lookups below have to keep it from passing
// for a command.
constexpr MenuItemSpec kSep{};

// The shortcut after the tab is typed by hand here, while the keys themselves are listed in
// kMainAccelerators of core/accelerator_table.cpp. A changed shortcut has to be changed in both
// places.
constexpr std::array kMainFile{
    MenuItemSpec{kCmdFileNew, "&New\tCtrl+N"},
    MenuItemSpec{kCmdFileOpen, "&Open...\tCtrl+O"},
    kSep,
    MenuItemSpec{kCmdPrintSetup, "P&rint Setup..."},
    kSep,
    MenuItemSpec{kCmdRecentFile, "Recent File"},
    kSep,
    MenuItemSpec{kCmdExit, "E&xit"},
};
// Both menu bars use this one array, so an edit here shows in the main frame's menus and in the
// document's.
constexpr std::array kViewMenu{
    MenuItemSpec{kCmdToggleToolbar, "&Toolbar"},
    MenuItemSpec{kCmdToggleStatusBar, "&Status Bar"},
};
constexpr std::array kMainHelp{
    MenuItemSpec{kCmdKeysAndMouse, "&Keys and Mouse ..."},
    MenuItemSpec{kCmdAbout, "&About Folvenrix..."},
};

constexpr std::array kMainMenus{
    MenuSpec{"&File", kMainFile},
    MenuSpec{"&View", kViewMenu},
    MenuSpec{"&Help", kMainHelp},
};

// The single "Recent File" item carries the first id of a whole range; see IsRecentFileCommand for
// the others.
constexpr std::array kDocFile{
    MenuItemSpec{kCmdFileNew, "&New\tCtrl+N"},
    MenuItemSpec{kCmdFileOpen, "&Open...\tCtrl+O"},
    MenuItemSpec{kCmdFileClose, "&Close"},
    MenuItemSpec{kCmdFileSave, "&Save\tCtrl+S"},
    MenuItemSpec{kCmdFileSaveAs, "Save &As..."},
    kSep,
    MenuItemSpec{kCmdExport, "&Export"},
    MenuItemSpec{kCmdExportText, "Export Text ..."},
    MenuItemSpec{kCmdImportText, "Import Text ..."},
    MenuItemSpec{kCmdExportObj, "Export Obj ..."},
    MenuItemSpec{kCmdExportMesh, "Export Mesh ..."},
    kSep,
    MenuItemSpec{kCmdLoadReferenceImage, "Load Reference Image ..."},
    kSep,
    MenuItemSpec{kCmdPrint, "&Print...\tCtrl+P"},
    MenuItemSpec{kCmdPrintPreview, "Print Pre&view"},
    MenuItemSpec{kCmdPrintSetup, "P&rint Setup..."},
    kSep,
    MenuItemSpec{kCmdRecentFile, "Recent File"},
    kSep,
    MenuItemSpec{kCmdExit, "E&xit"},
};
constexpr std::array kDocEdit{
    MenuItemSpec{kCmdEditUndo, "&Undo\tCtrl+Z"},
    MenuItemSpec{kCmdEditRedo, "&Redo\tCtrl+Y"},
    kSep,
    MenuItemSpec{kCmdEditCut, "Cu&t\tCtrl+X"},
    MenuItemSpec{kCmdEditCopy, "&Copy\tCtrl+C"},
    MenuItemSpec{kCmdEditPaste, "&Paste\tCtrl+V"},
};
constexpr std::array kDocSetting{
    MenuItemSpec{kCmdScaling, "&Scaling"},
    MenuItemSpec{kCmdTolerance, "&Tolerance"},
    MenuItemSpec{kCmdLod, "&LOD"},
    kSep,
    MenuItemSpec{kCmdUserInterface, "User Interface ..."},
};
constexpr std::array kDocAction{
    MenuItemSpec{kCmdSketch, "&Sketch"},
    kSep,
    MenuItemSpec{kCmdTriangulate, "&Triangulate"},
    MenuItemSpec{kCmdRedraw, "&Redraw"},
    kSep,
    MenuItemSpec{kCmdPolygonize, "&Polygonize"},
    MenuItemSpec{kCmdBend, "&Bend"},
    MenuItemSpec{kCmdCut, "&Cut"},
    kSep,
    MenuItemSpec{kCmdNewObject, "&New Object"},
    MenuItemSpec{kCmdMergeObject, "&Merge Object"},
    kSep,
    MenuItemSpec{kCmdAddToPreviousList, "Add to previous list"},
    MenuItemSpec{kCmdFitMesh, "Fitting a mesh ..."},
};
constexpr std::array kDocTriangle{
    MenuItemSpec{kCmdTriangleLoad, "Load ..."},
    MenuItemSpec{kCmdTriangleSave, "Save ..."},
};
constexpr std::array kDocTransform{
    MenuItemSpec{kCmdRotateZoom, "&Rotate and Zoom"},
    MenuItemSpec{kCmdTranslate, "&Translate"},
    MenuItemSpec{kCmdReset, "Re&set"},
    kSep,
    MenuItemSpec{kCmdLocalRotate, "&Local Rotate"},
};
constexpr std::array kDocSelect{
    MenuItemSpec{kCmdNextObject, "&Next Object"},
    MenuItemSpec{kCmdPreviousObject, "&Previous Object"},
    MenuItemSpec{kCmdNextSkeletalPoint, "Next &Skeletal Point"},
    MenuItemSpec{kCmdPreviousSkeletalPoint, "Previous S&keletal Point"},
};
constexpr std::array kDocDisplay{
    MenuItemSpec{kCmdWireframe, "&Wireframe"},      MenuItemSpec{kCmdSolid, "&Solid"},
    MenuItemSpec{kCmdSkeleton, "S&keleton"},        kSep,
    MenuItemSpec{kCmdGuideLines, "&Guide Lines"},   MenuItemSpec{kCmdReferenceImage, "&Reference Image"},
    MenuItemSpec{kCmdLiveSurface, "L&ive Surface"},
};
constexpr std::array kDocWindow{
    MenuItemSpec{kCmdNewWindow, "&New Window"},
    MenuItemSpec{kCmdCascade, "&Cascade"},
    MenuItemSpec{kCmdTile, "&Tile"},
    MenuItemSpec{kCmdArrangeIcons, "&Arrange Icons"},
};
constexpr std::array kDocHelp{
    MenuItemSpec{kCmdKeysAndMouse, "&Keys and Mouse ..."},
    MenuItemSpec{kCmdAbout, "&About Brisel..."},
};

// The order matters to the lookups as well as to the menu bar. "Cu&t" under Edit and "&Cut" under
// Action both read "Cut", and FindCommandByName meets the one under Edit first.
constexpr std::array kDocMenus{
    MenuSpec{"&File", kDocFile},        MenuSpec{"&Edit", kDocEdit},
    MenuSpec{"Setting", kDocSetting},   MenuSpec{"&Action", kDocAction},
    MenuSpec{"Triangle", kDocTriangle}, MenuSpec{"&Transform", kDocTransform},
    MenuSpec{"&Select", kDocSelect},    MenuSpec{"&Display", kDocDisplay},
    MenuSpec{"&View", kViewMenu},       MenuSpec{"&Window", kDocWindow},
    MenuSpec{"&Help", kDocHelp},
};

// The element type is spelled out as int because the accessor below hands the array out as a span
// of const int.
constexpr auto kMainTools = std::to_array<int>({
    kCmdFileNew,     kCmdFileOpen,       kCmdFileSave,   kCmdPrint,       kCmdAbout,
    kCmdWindowSaver, kSeparator,         kCmdNewObjects, kCmdSketch,      kCmdSketchInnerPart,
    kCmdSketchLine,  kCmdNegativeSketch, kCmdFitOutline, kSeparator,      kCmdGroupSelection,
    kCmdMirror,      kCmdClone,          kSeparator,     kCmdTriangulate, kCmdPolygonize,
    kCmdBend,        kCmdFastEvaluation, kSeparator,     kCmdRotateZoom,  kCmdTranslate,
    kCmdReset,       kCmdLoadTexture,    kCmdSkeleton,   kCmdWireframe,   kCmdSolid,
});

// None of these commands is in a menu or on the main toolbar, so this array alone makes
// IsTableCommand accept them. An id taken out of here can no longer be found by its tool tip
// either.
constexpr auto kShapeTools = std::to_array<int>({
    kCmdGroupParameters,
    kCmdProfileEditing,
    kCmdXYProfileEditing,
    kCmdBlockShape,
    kCmdSmoothing,
    kSeparator,
    kCmdLodSettings,
    kCmdPolygonizeAll,
    kSeparator,
    kCmdChangeDrawingState,
    kCmdAttachComponents,
    kCmdCartoonEffects,
    kCmdCloseWindow,
});

// PromptOf splits Text at its first newline. Spaces around the newline stay in both halves, and
// only the name search trims them.
struct PromptEntry {
  int Id;
  std::string_view Text;  // status prompt, "\n", tool tip
};

// The program's own prompts, then the framework's standard ones.
constexpr std::array kPrompts{
    PromptEntry{kCmdTriangulate, "Triangulate the hand-drawn shape\nTriangulate"},
    PromptEntry{kCmdRedraw, "Redraw the scene\nRedraw"},
    PromptEntry{kCmdExport, "Export to other file formats\nExport to other file formats"},
    PromptEntry{kCmdPolygonize, "Polygonize the shape\nPolygonize"},
    PromptEntry{kCmdRotateZoom, "Rotate and zoom the object\nRotate and Zoom"},
    PromptEntry{kCmdTranslate, "Translate the object\nTranslate"},
    PromptEntry{kCmdReset, "Reset to the default position\nReset"},
    PromptEntry{kCmdWireframe, "Display model as wireframe\nWireframe"},
    PromptEntry{kCmdSolid, "Display model as solid\nSolid"},
    PromptEntry{kCmdSketch, "Sketch the outline\nSketch"},
    PromptEntry{kCmdBend, "Bend the object\nBend"},
    PromptEntry{kCmdNewObject, "Create a new object\nNew Object"},
    PromptEntry{kCmdMergeObject, "Merge Object\nMerge Object"},
    PromptEntry{kCmdLocalRotate, "Rotate the object locally\nLocal Rotate"},
    PromptEntry{kCmdNextObject, "Select next object\nNext Object"},
    PromptEntry{kCmdPreviousObject, "Select previous object\nPrevious Object"},
    PromptEntry{kCmdCut, "Cut the object\nCut"},
    PromptEntry{kCmdSkeleton, "Display skeleton\nSkeleton"},
    PromptEntry{kCmdScaling, "Enable scaling in bending\nScaling"},
    PromptEntry{kCmdTolerance, "Set the tolerance\nTolerance"},
    PromptEntry{kCmdNextSkeletalPoint, "Select next skeletal point\nNext Skeletal Point"},
    PromptEntry{kCmdPreviousSkeletalPoint, "Select previous skeletal point\nPrevious Skeletal Point"},
    PromptEntry{kCmdLod, "Set the level of details\nLOD"},
    PromptEntry{kCmdGuideLines, "Display Guide Lines\nGuide Lines"},
    PromptEntry{kCmdUserInterface, "User Interface setting"},
    PromptEntry{kCmdGroupSelection, "Group selection\nGroup selection"},
    PromptEntry{kCmdGroupParameters, "Set skeleton group values ...\n group skeleton parameters"},
    PromptEntry{kCmdFastEvaluation, "Fast evaluation \nFast evaluation"},
    PromptEntry{kCmdMirror, "Mirror a selected skeleton... \n Mirror"},
    PromptEntry{kCmdLoadTexture, "Load Texture \n Load Texture"},
    PromptEntry{kCmdSketchLine, "Skeletone or Guide Line\nSketch Line"},
    PromptEntry{kCmdClone, "Clone Skeleton\nClone"},
    PromptEntry{kCmdWindowSaver, "Window Saver\nWindow Saver"},
    PromptEntry{kCmdSketchInnerPart, "Sketch inner part\nSketch inner part"},
    PromptEntry{kCmdLodSettings, "Lod Settings\nLOD settings"},
    PromptEntry{kCmdNewObjects, "New objects\nNew objects"},
    PromptEntry{kCmdAttachComponents, "Attch Components\nAttch Components"},
    PromptEntry{kCmdProfileEditing, "Profile editing\nProfile editing"},
    PromptEntry{kCmdPolygonizeAll, "Polygonize all\nPolygonize all"},
    PromptEntry{kCmdBlockShape, "Block Shape\nBlock Shape"},
    PromptEntry{kCmdSmoothing, "Smoothing\nSmoothing"},
    PromptEntry{kCmdXYProfileEditing, "X-Y Profile editing\nX-Y Profile editing"},
    PromptEntry{kCmdCartoonEffects, "Carton effects\nCarton effects"},
    PromptEntry{kCmdCloseWindow, "Close window\nClose window"},
    PromptEntry{kCmdChangeDrawingState, "Change drawing state\nChange drawing state"},
    PromptEntry{kCmdFitMesh, "Fitting a mesh ..."},
    PromptEntry{kCmdExportMesh, "Export the meshes as glTF binary, STL or PLY\nExport Mesh"},
    PromptEntry{kCmdLoadReferenceImage,
                "Load a PNG or JPEG picture to trace behind the scene\nLoad Reference Image"},
    PromptEntry{kCmdReferenceImage, "Show or hide the reference picture\nReference Image"},
    PromptEntry{kCmdKeysAndMouse, "List every key, mouse action and mode of the view\nKeys and Mouse"},
    PromptEntry{kCmdLiveSurface, "Polygonize the current object while its skeleton is dragged\nLive Surface"},
    PromptEntry{kCmdRecentFile, "Open this document"},
    PromptEntry{kCmdAbout, "Display program information, version number and copyright\nAbout"},
    PromptEntry{kCmdExit, "Quit the application; prompts to save documents\nExit"},
    PromptEntry{kCmdToggleToolbar, "Show or hide the toolbar\nToggle ToolBar"},
    PromptEntry{kCmdToggleStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    PromptEntry{kCmdFileNew, "Create a new document\nNew"},
    PromptEntry{kCmdFileOpen, "Open an existing document\nOpen"},
    PromptEntry{kCmdFileClose, "Close the active document\nClose"},
    PromptEntry{kCmdFileSave, "Save the active document\nSave"},
    PromptEntry{kCmdFileSaveAs, "Save the active document with a new name\nSave As"},
    PromptEntry{kCmdPrintSetup, "Change the printer and printing options\nPrint Setup"},
    PromptEntry{kCmdPrint, "Print the active document\nPrint"},
    PromptEntry{kCmdPrintDirect, "Print the active document using current options\nQuick Print"},
    PromptEntry{kCmdPrintPreview, "Display full pages\nPrint Preview"},
    PromptEntry{kCmdEditUndo, "Undo the last action\nUndo"},
    PromptEntry{kCmdEditRedo, "Redo the previously undone action\nRedo"},
    PromptEntry{kCmdEditCut, "Cut the selection and put it on the Clipboard\nCut"},
    PromptEntry{kCmdEditCopy, "Copy the selection and put it on the Clipboard\nCopy"},
    PromptEntry{kCmdEditPaste, "Insert Clipboard contents\nPaste"},
    PromptEntry{kCmdNewWindow, "Open another window for the active document\nNew Window"},
    PromptEntry{kCmdArrangeIcons, "Arrange icons at the bottom of the window\nArrange Icons"},
    PromptEntry{kCmdCascade, "Arrange windows so they overlap\nCascade Windows"},
    PromptEntry{kCmdTile, "Arrange windows as non-overlapping tiles\nTile Windows"},
    PromptEntry{kCmdNextPane, "Switch to the next window pane\nNext Pane"},
    PromptEntry{kCmdPreviousPane, "Switch back to the previous window pane\nPrevious Pane"},
};

// This list is kept apart from the menus and toolbars, so a new command that shows a check mark
// has to be added here too, or IsCheckCommand returns false for it.
constexpr std::array kCheckCommands{
    kCmdRotateZoom,      kCmdTranslate,
    kCmdWireframe,       kCmdSolid,
    kCmdSketch,          kCmdBend,
    kCmdLocalRotate,     kCmdSkeleton,
    kCmdScaling,         kCmdGuideLines,
    kCmdReferenceImage,  kCmdGroupSelection,
    kCmdFastEvaluation,  kCmdSketchLine,
    kCmdSketchInnerPart, kCmdAttachComponents,
    kCmdCartoonEffects,  kCmdChangeDrawingState,
    kCmdNegativeSketch,  kCmdFitOutline,
    kCmdLiveSurface,     kCmdToggleToolbar,
    kCmdToggleStatusBar,
};

// Commands reached only through accelerators.
constexpr std::array kAcceleratorOnly{kCmdNextPane, kCmdPreviousPane};

// A linear search that serves the toolbar arrays and the other id lists alike, whatever their
// length.
template <typename Range>
bool Contains(const Range& range, int id) {
  return std::find(std::begin(range), std::end(range), id) != std::end(range);
}

// Looks at the items of each menu and not at the menu titles, which have no id of their own.
bool InMenus(std::span<const MenuSpec> menus, int id) {
  return std::any_of(menus.begin(), menus.end(), [id](const MenuSpec& menu) {
    return std::any_of(menu.Items.begin(), menu.Items.end(),
                       [id](const MenuItemSpec& item) { return item.Id == id; });
  });
}

// The framework numbers its own commands from here on.
constexpr int kFirstFrameworkCommand = 0xE000;

// Strips spaces only, at both ends. Tool tips such as " Mirror", written with a space after the
// newline, need this to match a typed name.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // For empty or all-blank text first is npos, and substr would throw on it, so this case returns
  // early.
  if (first == std::string_view::npos) return {};
  // For " Mirror" first is 1 and the last letter is at 6, which gives a length of 6 - 1 + 1 = 6.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A menu text as it reads: no mnemonic marks ("&&" is a plain "&"), no accelerator.
std::string ReadableText(std::string_view text) {
  // Without a tab find gives npos, and substr then keeps the whole text.
  text = text.substr(0, text.find('\t'));
  std::string readable;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and copies the character after it unchecked, so "Cu&t" gives "Cut" and "&&"
    // gives one "&". A mark that ends the text has nothing after it and is copied as it stands.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    readable += text[i];
  }
  return readable;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  // The form of equal that takes both ends also compares lengths, so a name that is only the
  // beginning of the other does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is defined only for EOF and the values of unsigned char, and a plain char may be
    // negative, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// The spans point into constants with static storage, so callers may keep them for as long as the
// program runs.
std::span<const MenuSpec> MainFrameMenus() { return kMainMenus; }
std::span<const MenuSpec> DocumentMenus() { return kDocMenus; }
std::span<const int> MainToolbarCommands() { return kMainTools; }
std::span<const int> ShapeToolbarCommands() { return kShapeTools; }

// An id without an entry gives an empty prompt and is no error. If an id were listed twice, the
// first entry would be used.
CommandPrompt PromptOf(int id) {
  // The recent files share one prompt, stored under the first id of their range.
  if (IsRecentFileCommand(id)) id = kCmdRecentFile;
  const auto entry =
      std::find_if(kPrompts.begin(), kPrompts.end(), [id](const PromptEntry& e) { return e.Id == id; });
  if (entry == kPrompts.end()) return {};
  const std::size_t newline = entry->Text.find('\n');
  // Text without a newline is all status prompt and leaves the tool tip empty, as with
  // kCmdFitMesh.
  if (newline == std::string_view::npos) return {entry->Text, {}};
  return {entry->Text.substr(0, newline), entry->Text.substr(newline + 1)};
}

bool IsCheckCommand(int id) { return Contains(kCheckCommands, id); }

// The range is half open: its last id is kCmdRecentFile + kRecentFileCapacity - 1.
bool IsRecentFileCommand(int id) { return id >= kCmdRecentFile && id < kCmdRecentFile + kRecentFileCapacity; }

// Tells whether a command can be reached from a menu, a toolbar or the accelerator-only list. A
// prompt alone is not enough: kCmdPrintDirect has one but stands in none of these tables.
bool IsTableCommand(int id) {
  // This has to come first, because both toolbar arrays contain kSeparator and the search in them
  // would accept it.
  if (id == kSeparator) return false;
  return IsRecentFileCommand(id) || InMenus(kDocMenus, id) || InMenus(kMainMenus, id) ||
         Contains(kMainTools, id) || Contains(kShapeTools, id) || Contains(kAcceleratorOnly, id);
}

// Gives the first place of a command as menu title and item text, so kCmdLod yields "Setting >
// LOD". A command that is only on a toolbar, such as kCmdMirror, yields an empty string.
std::string MenuPathOf(int id) {
  // The document's menus are searched first, so a command found in both bars is described by its
  // place there.
  for (const std::span<const MenuSpec> menus : {DocumentMenus(), MainFrameMenus()})
    for (const MenuSpec& menu : menus)
      for (const MenuItemSpec& item : menu.Items)
        if (item.Id == id && id != kSeparator)
          return ReadableText(menu.Title) + " > " + ReadableText(item.Text);
  return {};
}

// Searches the menu texts first and the tool tips after them, so a command answers to either.
// "&Open...\tCtrl+O" reads "Open...", with its dots, while the tool tip adds plain "Open" for the
// same command. No match gives an empty optional.
std::optional<int> FindCommandByName(std::string_view name) {
  std::optional<int> found;
  const auto consider = [&found, name](int id, std::string_view text) {
    // The id check drops separators and commands that have a prompt but no place in the tables.
    // The check for empty text keeps a prompt without a tool tip from matching an empty name.
    if (!IsTableCommand(id) || text.empty() || !SameName(text, name)) return;
    // The first match stays, with one exception: a framework command gives way to a later match
    // from the program's own ids, below 0xE000. Once such an id is found, nothing replaces it. For
    // "Cut", the item under Edit is therefore kept unless its id is in the framework's range and
    // that of the Action item is not.
    if (!found || (*found >= kFirstFrameworkCommand && id < kFirstFrameworkCommand)) found = id;
  };
  // This walk cannot stop at the first hit, since a later item may still replace a framework
  // command.
  for (const std::span<const MenuSpec> menus : {DocumentMenus(), MainFrameMenus()})
    for (const MenuSpec& menu : menus)
      for (const MenuItemSpec& item : menu.Items) consider(item.Id, ReadableText(item.Text));
  // Tool tips come last, so among ids of the same kind a menu text wins over a tool tip. They are
  // also the only names of commands that appear on toolbars alone.
  for (const PromptEntry& entry : kPrompts) consider(entry.Id, PromptOf(entry.Id).ToolTip);
  return found;
}

}  // namespace brisel
