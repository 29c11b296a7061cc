// The view's key and mouse tables: the dispatch acts on exactly the keys
// that have a row, and the keys window's listing shows every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/accelerator_table.h"
#include "core/command_table.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"
#include "view/cfolvenrix_view.h"
#include "view/input_listing.h"

namespace brisel {
namespace {

using View = CFolvenrixView;

// A scene where every key of the view has something to act on: three
// objects with the middle one current, two groups on it (the first with a
// square outline and no frame yet), a zoomed camera.
struct KeyedScene {
  // Sets the scene up so that a working key leaves a visible trace. The outline edges form a
  // closed loop, each edge starting at the corner where the one before it ended.
  KeyedScene() {
    for (int i = 0; i < 3; ++i) {
      SkeletonSegment segment = testing::MakeSegment({-1, 0, 0}, {1, 0, 0}, 0.4, 0.4);
      segment.Orientation = {0, 0, 1};
      ModelObject& object = testing::AppendObjectWith(scene, {segment});
      object.Groups.front().OutlineEdges = {{{-1, -1, 0}, {1, -1, 0}},
                                            {{1, -1, 0}, {1, 1, 0}},
                                            {{1, 1, 0}, {-1, 1, 0}},
                                            {{-1, 1, 0}, {-1, -1, 0}}};
      testing::AppendChainGroup(object, 1);
    }
    // Navigation stops at the ends of the list, so with the first or last object current one of
    // the two object keys would change nothing and look dead. The pointer refers to the element
    // inside ObjectList, not to a copy.
    scene.CurrentObject = &*std::next(scene.ObjectList.begin());
    // The reset key puts the scale back to 1. With an unturned, unpanned camera already at scale 1
    // it would leave the fingerprint as it was.
    document.Camera.ViewScale = 2.0;
    view.OnSize(800, 600);
  }

