#pragma once

#include <wx/headerctrl.h>
#include <wx/propgrid/manager.h>

#include <memory>
#include <unordered_map>

#include "core/framework.h"
#include "document/inspector_items.h"

namespace brisel {

// What the grid tells its parent: the event's int is the code
// (kInspectorEditChanged, kInspectorValueChanged), its client data the item.
wxDECLARE_EVENT(EVT_OBJECT_INSPECTOR, wxCommandEvent);

// The property grid of the parameter dialogs: a "Property" / "Value" table of
// items bound to the dialog's own variables, edited in place. The toolkit's
// property grid draws the rows and runs the editors; the item list decides
// what a commit stores, refuses out-of-range numbers (the warning goes
// through the framework and the editor stays open) and tells the parent.
// A click on the "Property" header sorts the top-level rows, alternating;
// Ctrl+Down and Ctrl+Up commit and move to the next or previous sibling.
class ObjectInspectorCtrl : public wxPropertyGridManager, public InspectorRows {
 public:
  ObjectInspectorCtrl(wxWindow* parent, wxWindowID id, Framework& framework);
  ~ObjectInspectorCtrl() override;

  InspectorItem& AddItem(std::unique_ptr<InspectorItem> item) override;
  InspectorItem& AddChild(InspectorItem& parent, std::unique_ptr<InspectorItem> child) override;
  const InspectorItemList& Items() const { return items_; }

  // Commits the open editor; false (the warning shown, the editor open)
  // when its value is refused.
  bool CommitItem();
  // The item whose row is selected, if any.
  InspectorItem* CurrentItem();
  wxPGProperty* PropertyOf(const InspectorItem& item) const;

 private:
  void Rebuild();
  void AppendRow(InspectorItem& item);
  void OnChanging(wxPropertyGridEvent& event);
  void OnChanged(wxPropertyGridEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnHeaderClick(wxHeaderCtrlEvent& event);
  void Navigate(bool down);
  void TellParent(int code, InspectorItem& item);

  Framework& framework_;
  InspectorItemList items_;
  std::unordered_map<const InspectorItem*, wxPGProperty*> properties_;
};

}  // namespace brisel
