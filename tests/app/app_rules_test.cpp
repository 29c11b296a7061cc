// Rules of the desktop shell that need no display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/command_line.h"
#include "app/command_routing.h"
#include "app/document_template.h"
#include "app/file_wildcard.h"
#include "app/frame_geometry.h"
#include "app/recent_file_list.h"
#include "core/command_table.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first row divides evenly, 1280 * 8 / 10 = 1024, so just the second shows how a fraction is
// treated: rounding would give 1093. The heights are 1024 - 40 and 768 - 40.
TEST(FrameGeometryTest, MainFrameTakesEightTenthsOfTheWidthAndLeavesFortyPixels) {
  EXPECT_EQ(MainFrameRect(1280, 1024), (FrameRect{0, 0, 1024, 984}));
  EXPECT_EQ(MainFrameRect(1366, 768), (FrameRect{0, 0, 1092, 728}));  // 1092.8 truncated
}

TEST(FrameGeometryTest, ChildFrameIsASquareOfTheHeightUnlessTheAreaIsNarrow) {
  struct Case {
    int Width, Height, Side;
  };
  // At a height of 600 the switch lies between widths 549 and 550: from 550 up the side is the
  // full height, even where the frame is then wider than the area.
  for (const Case c : {Case{800, 600, 600}, Case{500, 600, 500}, Case{550, 600, 600}, Case{549, 600, 549}}) {
    SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height);
    EXPECT_EQ(ChildFrameRect(c.Width, c.Height), (FrameRect{0, 0, c.Side, c.Side}));
  }
}

TEST(FileWildcardTest, FilterStringsBecomeToolkitWildcards) {
  // The blank before a pattern goes, the closing bars go, and the pattern *.* becomes *, which
  // also matches names without a dot. The labels keep their text.
  EXPECT_EQ(ToWildcard("skt Files (*.skt)| *.skt|All Files (*.*)| *.*||"),
            "skt Files (*.skt)|*.skt|All Files (*.*)|*");
  EXPECT_EQ(ToWildcard("Poly Files (*.poly)| *.poly|All Files (*.*)| *.*||"),
            "Poly Files (*.poly)|*.poly|All Files (*.*)|*");
  EXPECT_EQ(ToWildcard("Images (*.bmp;*.png)|*.bmp;*.png||"), "Images (*.bmp;*.png)|*.bmp;*.png");
  EXPECT_EQ(ToWildcard(""), "");
}

TEST(FileWildcardTest, SavedNameWithoutExtensionTakesTheChosenFiltersExtension) {
  const char* filter = "skt Files (*.obj)| *.obj|All Files (*.*)| *.*||";
  struct Case {
    const char* Typed;
    int FilterIndex;
    bool Save;
    const char* Expected;
  };
  // The extension is looked for in the last path part, so the dot in the folder a.b does not
  // count. Filter 1 is *.* and has no extension to give, 5 lies past the two filters, and a name
  // typed for opening is not completed: there the path comes back as typed.
  for (const Case c :
       {Case{"/tmp/a/mesh", 0, true, "/tmp/a/mesh.obj"}, Case{"/tmp/a/mesh.txt", 0, true, "/tmp/a/mesh.txt"},
        Case{"/tmp/a.b/mesh", 0, true, "/tmp/a.b/mesh.obj"}, Case{"/tmp/a/mesh", 1, true, "/tmp/a/mesh"},
        Case{"/tmp/a/mesh", 5, true, "/tmp/a/mesh"}, Case{"/tmp/a/mesh", 0, false, "/tmp/a/mesh"}}) {
    SCOPED_TRACE(c.Typed);
    EXPECT_EQ(ChosenPath(c.Typed, filter, c.FilterIndex, c.Save), c.Expected);
  }
}

TEST(DocumentTemplateTest, ResourceStringSplitsIntoItsSevenParts) {
  // The string opens with a newline, so its first part is empty but still counts; six newlines
  // make the seven parts.
  const DocumentTemplate t =
      ParseDocumentTemplate("\nModel\nBrisel\nSkeleton file\n*.skt\nBrisel.Document\nBrisel Document");
  EXPECT_EQ(t.WindowTitle, "");
  EXPECT_EQ(t.DocumentName, "Model");
  EXPECT_EQ(t.FileNewName, "Brisel");
  EXPECT_EQ(t.FilterName, "Skeleton file");
  EXPECT_EQ(t.FilterExtension, "*.skt");
  EXPECT_EQ(t.RegistryTypeId, "Brisel.Document");
  EXPECT_EQ(t.RegistryTypeName, "Brisel Document");
  EXPECT_EQ(TemplateFilter(t), "Skeleton file (*.skt)| *.skt|All Files (*.*)| *.*||");
  EXPECT_EQ(UntitledTitle(t, 2), "Brisel2");
  EXPECT_EQ(TitleFromPath("/home/me/models/figure.skt"), "figure.skt");
}