  // What any key could change: the display switches, the selection, the
  // camera, which object is current and the current object's skeleton.
  std::string Fingerprint() const {
    // The stream prints numbers with its default six significant digits, so a smaller change goes
    // unseen. A radius going from 0.4 to 0.44 shows clearly. A new key that changes state not
    // written here would fail as a key without effect.
    std::ostringstream out;
    const DisplayState& d = document.Display;
    for (const bool flag :
         {d.ShowObjects, d.ShowCircles, d.ClipPlane, d.ShowEdgeInList, d.ShowAxes, d.ShowSkeleton,
          d.ShowTriangles, d.FillTriangles, d.Transparent, d.ShowGroupFrames, d.ShowVoronoiPoints,
          d.CartoonOutline, d.CartoonShading, d.DepthGaugeShown})
      out << flag;
    const SelectionState& s = document.Selection;
    out << ' ' << s.SelectedGroup << ' ' << s.SelectedJoint << ' ' << s.AxisSelector << ' '
        << s.GroupSelection;
    out << ' ' << document.Camera.ViewScale << ' ' << view.Camera().PerspectiveProjection;
    for (const float f : document.Camera.PanOffset) out << ' ' << f;
    for (const float f : view.Camera().ViewQuat) out << ' ' << f;
    // Dereferenced without a check: the constructor always sets a current object, and the index
    // tells the three otherwise identical objects apart.
    const ModelObject& object = *scene.CurrentObject;
    out << ' ' << object.ObjectIndex;
    for (const SkeletonSegment& segment : object.Segments)
      out << ' ' << segment.PointA.x << ' ' << segment.PointA.y << ' ' << segment.PointB.x << ' '
          << segment.PointB.y << ' ' << segment.RadiusA;
    // The first group starts without a frame, so a key that merely creates one still alters the
    // text.
    for (const SkeletonGroup& group : object.Groups) {
      out << ' ' << group.HasFrame;
      for (const Point3D& corner : group.FrameCorners) out << ' ' << corner.x << ' ' << corner.y;
    }
    return out.str();
  }

  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  // Stays last: members are initialised in declaration order, and the view is handed the four
  // objects above it.
  View view{scene, document, framework, surface};
};

// Builds a new scene for each key, so no toggle or selection left by one key can hide or fake the
// effect of the next.
TEST(ViewBindingsTest, ExactlyTheKeysWithARowActAndEveryKeyRedraws) {
  for (int key = 0; key < 256; ++key) {
    SCOPED_TRACE(key);
    KeyedScene keyed;
    const std::string before = keyed.Fingerprint();
    keyed.view.OnChar(key);
    const bool hasRow = FindKeyRow(View::KeyRows(), key) != nullptr;
    // Compares two booleans, so it fails both ways: for a row whose key changes nothing and for a
    // key that changes something without having a row.
    EXPECT_EQ(keyed.Fingerprint() != before, hasRow);
    // Holds for keys without a row too, since a key press asks for one redraw whether or not it
    // was recognised.
    EXPECT_EQ(keyed.surface.Redraws, 1);
  }
}

TEST(ViewBindingsTest, EveryKeyHasOneRowAndEveryGestureRowSaysWhatItDoes) {
  const auto keys = View::KeyRows();
  for (const KeyRow<View>& row : keys) {
    SCOPED_TRACE(row.Key);
    // The count includes the row itself, so 1 means that no other row shares its key.
    EXPECT_EQ(
        std::count_if(keys.begin(), keys.end(), [&row](const KeyRow<View>& r) { return r.Key == row.Key; }),
        1);
    EXPECT_FALSE(row.Does.empty());
  }
  for (const MouseRow<View>& row : View::MouseRows()) {
    EXPECT_FALSE(row.Does.empty());
    // A row belongs either to all modes or to one that has a display name. The listing prints that
    // name, so a nameless mode would leave an empty cell.
    EXPECT_TRUE(row.Mode == kEveryMode || !ModeName(row.Mode).empty()) << row.Does;
  }
}

// Returns a reference into the given listing, so the listing must outlive it; passing a temporary
// would leave it dangling. A missing title throws, which fails the running test and spares callers
// a check.
const ListingSection& Section(const std::vector<ListingSection>& listing, const std::string& title) {
  const auto found = std::find_if(listing.begin(), listing.end(),
                                  [&title](const ListingSection& s) { return s.Title == title; });
  if (found == listing.end()) throw std::runtime_error("no section " + title);
  return *found;
}

// Compares whole rows, so the number, order and exact text of the cells all have to match.
bool HasRow(const ListingSection& section, const std::vector<std::string>& cells) {
  return std::find(section.Rows.begin(), section.Rows.end(), cells) != section.Rows.end();
}

TEST(InputListingTest, ShowsEveryRowOfEveryTableOnce) {
  const std::vector<ListingSection> listing = InputListing();
  const ListingSection& keys = Section(listing, "Keys");
  const ListingSection& mouse = Section(listing, "Mouse");
  const ListingSection& modes = Section(listing, "Modes");
  const ListingSection& shortcuts = Section(listing, "Shortcuts");

  for (const KeyRow<View>& row : View::KeyRows())
    EXPECT_TRUE(HasRow(keys, {KeyName(row.Key), std::string(row.Does)})) << row.Does;
  for (const MouseRow<View>& row : View::MouseRows()) {
    const std::string mode = row.Mode == kEveryMode ? "Every mode" : std::string(ModeName(row.Mode));
    EXPECT_TRUE(HasRow(mouse, {MouseRowGestureText(row), mode, std::string(row.Does)})) << row.Does;
  }
  for (const ModeRow& row : ModeRows())
    EXPECT_TRUE(HasRow(modes, {std::string(row.Name), MenuPathOf(row.Command)}));
  for (const AcceleratorSpec& accelerator : MainAcceleratorSpecs()) {
    const auto row = std::find_if(shortcuts.Rows.begin(), shortcuts.Rows.end(), [&](const auto& cells) {
      return cells.front() == AcceleratorText(accelerator);
    });
    // Has to be an ASSERT, because the next line dereferences the iterator and the end iterator
    // must not be read.
    ASSERT_NE(row, shortcuts.Rows.end()) << AcceleratorText(accelerator);
    // The third cell holds the command's status text, after the key text and the command's place
    // in the menus.
    EXPECT_EQ((*row)[2], PromptOf(accelerator.Command).Status);
  }
  // The loops above show that no table row is missing; the equal sizes rule out extras. A listing
  // of A, B, B for a table of A, B passes the loop but fails here with 3 against 2.
  EXPECT_EQ(keys.Rows.size(), View::KeyRows().size());
  EXPECT_EQ(mouse.Rows.size(), View::MouseRows().size());
  EXPECT_EQ(modes.Rows.size(), ModeRows().size());
  EXPECT_EQ(shortcuts.Rows.size(), MainAcceleratorSpecs().size());
  for (const ListingSection& section : listing)
    for (const auto& cells : section.Rows) EXPECT_EQ(cells.size(), section.Columns.size()) << section.Title;
}

TEST(InputListingTest, NamesKeysModesAndCommandsAsAPersonReadsThem) {
  const std::vector<ListingSection> listing = InputListing();
  // Collects the first column of a section, which is where keys and gestures are named.
  const auto firstCells = [&](const std::string& title) {
    std::vector<std::string> cells;
    for (const auto& row : Section(listing, title).Rows) cells.push_back(row.front());
    return cells;
  };
  const std::vector<std::string> keys = firstCells("Keys");
  // Spelled out instead of built with KeyName, so that the wording itself is checked. Upper and
  // lower case are separate keys and need names a reader can tell apart.
  for (const char* key : {"Space", "Z (Shift+z)", "z", "[", "0"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  EXPECT_TRUE(HasRow(Section(listing, "Modes"), {"Skeleton", "Display > Skeleton"}));
  EXPECT_TRUE(HasRow(Section(listing, "Modes"), {"Rotate and Zoom", "Transform > Rotate and Zoom"}));
  const ListingSection& shortcuts = Section(listing, "Shortcuts");
  EXPECT_TRUE(HasRow(shortcuts, {"Ctrl+N", "File > New", "Create a new document"}));
  EXPECT_TRUE(HasRow(shortcuts, {"Ctrl+Shift+Z", "Edit > Redo", "Redo the previously undone action"}));
  // Without a menu path the second cell falls back to the plain command name, with no " > " in it.
  EXPECT_TRUE(HasRow(shortcuts, {"F6", "Next Pane", "Switch to the next window pane"}));  // in no menu
  const std::vector<std::string> mouse = firstCells("Mouse");
  EXPECT_NE(std::find(mouse.begin(), mouse.end(), "Ctrl+Left release"), mouse.end());
  EXPECT_NE(std::find(mouse.begin(), mouse.end(), "Wheel"), mouse.end());
}

}  // namespace
}  // namespace brisel
