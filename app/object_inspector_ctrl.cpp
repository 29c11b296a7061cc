/*
 * Shows a tree of inspector items as rows of a wxPropertyGrid and carries edits back to the
 * variables the items are bound to. The item list is the master copy: rows are thrown away and
 * rebuilt from it after each addition or sort, with the client data leading from row to item and
 * properties_ from item to row. A commit first passes OnChanging, where the list stores or refuses
 * the value, and then OnChanged, which brings the displayed rows in line. The list's notifications
 * leave through TellParent as EVT_OBJECT_INSPECTOR events.
 */
#include "app/object_inspector_ctrl.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

namespace brisel {
wxDEFINE_EVENT(EVT_OBJECT_INSPECTOR, wxCommandEvent);

namespace {

constexpr const char* kLabelCaption = "Property";
constexpr const char* kValueCaption = "Value";

// Red sits in the lowest byte, then green, then blue: 0x00FF8040 gives red 0x40, green 0x80 and
// blue 0xFF. PackedOfColour is the inverse and leaves the top byte zero.
wxColour ColourOfPacked(std::uint32_t packed) {
  return {static_cast<unsigned char>(packed & 0xff), static_cast<unsigned char>((packed >> 8) & 0xff),
          static_cast<unsigned char>((packed >> 16) & 0xff)};
}

std::uint32_t PackedOfColour(const wxColour& colour) {
  return static_cast<std::uint32_t>(colour.Red()) | static_cast<std::uint32_t>(colour.Green()) << 8 |
         static_cast<std::uint32_t>(colour.Blue()) << 16;
}

wxDateTime DateOf(InspectorTime time) {
  // The count is passed on as seconds since the epoch, matching the seconds EditedValue builds
  // from the edited date.
  return wxDateTime(static_cast<time_t>(time.time_since_epoch().count()));
}

// The toolkit's row for an item; its name only needs to be unique, labels
// repeat ("Skeleton" is a drawing item and a colour).
wxPGProperty* PropertyFor(const InspectorItem& item, int serial) {
  const wxString label = wxString::FromUTF8(item.Label());
  const wxString name = wxString::Format("item%d", serial);
  switch (item.Kind()) {
    case InspectorKind::Category:
      return new wxPropertyCategory(label, name);
    case InspectorKind::Bool:
      return new wxBoolProperty(label, name, *std::get<bool*>(item.Binding()));
    case InspectorKind::DateTime: {
      auto* property = new wxDateProperty(label, name, DateOf(*std::get<InspectorTime*>(item.Binding())));
      if (item.TimeFormat()) property->SetFormat("%X");
      return property;
    }
    case InspectorKind::Color:
      return new wxColourProperty(label, name, ColourOfPacked(*std::get<std::uint32_t*>(item.Binding())));
    case InspectorKind::String:
      // A string with choices becomes a drop-down whose value is an index, and EditedValue turns
      // that index back into the choice's text. Without choices it falls through to the plain text
      // row, which also serves the numeric kinds.
      if (!item.Choices().empty()) {
        wxPGChoices choices;
        for (const std::string& choice : item.Choices()) choices.Add(wxString::FromUTF8(choice));
        auto* property = new wxEnumProperty(label, name, choices);
        property->SetValueFromString(wxString::FromUTF8(item.DisplayText()));
        return property;
      }
      [[fallthrough]];
    default:
      return new wxStringProperty(label, name, wxString::FromUTF8(item.DisplayText()));
  }
}

// What the row's editor holds, as the item list reads it.
InspectorEditorValue EditedValue(const InspectorItem& item, const wxVariant& value) {
  switch (item.Kind()) {
    case InspectorKind::Bool:
      return value.GetBool();
    case InspectorKind::DateTime:
      return InspectorTime(std::chrono::seconds(value.GetDateTime().GetTicks()));
    case InspectorKind::Color: {
      // A colour row holds a plain colour or, once "Custom" was chosen, a
      // colour with the choice made.
      if (value.GetType() == "wxColour") {
        wxColour colour;
        colour << value;
        return PackedOfColour(colour);
      }
      wxColourPropertyValue colour;
      colour << value;
      return PackedOfColour(colour.m_colour);
    }
    case InspectorKind::String:
      if (!item.Choices().empty()) {
        const long index = value.GetLong();
        // An index that names no choice, such as -1 for no selection, yields the item's present
        // text, so the commit keeps the old value instead of reading outside the list.
        if (index < 0 || static_cast<std::size_t>(index) >= item.Choices().size()) return item.DisplayText();
        return item.Choices()[static_cast<std::size_t>(index)];
      }
      [[fallthrough]];
    default:
      // Numbers travel as the typed text too. Parsing and range checks are left to the item list,
      // which can refuse them in OnChanging.
      return value.GetString().utf8_string();
  }
}

}  // namespace

ObjectInspectorCtrl::ObjectInspectorCtrl(wxWindow* parent, wxWindowID id, Framework& framework)
    : wxPropertyGridManager(parent, id, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER,
                            "ObjectInspectorCtrl"),
      framework_(framework) {
  AddPage();
  ShowHeader();
  SetColumnTitle(0, kLabelCaption);
  SetColumnTitle(1, kValueCaption);
  items_.SetListener([this](int code, InspectorItem& item) { TellParent(code, item); });
  Bind(wxEVT_PG_CHANGING, &ObjectInspectorCtrl::OnChanging, this);
  Bind(wxEVT_PG_CHANGED, &ObjectInspectorCtrl::OnChanged, this);
  // The fold state is kept in the item because the row does not survive a Rebuild. AppendRow reads
  // it back to collapse the new row.
  Bind(wxEVT_PG_ITEM_COLLAPSED, [this](wxPropertyGridEvent& event) {
    if (auto* item = static_cast<InspectorItem*>(event.GetProperty()->GetClientData()))
      item->SetExpanded(false);
  });
  Bind(wxEVT_PG_ITEM_EXPANDED, [this](wxPropertyGridEvent& event) {
    if (auto* item = static_cast<InspectorItem*>(event.GetProperty()->GetClientData()))
      item->SetExpanded(true);
  });
  // Typing in an editor or choosing from its list: the value is not stored yet.
  const auto edited = [this](wxCommandEvent& event) {
    // This reports the edit without storing it, and Skip leaves the event to the grid, whose
    // editor needs it to register the change.
    if (InspectorItem* item = CurrentItem()) items_.EditorChanged(*item);
    event.Skip();
  };
  Bind(wxEVT_TEXT, edited);
  Bind(wxEVT_CHOICE, edited);
  Bind(wxEVT_COMBOBOX, edited);
  // The hook sees a key before the focused editor does, so Ctrl+Up and Ctrl+Down work while a cell
  // is being edited.
  Bind(wxEVT_CHAR_HOOK, &ObjectInspectorCtrl::OnCharHook, this);
  Bind(wxEVT_HEADER_CLICK, &ObjectInspectorCtrl::OnHeaderClick, this);
}

ObjectInspectorCtrl::~ObjectInspectorCtrl() {
  // The toolkit's grid commits an open editor while it is destroyed, when
  // this control's items are already gone: close the editor first, unheard.
  Unbind(wxEVT_PG_CHANGING, &ObjectInspectorCtrl::OnChanging, this);
  Unbind(wxEVT_PG_CHANGED, &ObjectInspectorCtrl::OnChanged, this);
  GetGrid()->ClearSelection(false);
}

// The returned reference is to the item, not to its row. Each addition rebuilds the grid, so a
// wxPGProperty pointer obtained earlier from PropertyOf must not be kept across this call.
InspectorItem& ObjectInspectorCtrl::AddItem(std::unique_ptr<InspectorItem> item) {
  InspectorItem& added = items_.AddItem(std::move(item));
  Rebuild();
  return added;
}

InspectorItem& ObjectInspectorCtrl::AddChild(InspectorItem& parent, std::unique_ptr<InspectorItem> child) {
  InspectorItem& added = items_.AddChild(parent, std::move(child));
  Rebuild();
  return added;
}

bool ObjectInspectorCtrl::CommitItem() { return GetGrid()->CommitChangesFromEditor(); }

InspectorItem* ObjectInspectorCtrl::CurrentItem() {
  wxPGProperty* property = GetGrid()->GetSelection();
  return property == nullptr ? nullptr : static_cast<InspectorItem*>(property->GetClientData());
}

wxPGProperty* ObjectInspectorCtrl::PropertyOf(const InspectorItem& item) const {
  const auto found = properties_.find(&item);
  return found == properties_.end() ? nullptr : found->second;
}

// Clear deletes the row objects, so the map has to be emptied with it or PropertyOf would return
// dangling pointers. The empty map also restarts the serial numbers that AppendRow takes from its
// size. The check box attribute is set last because it applies to rows already in the grid.
void ObjectInspectorCtrl::Rebuild() {
  GetGrid()->Clear();
  properties_.clear();
  for (const std::unique_ptr<InspectorItem>& item : items_.Items()) AppendRow(*item);
  GetGrid()->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
}

void ObjectInspectorCtrl::AppendRow(InspectorItem& item) {
  wxPGProperty* property = PropertyFor(item, static_cast<int>(properties_.size()));
  property->SetClientData(&item);
  if (item.Parent() == nullptr)
    GetGrid()->Append(property);
  else
    GetGrid()->AppendIn(PropertyOf(*item.Parent()), property);
  // The row is entered in the map before the recursion, since each child looks up its parent's row
  // there. Entering it also raises the size, which gives the next row a new name: item0 for the
  // first, item1 for its first child.
  properties_[&item] = property;
  for (const std::unique_ptr<InspectorItem>& child : item.Children()) AppendRow(*child);
  // Collapsing has to wait until the children are in, because a row without children has nothing
  // to fold.
  if (!item.Children().empty() && !item.Expanded()) GetGrid()->Collapse(property);
}

void ObjectInspectorCtrl::OnChanging(wxPropertyGridEvent& event) {
  auto* item = static_cast<InspectorItem*>(event.GetProperty()->GetClientData());
  if (item == nullptr) return;
  // The bound variable is written here, before the grid takes the value over. Acceptance lets the
  // grid go on to OnChanged, while a refusal is vetoed below so that row and variable do not drift
  // apart.
  const InspectorCommit commit = items_.CommitItem(*item, EditedValue(*item, event.GetValue()));
  if (commit.Accepted) return;
  // The refused text stays in the open editor for the user to mend.
  event.Veto();
  event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
  // Told once the toolkit has finished with the editor: a message box
  // taking the focus from it would commit it again.
  CallAfter([this, warning = commit.Warning] { framework_.ShowWarning(warning); });
}

void ObjectInspectorCtrl::OnChanged(wxPropertyGridEvent& event) {
  auto* item = static_cast<InspectorItem*>(event.GetProperty()->GetClientData());
  if (item == nullptr) return;
  // A chosen radio row clears its siblings' check boxes.
  if (item->IsRadio() && item->Parent() != nullptr)
    for (const std::unique_ptr<InspectorItem>& sibling : item->Parent()->Children())
      if (wxPGProperty* row = PropertyOf(*sibling); row != nullptr && sibling->IsRadio())
        row->SetValue(wxVariant(*std::get<bool*>(sibling->Binding())));
  // Numbers show in their row's format once stored.
  switch (item->Kind()) {
    case InspectorKind::Short:
    case InspectorKind::Int:
    case InspectorKind::Float:
    case InspectorKind::Double:
      event.GetProperty()->SetValueFromString(wxString::FromUTF8(item->DisplayText()));
      break;
    default:
      break;
  }
}

void ObjectInspectorCtrl::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // The key is consumed without Skip, otherwise the editor would act on the arrow as well.
  if (event.GetModifiers() == wxMOD_CONTROL && (key == WXK_UP || key == WXK_DOWN)) {
    Navigate(key == WXK_DOWN);
    return;
  }
  event.Skip();
}

