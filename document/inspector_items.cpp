/*
 * Holds property grid rows as a tree of items bound to the caller's variables, and turns editor
 * content into range-checked writes to them. An item's kind is the index of its binding, which
 * picks how it is printed, loaded into an editor and committed. Commits go through
 * InspectorItemList::CommitItem, which also settles radio siblings and then tells the listener.
 * Parent links and the index in parent, set when a row is added, carry the keyboard walk and the
 * radio choice.
 */
#include "document/inspector_items.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace brisel {
namespace {

// The format must hold one conversion that suits the type of `value`. The buffer has room for the
// largest double in fixed notation, which has 309 digits before the point; longer text is cut off.
std::string Printed(const char* format, auto value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The range warning with "%1" and "%2" replaced by the printed limits.
std::string RangeWarning(std::string text, const std::string& low, const std::string& high) {
  // Both placeholders must be present: for a missing one find gives npos and replace throws
  // std::out_of_range.
  text.replace(text.find("%1"), 2, low);
  text.replace(text.find("%2"), 2, high);
  return text;
}

// The limits arrive as doubles and must fit an int, as those of kAnyInt do, because converting a
// larger one is undefined.
std::string IntegerWarning(double minimum, double maximum) {
  return RangeWarning("Please enter an integer between %1 and %2.", Printed("%d", static_cast<int>(minimum)),
                      Printed("%d", static_cast<int>(maximum)));
}

// The precision counts significant digits: with 6, the limits of kPositiveFloat print as
// 1.17549e-38 and 3.40282e+38.
std::string RealWarning(double minimum, double maximum, int precision) {
  char low[64];
  char high[64];
  std::snprintf(low, sizeof low, "%.*g", precision, minimum);
  std::snprintf(high, sizeof high, "%.*g", precision, maximum);
  return RangeWarning("Please enter a number between %1 and %2.", low, high);
}

// Writes only when the value differs, so that committing an unchanged editor is accepted without
// counting as a change.
template <class T>
InspectorCommit Store(T& bound, const T& edited) {
  if (bound == edited) return {true, false, {}};
  bound = edited;
  return {true, true, {}};
}

// An integer editor's text read as its leading digits (with a sign); 0 when
// it has none.
template <class T>
InspectorCommit CommitInteger(T& bound, const std::string& text, double minimum, double maximum) {
  // Reading "12abc" gives 12. Text too long for a long long saturates at its limit and so still
  // fails the check against int-sized limits.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (static_cast<double>(value) < minimum || static_cast<double>(value) > maximum)
    return {false, false, IntegerWarning(minimum, maximum)};
  // The check above ran on the wide value, so 40000 for a short row limited to 32767 is refused
  // before this cast could alter it. The row's limits must therefore lie within T.
  return Store(bound, static_cast<T>(value));
}

// Text without a leading number reads as 0, which a positive range then refuses.
template <class T>
InspectorCommit CommitReal(T& bound, const std::string& text, double minimum, double maximum, int precision) {
  const T value = static_cast<T>(std::strtod(text.c_str(), nullptr));
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused too.
  if (!(value >= minimum && value <= maximum))
    return {false, false, RealWarning(minimum, maximum, precision)};
  return Store(bound, value);
}

}  // namespace

std::unique_ptr<InspectorItem> InspectorItem::Ranged(std::string label, InspectorBinding binding,
                                                     double minimum, double maximum, std::string format) {
  // The constructor is private, out of reach of std::make_unique, hence the plain new here and in
  // the other factories.
  std::unique_ptr<InspectorItem> item(new InspectorItem(std::move(label), binding));
  item->minimum_ = minimum;
  item->maximum_ = maximum;
  item->format_ = std::move(format);
  return item;
}

std::unique_ptr<InspectorItem> InspectorItem::Category(std::string label, bool expanded) {
  // std::monostate is the first alternative, so its index 0 makes Kind() answer Category.
  std::unique_ptr<InspectorItem> item(new InspectorItem(std::move(label), std::monostate{}));
  item->expanded_ = expanded;
  return item;
}

// The type of the pointer selects the alternative of the binding and thereby the kind; the number
// factories differ in little else.
std::unique_ptr<InspectorItem> InspectorItem::Short(std::string label, std::int16_t& value, double minimum,
                                                    double maximum) {
  return Ranged(std::move(label), &value, minimum, maximum, kDefaultFormat);
}

std::unique_ptr<InspectorItem> InspectorItem::Int(std::string label, int& value, double minimum,
                                                  double maximum) {
  return Ranged(std::move(label), &value, minimum, maximum, kDefaultFormat);
}

std::unique_ptr<InspectorItem> InspectorItem::Float(std::string label, float& value, double minimum,
                                                    double maximum, std::string format) {
  return Ranged(std::move(label), &value, minimum, maximum, std::move(format));
}

std::unique_ptr<InspectorItem> InspectorItem::Double(std::string label, double& value, double minimum,
                                                     double maximum, std::string format) {
  return Ranged(std::move(label), &value, minimum, maximum, std::move(format));
}

std::unique_ptr<InspectorItem> InspectorItem::Bool(std::string label, bool& value) {
  return std::unique_ptr<InspectorItem>(new InspectorItem(std::move(label), &value));
}

// A radio row is a Bool row by kind; only the group pointer marks it as a radio. Both `value` and
// `group` must outlive the row.
std::unique_ptr<InspectorItem> InspectorItem::Radio(std::string label, bool& value, int& group) {
  std::unique_ptr<InspectorItem> item = Bool(std::move(label), value);
  item->radioGroup_ = &group;
  return item;
}

std::unique_ptr<InspectorItem> InspectorItem::DateTime(std::string label, InspectorTime& value,
                                                       bool timeFormat) {
  std::unique_ptr<InspectorItem> item(new InspectorItem(std::move(label), &value));
  item->timeFormat_ = timeFormat;
  return item;
}

std::unique_ptr<InspectorItem> InspectorItem::Color(std::string label, std::uint32_t& value) {
  return std::unique_ptr<InspectorItem>(new InspectorItem(std::move(label), &value));
}

// The choices are kept for the editor; Commit stores the text without comparing it with them.
std::unique_ptr<InspectorItem> InspectorItem::String(std::string label, std::string& value,
                                                     std::vector<std::string> choices) {
  std::unique_ptr<InspectorItem> item(new InspectorItem(std::move(label), &value));
  item->choices_ = std::move(choices);
  return item;
}

// Climbs to the root, so one collapsed ancestor at any depth hides the row.
bool InspectorItem::Visible() const {
  return parent_ == nullptr || (parent_->expanded_ && parent_->Visible());
}

std::string InspectorItem::DisplayText() const {
  switch (Kind()) {
    case InspectorKind::Short:
      return Printed("%d", *std::get<std::int16_t*>(binding_));
    case InspectorKind::Int:
      return Printed("%d", *std::get<int*>(binding_));
    case InspectorKind::Float:
      return Printed(format_.c_str(), static_cast<double>(*std::get<float*>(binding_)));
    case InspectorKind::Double:
      return Printed(format_.c_str(), *std::get<double*>(binding_));
    case InspectorKind::String:
      return *std::get<std::string*>(binding_);
    default:
      return {};
  }
}

// Numbers are loaded as displayed, so the format decides which digits the editor starts with:
// under "%-5.1f" a bound 0.25 is loaded as 0.2.
InspectorEditorValue InspectorItem::EditorValue() const {
  switch (Kind()) {
    case InspectorKind::Bool:
      return *std::get<bool*>(binding_);
    case InspectorKind::DateTime:
      return *std::get<InspectorTime*>(binding_);
    case InspectorKind::Color:
      return *std::get<std::uint32_t*>(binding_);
    default:
      return DisplayText();
  }
}

// `edited` must hold the alternative that EditorValue gives for this kind, text for numbers and
// strings; with another one std::get throws.
InspectorCommit InspectorItem::Commit(const InspectorEditorValue& edited) {
  switch (Kind()) {
    case InspectorKind::Category:
      return {true, false, {}};
    case InspectorKind::Short:
      return CommitInteger(*std::get<std::int16_t*>(binding_), std::get<std::string>(edited), minimum_,
                           maximum_);
    case InspectorKind::Int:
      return CommitInteger(*std::get<int*>(binding_), std::get<std::string>(edited), minimum_, maximum_);
    case InspectorKind::Float:
      return CommitReal(*std::get<float*>(binding_), std::get<std::string>(edited), minimum_, maximum_, 6);
    case InspectorKind::Double:
      return CommitReal(*std::get<double*>(binding_), std::get<std::string>(edited), minimum_, maximum_, 15);
    case InspectorKind::Bool:
      // For a radio the edited check state is ignored and the row's position is stored: committing
      // the third child sets the group to 2. CommitItem then updates the bool of each radio
      // sibling.
      if (radioGroup_ != nullptr) return Store(*radioGroup_, indexInParent_);
      return Store(*std::get<bool*>(binding_), std::get<bool>(edited));
    case InspectorKind::DateTime:
      return Store(*std::get<InspectorTime*>(binding_), std::get<InspectorTime>(edited));
    case InspectorKind::Color:
      return Store(*std::get<std::uint32_t*>(binding_), std::get<std::uint32_t>(edited));
    case InspectorKind::String:
      return Store(*std::get<std::string*>(binding_), std::get<std::string>(edited));
  }
  return {};
}

InspectorItem& InspectorItemList::AddItem(std::unique_ptr<InspectorItem> item) {
  // The size before the append is the new index, so the first item gets 0.
  item->indexInParent_ = static_cast<int>(items_.size());
  // The reference stays good when the vector grows, as only the owning pointers move.
  return *items_.emplace_back(std::move(item));
}

InspectorItem& InspectorItemList::AddChild(InspectorItem& parent, std::unique_ptr<InspectorItem> child) {
  child->parent_ = &parent;
  child->indexInParent_ = static_cast<int>(parent.children_.size());
  return *parent.children_.emplace_back(std::move(child));
}

void InspectorItemList::EditorChanged(InspectorItem& item) {
  if (listener_) listener_(kInspectorEditChanged, item);
}

InspectorCommit InspectorItemList::CommitItem(InspectorItem& item, const InspectorEditorValue& edited) {
  // The radio pass below depends on acceptance, not on change, so choosing the already chosen item
  // still brings the siblings' flags in line.
  const InspectorCommit commit = item.Commit(edited);
  // The chosen radio item is the only checked one of its group.
  if (commit.Accepted && item.IsRadio())
    for (const std::unique_ptr<InspectorItem>& sibling : SiblingsOf(item))
      if (sibling->IsRadio()) *std::get<bool*>(sibling->binding_) = sibling.get() == &item;
  // Told last, so that the listener finds the radio flags already settled.
  if (commit.Changed && listener_) listener_(kInspectorValueChanged, item);
  return commit;
}

void InspectorItemList::SortByLabel() {
  // Uses the old sorted_, so it must come before the next line: the first call gives ascending,
  // the second descending, the third ascending again.
  sortDescending_ = sorted_ && !sortDescending_;
  sorted_ = true;
  const bool descending = sortDescending_;
  // Descending swaps the operands instead of reversing the result, so items with equal labels keep
  // their relative order in both directions.
  std::stable_sort(
      items_.begin(), items_.end(),
      [descending](const std::unique_ptr<InspectorItem>& a, const std::unique_ptr<InspectorItem>& b) {
        return descending ? b->label_ < a->label_ : a->label_ < b->label_;
      });
  // Step and radio commits rely on these indices matching the positions.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->indexInParent_ = static_cast<int>(i);
}

std::span<const std::unique_ptr<InspectorItem>> InspectorItemList::SiblingsOf(
    const InspectorItem& item) const {
  if (item.parent_ == nullptr) return items_;
  return item.parent_->children_;
}

// Never goes down into children. With A (a1, a2) and B at the top level, next from a2 climbs to A
// and gives B; previous from a1 gives what precedes A, here none.
InspectorItem* InspectorItemList::Step(const InspectorItem& item, int direction) const {
  const std::span<const std::unique_ptr<InspectorItem>> siblings = SiblingsOf(item);
  const int index = item.indexInParent_ + direction;
  if (index >= 0 && index < static_cast<int>(siblings.size()))
    return siblings[static_cast<std::size_t>(index)].get();
  if (item.parent_ == nullptr) return nullptr;
  return Step(*item.parent_, direction);
}

InspectorItem* InspectorItemList::Next(const InspectorItem& item) const { return Step(item, 1); }

InspectorItem* InspectorItemList::Previous(const InspectorItem& item) const { return Step(item, -1); }

std::vector<InspectorItem*> InspectorItemList::VisibleRows() const {
  std::vector<InspectorItem*> rows;
  // A lambda cannot name itself, so it is passed to itself as `self` to recurse. A row goes in
  // before its children, and a collapsed one hides its whole subtree.
  const auto visit = [&rows](const auto& self,
                             std::span<const std::unique_ptr<InspectorItem>> items) -> void {
    for (const std::unique_ptr<InspectorItem>& item : items) {
      rows.push_back(item.get());
      if (item->Expanded()) self(self, item->Children());
    }
  };
  visit(visit, items_);
  return rows;
}

}  // namespace brisel