TEST(RecentFileListTest, KeepsFourNewestFirstWithoutDuplicates) {
  RecentFileList list(4);
  for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) list.Add(path);
  EXPECT_THAT(list.Files(), ElementsAre("/e", "/d", "/c", "/b"));
  // A path already listed moves to the front instead of being added twice, so /b does not fall off
  // the end.
  list.Add("/c");
  EXPECT_THAT(list.Files(), ElementsAre("/c", "/e", "/d", "/b"));
  // Positions count from 0, so this takes out /e; 7 is past the end and changes nothing.
  list.Remove(1);
  list.Remove(7);
  EXPECT_THAT(list.Files(), ElementsAre("/c", "/d", "/b"));
  // Assign keeps the given order: the empty name and the second /x are passed over, and /v falls
  // off as the fifth.
  list.Assign({"", "/x", "/y", "/x", "/z", "/w", "/v"});
  EXPECT_THAT(list.Files(), ElementsAre("/x", "/y", "/z", "/w"));
  // Position 1 shows as 2, with the digit as its menu key; the ampersand in the path is doubled,
  // since a menu takes a single one for a key mark.
  EXPECT_EQ(RecentFileMenuText(1, "/tmp/R&D/a.skt"), "&2 /tmp/R&&D/a.skt");
}

TEST(CommandLineTest, FirstNameOpensAFileOtherwiseANewDocument) {
  // An empty FileToOpen means no file was named. Arguments starting with a dash are passed over,
  // and names after the first are ignored.
  EXPECT_FALSE(ParseCommandLine({}).FileToOpen);
  EXPECT_FALSE(ParseCommandLine({"--sync"}).FileToOpen);
  EXPECT_EQ(ParseCommandLine({"-x", "model.skt", "other.skt"}).FileToOpen, "model.skt");
}

// A link of the route that handles a fixed set of commands.
class FakeTarget : public CommandTarget {
 public:
  FakeTarget(std::vector<int> handled, CommandUiState state) : handled_(std::move(handled)), state_(state) {}
  std::vector<int> Ran;

  bool OnCommand(int id) override {
    if (!Handles(id)) return false;
    Ran.push_back(id);
    return true;
  }
  // No value says the command is not handled here, which is different from handling it with a
  // disabled state.
  std::optional<CommandUiState> OnUpdateCommand(int id) override {
    if (!Handles(id)) return std::nullopt;
    return state_;
  }

 private:
  bool Handles(int id) const { return std::find(handled_.begin(), handled_.end(), id) != handled_.end(); }
  std::vector<int> handled_;
  CommandUiState state_;
};

TEST(CommandRoutingTest, FirstHandlerAlongTheRouteWinsAndUnhandledIsGreyed) {
  FakeTarget view({1, 2}, {true, true});
  FakeTarget document({2, 3}, {true, false});
  FakeTarget application({4}, {false, false});
  // Both view and document claim command 2, with different states, so the answer tells which was
  // asked first. The null entry must be stepped over: command 3 reaches document only past it.
  const std::vector<CommandTarget*> route{&view, nullptr, &document, &application};

  const CommandUiState viewState = RouteUpdate(route, 2);
  EXPECT_TRUE(viewState.Enabled);
  EXPECT_TRUE(viewState.Checked);
  EXPECT_TRUE(RouteCommand(route, 2));
  EXPECT_TRUE(RouteCommand(route, 3));
  EXPECT_THAT(view.Ran, ElementsAre(2));
  EXPECT_THAT(document.Ran, ElementsAre(3));

  const CommandUiState nobody = RouteUpdate(route, 99);
  EXPECT_FALSE(nobody.Enabled);
  EXPECT_FALSE(nobody.Checked);
  EXPECT_FALSE(RouteCommand(route, 99));
  // A greyed state keeps its handler from running (accelerators of greyed items).
  EXPECT_FALSE(RouteCommand(route, 4));
  EXPECT_THAT(application.Ran, IsEmpty());
}

TEST(CommandTableTest, PromptsSplitIntoStatusTextAndToolTip) {
  EXPECT_EQ(PromptOf(32771).Status, "Triangulate the hand-drawn shape");
  EXPECT_EQ(PromptOf(32771).ToolTip, "Triangulate");
  // The split does not trim: the tool tip keeps the blank at its start.
  EXPECT_EQ(PromptOf(32819).ToolTip, " group skeleton parameters");
  EXPECT_EQ(PromptOf(32816).Status, "User Interface setting");
  EXPECT_EQ(PromptOf(32816).ToolTip, "");
  EXPECT_EQ(PromptOf(57618).Status, "Open this document");
  // This id is on the main toolbar, yet its prompt comes back empty.
  EXPECT_EQ(PromptOf(32847).Status, "");
}

TEST(CommandTableTest, ToolbarsListTheirToolsInOrder) {
  const std::vector<int> main(MainToolbarCommands().begin(), MainToolbarCommands().end());
  EXPECT_THAT(main, ElementsAre(57600, 57601, 57603, 57607, 57664, 32826, 0, 32836, 32790, 32833, 32823,
                                32847, 32849, 0, 32818, 32821, 32825, 0, 32771, 32774, 32792, 32820, 0, 32775,
                                32776, 32777, 32822, 32800, 32782, 32783));
  const std::vector<int> shape(ShapeToolbarCommands().begin(), ShapeToolbarCommands().end());
  EXPECT_THAT(shape,
              ElementsAre(32819, 32838, 32843, 32840, 32841, 0, 32835, 32839, 0, 32846, 32837, 32844, 32845));
  for (const int id : main) {
    if (id != kSeparator) {
      EXPECT_TRUE(IsTableCommand(id)) << id;
    }
  }
  EXPECT_TRUE(IsTableCommand(57681));  // accelerator only
  EXPECT_FALSE(IsTableCommand(5000));
}

}  // namespace
}  // namespace brisel
