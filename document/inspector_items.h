#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace brisel {

// The types of value a property grid row can edit, in the order of the
// variable each one binds (see InspectorBinding).
enum class InspectorKind { Category, Short, Int, Float, Double, Bool, DateTime, Color, String };

// Codes the grid tells its parent: an editor's content changed (nothing is
// stored yet), and a commit changed the bound variable.
inline constexpr int kInspectorEditChanged = -100;
inline constexpr int kInspectorValueChanged = -101;

using InspectorTime = std::chrono::sys_seconds;
// The dialog's own variable a row edits; its alternative is the row's kind.
using InspectorBinding = std::variant<std::monostate, std::int16_t*, int*, float*, double*, bool*,
                                      InspectorTime*, std::uint32_t*, std::string*>;
// What an open editor holds: text for numbers and strings, the check state,
// the date, the packed RGB colour (red in bits 0-7).
using InspectorEditorValue = std::variant<std::string, bool, InspectorTime, std::uint32_t>;

// The outcome of committing an editor: refused with the warning to show
// (the editor stays open), or accepted, and whether the variable changed.
struct InspectorCommit {
  bool Accepted = false;
  bool Changed = false;
  std::string Warning;
};

// One row of a property grid, bound to a variable that outlives it.
class InspectorItem {
 public:
  static constexpr const char* kDefaultFormat = "%-5.1f";

  static std::unique_ptr<InspectorItem> Category(std::string label, bool expanded);
  static std::unique_ptr<InspectorItem> Short(std::string label, std::int16_t& value, double minimum,
                                              double maximum);
  static std::unique_ptr<InspectorItem> Int(std::string label, int& value, double minimum, double maximum);
  static std::unique_ptr<InspectorItem> Float(std::string label, float& value, double minimum, double maximum,
                                              std::string format = kDefaultFormat);
  static std::unique_ptr<InspectorItem> Double(std::string label, double& value, double minimum,
                                               double maximum, std::string format = kDefaultFormat);
  static std::unique_ptr<InspectorItem> Bool(std::string label, bool& value);
  // One choice of a radio group formed with its siblings; `group` holds the
  // index in parent of the chosen one.
  static std::unique_ptr<InspectorItem> Radio(std::string label, bool& value, int& group);
  static std::unique_ptr<InspectorItem> DateTime(std::string label, InspectorTime& value, bool timeFormat);
  static std::unique_ptr<InspectorItem> Color(std::string label, std::uint32_t& value);
  // A drop-down list of `choices`, or a plain edit box without any.
  static std::unique_ptr<InspectorItem> String(std::string label, std::string& value,
                                               std::vector<std::string> choices = {});

  InspectorKind Kind() const { return static_cast<InspectorKind>(binding_.index()); }
  const std::string& Label() const { return label_; }
  const InspectorBinding& Binding() const { return binding_; }
  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  const std::string& Format() const { return format_; }
  const std::vector<std::string>& Choices() const { return choices_; }
  bool IsRadio() const { return radioGroup_ != nullptr; }
  bool TimeFormat() const { return timeFormat_; }

  InspectorItem* Parent() const { return parent_; }
  int IndexInParent() const { return indexInParent_; }
  std::span<const std::unique_ptr<InspectorItem>> Children() const { return children_; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded) { expanded_ = expanded; }
  // Shown: at the top level, or under an expanded, shown parent.
  bool Visible() const;

  // The bound value as its row shows it: "%d" for whole numbers, the
  // item's format for real ones, the text of strings; empty for the other
  // kinds, which show a check box, a swatch or a date instead.
  std::string DisplayText() const;
  // The bound value as an editor is loaded with it.
  InspectorEditorValue EditorValue() const;

 private:
  friend class InspectorItemList;
  InspectorItem(std::string label, InspectorBinding binding) : label_(std::move(label)), binding_(binding) {}
  static std::unique_ptr<InspectorItem> Ranged(std::string label, InspectorBinding binding, double minimum,
                                               double maximum, std::string format);
  InspectorCommit Commit(const InspectorEditorValue& edited);

  std::string label_;
  InspectorBinding binding_;
  double minimum_ = 0;
  double maximum_ = 0;
  std::string format_ = kDefaultFormat;
  std::vector<std::string> choices_;
  int* radioGroup_ = nullptr;
  bool timeFormat_ = false;
  bool expanded_ = false;
  InspectorItem* parent_ = nullptr;
  int indexInParent_ = 0;
  std::vector<std::unique_ptr<InspectorItem>> children_;
};

// Where a dialog puts its rows: its grid, or a list without a window.
class InspectorRows {
 public:
  virtual ~InspectorRows() = default;
  virtual InspectorItem& AddItem(std::unique_ptr<InspectorItem> item) = 0;
  virtual InspectorItem& AddChild(InspectorItem& parent, std::unique_ptr<InspectorItem> child) = 0;
};

// The ranges the parameter dialogs give their number rows.
struct InspectorLimits {
  double Minimum;
  double Maximum;
};
inline constexpr InspectorLimits kAnyInt{-2147483648.0, 2147483647.0};
inline constexpr InspectorLimits kPositiveFloat{1.17549435082228750797e-38, 3.40282346638528859812e+38};
inline constexpr InspectorLimits kPositiveDouble{2.2250738585072014e-308, 1.7976931348623157e+308};

// The rows of a property grid without its window: owns the items, commits
// edits by kind, tells the listener what the grid tells its parent, sorts
// and walks the rows as the keyboard does.
class InspectorItemList : public InspectorRows {
 public:
  using Listener = std::function<void(int code, InspectorItem& item)>;

  InspectorItem& AddItem(std::unique_ptr<InspectorItem> item) override;
  InspectorItem& AddChild(InspectorItem& parent, std::unique_ptr<InspectorItem> child) override;
  std::span<const std::unique_ptr<InspectorItem>> Items() const { return items_; }

  void SetListener(Listener listener) { listener_ = std::move(listener); }
  // The editor of `item` changed its content.
  void EditorChanged(InspectorItem& item);
  // Stores what the editor holds after range checking; told as a change
  // only when the variable really changed.
  InspectorCommit CommitItem(InspectorItem& item, const InspectorEditorValue& edited);

  // Top-level items by label, byte-wise: ascending at the first call,
  // alternating afterwards.
  void SortByLabel();
  bool Sorted() const { return sorted_; }
  bool SortDescending() const { return sortDescending_; }

  // Ctrl+Down and Ctrl+Up: the next or previous sibling; past the last or
  // first child, the parent's next or previous one. None past the ends.
  InspectorItem* Next(const InspectorItem& item) const;
  InspectorItem* Previous(const InspectorItem& item) const;

  // The shown rows, depth first, in their order on screen.
  std::vector<InspectorItem*> VisibleRows() const;

 private:
  std::span<const std::unique_ptr<InspectorItem>> SiblingsOf(const InspectorItem& item) const;
  InspectorItem* Step(const InspectorItem& item, int direction) const;

  std::vector<std::unique_ptr<InspectorItem>> items_;
  Listener listener_;
  bool sorted_ = false;
  bool sortDescending_ = false;
};

}  // namespace brisel
