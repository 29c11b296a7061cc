/*
 * Exercises the inspector's item list without any window. Items are bound to variables of the
 * caller; CommitItem checks a new value against the item's kind and range, writes it to the
 * variable and tells the listener only if it changed. The later tests cover the list as a view:
 * display formats, sorting by label, which rows are visible, and stepping between neighbouring
 * items.
 */
#include "document/inspector_items.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace brisel {
namespace {

// Limits are passed as doubles for integer items too, and a double holds both ends of the 32-bit
// range exactly.
constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;
// The smallest positive normal double, so a range starting here leaves out zero and negative
// numbers.
constexpr double kDoubleMin = 2.2250738585072014e-308;
constexpr double kDoubleMax = 1.7976931348623157e+308;

// A list that records what it tells its parent.
struct Grid {
  // The listener captures this, so a Grid must stay where it was built; a copy or a move would
  // leave the callback writing to the old object.
  Grid() {
    list.SetListener([this](int code, InspectorItem& item) { told.emplace_back(code, item.Label()); });
  }
  InspectorItemList list;
  std::vector<std::pair<int, std::string>> told;
};

TEST(InspectorItemsTest, NumericCommitsCheckTheRangeAndPrintTheLimitsAsWritten) {
  struct Case {
    const char* Text;
    double Minimum;
    double Maximum;
    bool Real;
    const char* Warning;  // empty when accepted
  };
  for (const Case c : {
           // Integer text is read up to the first character that does not fit: "12abc" commits 12,
           // and "abc" commits 0, which lies in the range and is therefore accepted without a
           // warning.
           Case{"12abc", kIntMin, kIntMax, false, ""},
           Case{"abc", kIntMin, kIntMax, false, ""},
           Case{"-2147483648", kIntMin, kIntMax, false, ""},
           Case{"2147483648", kIntMin, kIntMax, false,
                "Please enter an integer between -2147483648 and 2147483647."},
           Case{"11", 0, 10, false, "Please enter an integer between 0 and 10."},
           Case{"11", -100, 10, true, "Please enter a number between -100 and 10."},
           Case{"-100", -100, 10, true, ""},
           Case{"0", kDoubleMin, kDoubleMax, true,
                "Please enter a number between 2.2250738585072e-308 and 1.79769313486232e+308."},
           Case{"-3", kDoubleMin, kDoubleMax, true,
                "Please enter a number between 2.2250738585072e-308 and 1.79769313486232e+308."},
           Case{"1e-300", kDoubleMin, kDoubleMax, true, ""},
       }) {
    Grid grid;
    // Both variables start at 7, a value that none of the accepted texts yields, so a commit that
    // wrote nothing cannot pass for a successful one.
    int whole = 7;
    double real = 7;
    InspectorItem& item = grid.list.AddItem(c.Real ? InspectorItem::Double("n", real, c.Minimum, c.Maximum)
                                                   : InspectorItem::Int("n", whole, c.Minimum, c.Maximum));
    const InspectorCommit commit = grid.list.CommitItem(item, std::string(c.Text));
    EXPECT_EQ(commit.Accepted, std::string(c.Warning).empty()) << c.Text;
    EXPECT_EQ(commit.Warning, c.Warning) << c.Text;
    // A refused commit must leave no trace: the variable keeps its 7 and the listener hears
    // nothing.
    if (!commit.Accepted) {
      EXPECT_EQ(whole, 7) << c.Text;
      EXPECT_EQ(real, 7) << c.Text;
      EXPECT_TRUE(grid.told.empty()) << c.Text;
    } else if (c.Real) {
      EXPECT_EQ(real, std::strtod(c.Text, nullptr)) << c.Text;
    } else {
      EXPECT_EQ(whole, static_cast<int>(std::strtoll(c.Text, nullptr, 10))) << c.Text;
    }
  }
}

TEST(InspectorItemsTest, FloatsAreNarrowedAndTheirLimitsPrintedWithSixDigits) {
  Grid grid;
  float size = 1;
  // The limits are the float range rounded to nine digits. Warnings for float items print them
  // with six, where the double items above show up to fifteen.
  InspectorItem& item =
      grid.list.AddItem(InspectorItem::Float("Cubes Size", size, 1.17549435e-38, 3.40282347e+38));
  EXPECT_EQ(grid.list.CommitItem(item, std::string("0.1")).Accepted, true);
  // Compared with 0.1f and not 0.1, because the value is narrowed on its way into the variable and
  // the two differ.
  EXPECT_EQ(size, 0.1f);
  EXPECT_EQ(grid.list.CommitItem(item, std::string("-1")).Warning,
            "Please enter a number between 1.17549e-38 and 3.40282e+38.");
  // Still the value of the last accepted commit; the refused -1 was not stored.
  EXPECT_EQ(size, 0.1f);
  // Beyond what a float holds the narrowed value is infinite, so out of range.
  EXPECT_FALSE(grid.list.CommitItem(item, std::string("1e39")).Accepted);
}

TEST(InspectorItemsTest, OnlyAChangedValueIsToldAsACommitAndEditsAsEdits) {
  Grid grid;
  int axe = 4;
  bool shown = false;
  std::uint32_t colour = 0x0000ff;
  std::string name = "a";
  InspectorItem& axeItem = grid.list.AddItem(InspectorItem::Int("Axe", axe, kIntMin, kIntMax));
  InspectorItem& shownItem = grid.list.AddItem(InspectorItem::Bool("Axes", shown));
  InspectorItem& colourItem = grid.list.AddItem(InspectorItem::Color("Edge", colour));
  InspectorItem& nameItem = grid.list.AddItem(InspectorItem::String("Name", name));
  // Accepted and Changed are separate answers: "4" is a valid value for axe, but equals the one
  // already there, so the commit succeeds and the listener stays silent.
  EXPECT_TRUE(grid.list.CommitItem(axeItem, std::string("4")).Accepted);
  EXPECT_FALSE(grid.list.CommitItem(shownItem, false).Changed);
  EXPECT_FALSE(grid.list.CommitItem(colourItem, std::uint32_t{0x0000ff}).Changed);
  EXPECT_FALSE(grid.list.CommitItem(nameItem, std::string("a")).Changed);
  EXPECT_TRUE(grid.told.empty());

  // Typing is reported under its own code before anything is committed, so the parent can tell an
  // edit in progress from a new value. Axe therefore appears twice in the expected list, first as
  // an edit and then as a value.
  grid.list.EditorChanged(axeItem);
  EXPECT_TRUE(grid.list.CommitItem(axeItem, std::string("5")).Changed);
  EXPECT_TRUE(grid.list.CommitItem(shownItem, true).Changed);
  EXPECT_TRUE(grid.list.CommitItem(colourItem, std::uint32_t{0x00ff00}).Changed);
  EXPECT_TRUE(grid.list.CommitItem(nameItem, std::string("b")).Changed);
  const std::vector<std::pair<int, std::string>> expected = {{kInspectorEditChanged, "Axe"},
                                                             {kInspectorValueChanged, "Axe"},
                                                             {kInspectorValueChanged, "Axes"},
                                                             {kInspectorValueChanged, "Edge"},
                                                             {kInspectorValueChanged, "Name"}};
  EXPECT_EQ(grid.told, expected);
  EXPECT_EQ(axe, 5);
  EXPECT_TRUE(shown);
  EXPECT_EQ(colour, 0x00ff00u);
  EXPECT_EQ(name, "b");
}

TEST(InspectorItemsTest, ARadioItemStoresItsIndexAndIsTheOnlyOneChecked) {
  Grid grid;
  bool first = true;
  bool second = false;
  // Both radio items share this variable, which takes the position of the checked item within its
  // category, while each item also has a bool of its own. Committing the second item sets chosen
  // to 1, sets its own flag and clears the flag of the first.
  int chosen = 0;
  InspectorItem& group = grid.list.AddItem(InspectorItem::Category("Pick", true));
  grid.list.AddChild(group, InspectorItem::Radio("one", first, chosen));
  InspectorItem& two = grid.list.AddChild(group, InspectorItem::Radio("two", second, chosen));
  EXPECT_TRUE(grid.list.CommitItem(two, true).Changed);
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // Checking the item that is already checked is no change.
  EXPECT_FALSE(grid.list.CommitItem(two, true).Changed);
}

TEST(InspectorItemsTest, RowsShowTheirFormats) {
  double alpha = 1;
  double sign = -1;
  float fallback = 2.5f;
  std::int16_t small = -3;
  InspectorItemList list;
  // The width of 2 is shorter than the six characters of "1.0000", so no padding is added. The
  // float row below, given no format of its own, is filled with spaces to five characters.
  EXPECT_EQ(list.AddItem(InspectorItem::Double("a", alpha, 0, 1, "%-2.4f")).DisplayText(), "1.0000");
  EXPECT_EQ(list.AddItem(InspectorItem::Double("s", sign, -100, 10, "%-3.5f")).DisplayText(), "-1.00000");
  EXPECT_EQ(list.AddItem(InspectorItem::Float("f", fallback, 0, 10)).DisplayText(), "2.5  ");
  EXPECT_EQ(list.AddItem(InspectorItem::Short("h", small, -10, 10)).DisplayText(), "-3");
}

// Three top-level items, the middle one a category of two.
struct Tree {
  // The labels b, C, a are deliberately out of order, so sorting has something to move. The number
  // rows share one variable, since these tests look only at labels and positions, and the category
  // starts collapsed.
  Tree() {
    list.AddItem(InspectorItem::Int("b", value, 0, 9));
    InspectorItem& category = list.AddItem(InspectorItem::Category("C", false));
    list.AddChild(category, InspectorItem::Int("c1", value, 0, 9));
    list.AddChild(category, InspectorItem::Int("c2", value, 0, 9));
    list.AddItem(InspectorItem::Int("a", value, 0, 9));
  }
  std::vector<std::string> Labels(const std::vector<InspectorItem*>& items) const {
    std::vector<std::string> labels;
    for (const InspectorItem* item : items) labels.push_back(item->Label());
    return labels;
  }
  // Collects the labels from the starting item, which is included, until Next or Previous returns
  // null.
  std::vector<std::string> Walk(InspectorItem* from, bool down) const {
    std::vector<InspectorItem*> items;
    for (InspectorItem* item = from; item != nullptr; item = down ? list.Next(*item) : list.Previous(*item))
      items.push_back(item);
    return Labels(items);
  }
  int value = 0;
  InspectorItemList list;
};

TEST(InspectorItemsTest, HeaderClicksSortTheTopLevelByteWiseAndAlternate) {
  Tree tree;
  // Expanded first, because the children of a collapsed category would be missing from
  // VisibleRows.
  tree.list.Items()[1]->SetExpanded(true);
  EXPECT_FALSE(tree.list.Sorted());
  tree.list.SortByLabel();
  EXPECT_TRUE(tree.list.Sorted());
  EXPECT_FALSE(tree.list.SortDescending());
  // Byte order puts the capital C before a and b.
  EXPECT_EQ(tree.Labels(tree.list.VisibleRows()), (std::vector<std::string>{"C", "c1", "c2", "a", "b"}));
  tree.list.SortByLabel();
  EXPECT_TRUE(tree.list.SortDescending());
  // Only the top level is reversed: c1 and c2 stay in their order and move along with their
  // category.
  EXPECT_EQ(tree.Labels(tree.list.VisibleRows()), (std::vector<std::string>{"b", "a", "C", "c1", "c2"}));
  tree.list.SortByLabel();
  EXPECT_FALSE(tree.list.SortDescending());
}

TEST(InspectorItemsTest, CtrlArrowsWalkSiblingsAndLeaveAChildToItsParentsNeighbour) {
  Tree tree;
  InspectorItem& category = *tree.list.Items()[1];
  EXPECT_EQ(tree.Walk(tree.list.Items()[0].get(), true), (std::vector<std::string>{"b", "C", "a"}));
  // After the last child the walk goes on to the item following the category, here a.
  EXPECT_EQ(tree.Walk(category.Children()[0].get(), true), (std::vector<std::string>{"c1", "c2", "a"}));
  // Going up from the first child leads to b, the item before the category, and not to the
  // category itself.
  EXPECT_EQ(tree.Walk(category.Children()[1].get(), false), (std::vector<std::string>{"c2", "c1", "b"}));
  // The walks above started from children that were not visible: stepping works inside a collapsed
  // category, and visibility follows the parent's expanded state.
  EXPECT_FALSE(category.Children()[0]->Visible());
  category.SetExpanded(true);
  EXPECT_TRUE(category.Children()[0]->Visible());
}

}  // namespace
}  // namespace brisel
