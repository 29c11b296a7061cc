/*
 * Runs the MDI main window: it builds the bars, creates a child frame for each document window
 * asked for, and sends commands along a route of targets. Menu events and state updates take the
 * same route, so the targets that run a command are also the ones asked whether it is enabled. The
 * frame is itself a target and answers from its table of rows. Title and state field are refreshed
 * at idle time from the active child. Create must succeed before the other methods are used, since
 * they rely on the bars it makes.
 */
#include "app/main_frame.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <iterator>

#include "app/accelerators.h"
#include "app/app_strings.h"
#include "app/child_frame.h"
#include "app/menu_builder.h"
#include "app/model_drop_target.h"
#include "app/toolbar_builder.h"
#include "core/command_table.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

constexpr int kMainIconSize = 16;
constexpr int kShapeIconSize = 24;

// The status bar's fields: menu and tool prompts, the view's sketch
// coordinates, and the active view's mode and selection.
constexpr int kPromptField = 0;
constexpr int kStateField = 2;
// Negative widths are shares of the free space, not pixels: with 900 pixels to divide, the fields
// get about 300, 200 and 400.
constexpr int kStatusWidths[] = {-3, -2, -4};

}  // namespace

CMainFrame::CMainFrame(DocumentManager& documents, Scene& scene, Framework& framework,
                       CommandTarget& application, const RecentFileList& recentFiles,
                       wxPageSetupDialogData& pageSetup)
    : documents_(documents),
      scene_(scene),
      framework_(framework),
      application_(application),
      recentFiles_(recentFiles),
      pageSetup_(pageSetup) {}

bool CMainFrame::Create(const FrameRect& rect) {
  // The native window has to exist before the bars and the sizer can be attached to it.
  // wxFRAME_NO_WINDOW_MENU keeps the toolkit from adding a Window menu of its own.
  if (!wxMDIParentFrame::Create(nullptr, wxID_ANY, kMainWindowTitle, wxPoint(rect.X, rect.Y),
                                wxSize(rect.Width, rect.Height),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
    return false;
  SetMenuBar(BuildMenuBar(MainFrameMenus()));
  SetAcceleratorTable(MainAccelerators());

  mainToolBar_ = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  if (mainToolBar_ == nullptr || !PopulateToolBar(*mainToolBar_, MainToolbarCommands(), kMainIconSize))
    return false;
  // A frame manages just one toolbar by itself, so this second one is a plain child window. The
  // sizer puts it at its natural width beside the MDI client area, which takes the remaining
  // space.
  shapeToolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_VERTICAL | wxTB_FLAT);
  if (!PopulateToolBar(*shapeToolBar_, ShapeToolbarCommands(), kShapeIconSize)) return false;
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(shapeToolBar_, 0, wxEXPAND);
  sizer->Add(GetClientWindow(), 1, wxEXPAND);
  SetSizer(sizer);

  if (CreateStatusBar(static_cast<int>(std::size(kStatusWidths))) == nullptr) return false;
  SetStatusWidths(static_cast<int>(std::size(kStatusWidths)), kStatusWidths);
  SetStatusBarPane(kPromptField);
  UpdateRecentFileMenus();
  // A dropped model opens once the drop is over, so questions and messages
  // do not hold up the program the file came from.
  SetDropTarget(new ModelDropTarget(
      [this](const std::string& path) { CallAfter([this, path] { documents_.OpenDocumentFile(path); }); }));

  Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUi, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  // Idle events follow each burst of input, so title and state field catch up without the
  // documents or views having to notify the frame. Skip lets the toolkit do its own idle work,
  // which includes the state updates of menus and toolbars.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateTitle();
    UpdateStateField();
    event.Skip();
  });
  return true;
}

CChildFrame* CMainFrame::ActiveChildFrame() const { return dynamic_cast<CChildFrame*>(GetActiveChild()); }

// Lists the targets from the most specific to the most general. It is built afresh for each
// command because the active child can change between two of them. Without a child, or while its
// document is closing, just the frame and the application remain, so no command reaches a view
// that is being taken down.
std::vector<CommandTarget*> CMainFrame::Route() {
  CChildFrame* child = ActiveChildFrame();
  if (child == nullptr || child->Document().Closing()) return {this, &application_};
  return {&child->SessionTarget(),
          &child->LodTarget(),
          &child->DialogTarget(),
          &child->PrintTarget(),
          this,
          &application_};
}

CommandUiState CMainFrame::CommandState(int id) { return RouteUpdate(Route(), id); }

bool CMainFrame::RunCommand(int id) { return RouteCommand(Route(), id); }

void CMainFrame::OnMenu(wxCommandEvent& event) {
  const int id = CommandOfToolkitId(event.GetId());
  // Ids outside the command table belong to the toolkit or to other handlers, and Skip passes them
  // on.
  if (!IsTableCommand(id)) {
    event.Skip();
    return;
  }
  RunCommand(id);
}

void CMainFrame::OnUpdateUi(wxUpdateUIEvent& event) {
  const int id = CommandOfToolkitId(event.GetId());
  if (!IsTableCommand(id)) {
    event.Skip();
    return;
  }
  const CommandUiState state = CommandState(id);
  event.Enable(state.Enabled);
  // The toolkit accepts a check mark on checkable items alone, so the call is limited to the
  // commands that BuildMenu gives check items.
  if (IsCheckCommand(id)) event.Check(state.Checked);
}