void ObjectInspectorCtrl::Navigate(bool down) {
  InspectorItem* current = CurrentItem();
  // The commit comes before the move. If the value is refused, the selection stays on the row
  // whose editor is still open.
  if (current == nullptr || !CommitItem()) return;
  InspectorItem* next = down ? items_.Next(*current) : items_.Previous(*current);
  if (next == nullptr) {
    // Past the last or first sibling there is no row to go to, so the selection is cleared and the
    // editor closes.
    GetGrid()->ClearSelection();
    return;
  }
  // Passing true puts the focus into the new row's editor, so typing can go on at once.
  if (wxPGProperty* property = PropertyOf(*next)) GetGrid()->SelectProperty(property, true);
}

void ObjectInspectorCtrl::OnHeaderClick(wxHeaderCtrlEvent& event) {
  // An open edit is committed before sorting because Rebuild destroys its editor. A refused value
  // cancels the sort and keeps the text.
  if (event.GetColumn() != 0 || !CommitItem()) return;
  items_.SortByLabel();
  Rebuild();
  // The toolkit's header keeps its columns to itself, so the sort arrow is
  // part of the caption.
  SetColumnTitle(0, wxString::FromUTF8(kLabelCaption) + (items_.SortDescending() ? " \u25bc" : " \u25b2"));
}

// The event is processed before this returns, so the parent's handler runs inside the commit or
// keystroke that caused it. The client data is a plain pointer to an item the list still owns, and
// the handler must not delete it.
void ObjectInspectorCtrl::TellParent(int code, InspectorItem& item) {
  wxCommandEvent event(EVT_OBJECT_INSPECTOR, GetId());
  event.SetEventObject(this);
  event.SetInt(code);
  event.SetClientData(&item);
  if (GetParent() != nullptr) GetParent()->GetEventHandler()->ProcessEvent(event);
}

}  // namespace brisel