std::span<const CommandRow<CMainFrame>> CMainFrame::CommandRows() {
  using Frame = CMainFrame;
  constexpr auto kEnabled = AlwaysEnabled<Frame>;
  // The rows are static because the returned span merely points at them. Each row pairs an action
  // with its state function, and OnCommand and OnUpdateCommand read the same table, so a new frame
  // command needs one row here and no further dispatch code.
  static const CommandRow<Frame> kRows[] = {
      {kCmdToggleToolbar, [](Frame& f) { f.ShowToolBars(!f.mainToolBar_->IsShown()); },
       [](Frame& f) {
         // ShowToolBars shows or hides both toolbars together, so the main toolbar's visibility
         // stands for the pair.
         return CommandUiState{true, f.mainToolBar_->IsShown()};
       }},
      {kCmdToggleStatusBar,
       [](Frame& f) {
         f.GetStatusBar()->Show(!f.GetStatusBar()->IsShown());
         // Showing or hiding the bar does not lay the frame out again. The size event makes it
         // give the freed strip to the client area, or take it back.
         f.SendSizeEvent();
       },
       [](Frame& f) {
         return CommandUiState{true, f.GetStatusBar()->IsShown()};
       }},
      {kCmdNewWindow,
       [](Frame& f) {
         if (CChildFrame* child = f.ActiveChildFrame()) f.documents_.NewWindow(child->Document());
       },
       [](Frame& f) {
         return CommandUiState{f.ActiveChildFrame() != nullptr, false};
       }},
      {kCmdCascade, [](Frame& f) { f.Cascade(); }, kEnabled},
      {kCmdTile, [](Frame& f) { f.Tile(); }, kEnabled},
      {kCmdArrangeIcons, [](Frame& f) { f.ArrangeIcons(); }, kEnabled},
  };
  return kRows;
}

bool CMainFrame::OnCommand(int id) { return RunCommandRow(CommandRows(), *this, id); }

std::optional<CommandUiState> CMainFrame::OnUpdateCommand(int id) {
  return CommandRowState(CommandRows(), *this, id);
}

void CMainFrame::ShowToolBars(bool show) {
  mainToolBar_->Show(show);
  shapeToolBar_->Show(show);
  Layout();
  SendSizeEvent();
}

DocumentWindow* CMainFrame::CreateDocumentWindow(CFolvenrixDoc& document) {
  const wxSize client = GetClientWindow()->GetClientSize();
  auto* child = new CChildFrame(*this, document, documents_, scene_, framework_, pageSetup_,
                                ChildFrameRect(client.GetWidth(), client.GetHeight()));
  // Each child frame can carry its own menu bar, which the toolkit shows in place of the main one
  // while that child is active. A new bar gets the current recent files here, as
  // UpdateRecentFileMenus has reached just the windows that existed when it ran.
  if (wxMenuBar* menuBar = child->GetMenuBar()) UpdateRecentFileItems(*menuBar, recentFiles_.Files());
  child->Show();
  child->Activate();
  return child;
}

CFolvenrixDoc* CMainFrame::ActiveDocument() {
  CChildFrame* child = ActiveChildFrame();
  return child != nullptr ? &child->Document() : nullptr;
}

void CMainFrame::UpdateRecentFileMenus() {
  if (wxMenuBar* menuBar = GetMenuBar()) UpdateRecentFileItems(*menuBar, recentFiles_.Files());
  // The client window's children are plain wxWindow pointers, so the cast picks out the document
  // frames and passes over anything else.
  for (wxWindow* window : GetClientWindow()->GetChildren()) {
    if (auto* child = dynamic_cast<CChildFrame*>(window); child != nullptr && child->GetMenuBar() != nullptr)
      UpdateRecentFileItems(*child->GetMenuBar(), recentFiles_.Files());
  }
}

void CMainFrame::UpdateTitle() {
  CChildFrame* child = ActiveChildFrame();
  const wxString title = child == nullptr ? wxString(kMainWindowTitle)
                                          : wxString(kMainWindowTitle) + " - " +
                                                wxString::FromUTF8(documents_.ShownTitle(child->Document()));
  // A title set by the view (the picked hit point) stays until the active
  // document's own title or its modified mark changes.
  if (title == lastDocumentTitle_) return;
  // The comparison is with the last title set here, not with the one on screen. If the view has
  // put up its own text, the idle handler therefore leaves it alone until the computed document
  // title differs.
  lastDocumentTitle_ = title;
  SetTitle(title);
}

void CMainFrame::UpdateStateField() {
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  CChildFrame* child = ActiveChildFrame();
  const wxString text = child == nullptr || child->Document().Closing()
                            ? wxString()
                            : wxString::FromUTF8(child->View().StateStatusText());
  // This runs at every idle event, so the field is written just when its text differs, which
  // avoids constant repainting.
  if (bar->GetStatusText(kStateField) != text) SetStatusText(text, kStateField);
}

// Exit and the window's close button: the scene goes with the program, so a
// modified one is offered for saving first, unless the close cannot wait.
void CMainFrame::OnClose(wxCloseEvent& event) {
  // SaveModifiedScene returning false stops the close, and the window stays with its documents
  // untouched. When the close cannot be vetoed, for example at the end of a session, the
  // short-circuit skips the question altogether.
  if (event.CanVeto() && !documents_.SaveModifiedScene()) {
    event.Veto();
    return;
  }
  // The documents are closed while the frame and its child windows still exist. Destroy comes last
  // and defers the deletion until pending events are handled, so this handler can return normally.
  documents_.CloseAllDocuments();
  Destroy();
}

}  // namespace brisel
