#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"
#include "sketch/outline_check.h"
#include "sketch/stroke_capture.h"
#include "support/mesh_checks.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The view of a 600 x 600 window at the default zoom: 60 pixels a unit.
constexpr int kClient = 600;
constexpr double kPixelsPerUnit = 60.0;

// The corners joined as a mouse would pass between them, a move every two pixels.
Pixels Mouse(const Pixels& corners) {
  Pixels moves;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    const auto [x0, y0] = corners[k];
    const auto [x1, y1] = corners[k + 1];
    const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 2);
    for (int s = 0; s < steps; ++s)
      moves.emplace_back(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps);
  }
  moves.push_back(corners.back());
  return moves;
}

// An arc of a circle about the window centre, from one angle to another in
// degrees, as corners one degree apart.
Pixels Arc(double cx, double cy, double radius, int from, int to) {
  Pixels corners;
  const int step = to >= from ? 1 : -1;
  for (int degrees = from; degrees != to + step; degrees += step) {
    const double angle = degrees * M_PI / 180.0;
    corners.emplace_back(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                         static_cast<int>(std::lround(cy - radius * std::sin(angle))));
  }
  return corners;
}

// A spiral about the window centre whose radius changes evenly from r0 to r1.
Pixels Spiral(double cx, double cy, double r0, double r1, int from, int to) {
  Pixels corners;
  for (int degrees = from; degrees <= to; ++degrees) {
    const double angle = degrees * M_PI / 180.0;
    const double radius = r0 + (r1 - r0) * (degrees - from) / (to - from);
    corners.emplace_back(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                         static_cast<int>(std::lround(cy - radius * std::sin(angle))));
  }
  return corners;
}

Pixels Joined(Pixels first, const Pixels& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A circle with a thin finger drawn out along a diagonal and back over it.
Pixels DoublingBack() {
  Pixels corners = Arc(300, 300, 120, 0, 45);
  const auto [x, y] = corners.back();
  corners.push_back({x + 90, y - 90});
  corners.push_back({x + 1, y - 1});
  return Mouse(Joined(corners, Arc(300, 300, 120, 46, 359)));
}

// A figure eight lying on its side, crossing itself in the middle; the
// stroke starts a little beyond the crossing.
Pixels FigureEight() {
  Pixels corners;
  for (int degrees = 10; degrees < 370; ++degrees) {
    const double t = degrees * M_PI / 180.0;
    corners.emplace_back(static_cast<int>(std::lround(300 + 200 * std::sin(t))),
                         static_cast<int>(std::lround(300 + 120 * std::sin(2 * t))));
  }
  return Mouse(corners);
}

// A scribble crossing itself many times: a seeded random walk.
Pixels Scribble() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-20, 20);
  Pixels corners{{300, 300}};
  for (int k = 0; k < 1500; ++k) {
    const auto [x, y] = corners.back();
    corners.emplace_back(std::clamp(x + step(random), 20, 580), std::clamp(y + step(random), 20, 580));
  }
  return Mouse(corners);
}

enum class Expect { Solid, Refused, Discarded };

struct RoadCase {
  std::string Name;
  std::vector<Pixels> Strokes;  // the first an outline, the others inner parts of it
  Expect Last;                  // what the last stroke gives; the earlier ones all make solids
  std::string Message;          // of a refused last stroke
};

class OutlineRoadTest : public ::testing::TestWithParam<RoadCase> {
 protected:
  StrokeOutcome Draw(const Pixels& moves) {
    for (std::size_t k = 0; k + 1 < moves.size(); ++k)
      AddStrokeSample(tracker_, document_, moves[k].first, moves[k].second);
    return FinishStroke(tracker_, scene_, document_, notices_, progress_, moves.back().first,
                        moves.back().second);
  }

  // The state the last stroke must leave alone when it makes nothing.
  struct Trace {
    std::size_t Objects, Groups, Joints, Segments, MeshIndices, StrokeSegments;
    bool operator==(const Trace&) const = default;
  };
  Trace Now() const {
    const ModelObject* object = scene_.CurrentObject;
    return {scene_.ObjectList.size(),
            object ? object->Groups.size() : 0,
            object ? object->Joints.size() : 0,
            object ? object->Segments.size() : 0,
            object ? object->Mesh.Indices.size() : 0,
            document_.Sketch.StrokeSegments.size()};
  }

  StrokeTracker tracker_{{kClient, kClient, kPixelsPerUnit, kPixelsPerUnit}, {}, {}};
  Scene scene_;
  DocumentState document_;
  Notices notices_;
  ProgressSource progress_;
};

// Each stroke gives a sound closed solid whose joints all lie within the
// outline's box (grown by a tenth of its size), or the clear message and the
// state as before it; never a joint far away or a solid of a crossing outline.
TEST_P(OutlineRoadTest, GivesASoundSolidOrAClearRefusal) {
  const RoadCase& c = GetParam();
  NewObjectCommand(document_);
  for (std::size_t k = 0; k < c.Strokes.size(); ++k) {
    SCOPED_TRACE("stroke " + std::to_string(k));
    if (k > 0) SketchInnerPartCommand(document_);
    const bool last = k + 1 == c.Strokes.size();
    const Expect expect = last ? c.Last : Expect::Solid;
    const Trace before = Now();
    notices_.Take();
    const StrokeOutcome outcome = Draw(c.Strokes[k]);
    const std::vector<std::string> messages = testing::MessagesOf(notices_);
    if (expect != Expect::Solid) {
      EXPECT_EQ(outcome, expect == Expect::Refused ? StrokeOutcome::Refused : StrokeOutcome::Discarded);
      Trace after = Now();
      // A stroke too short to be an outline leaves its segments to the next one.
      if (expect == Expect::Discarded) after.StrokeSegments = before.StrokeSegments;
      EXPECT_TRUE(after == before) << "the stroke left a trace";
      EXPECT_EQ(messages,
                expect == Expect::Refused ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(outcome, StrokeOutcome::Made) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(CheckOutlineInput(document_.Triangulation.Input), OutlineFault::None);
    const ModelObject& object = *scene_.CurrentObject;
    EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (const GroupEdge& edge : object.Groups.front().OutlineEdges) {
      low[0] = std::min(low[0], edge.From.x), high[0] = std::max(high[0], edge.From.x);
      low[1] = std::min(low[1], edge.From.y), high[1] = std::max(high[1], edge.From.y);
    }
    const double margin = 0.1 * std::max(high[0] - low[0], high[1] - low[1]);
    ASSERT_FALSE(object.Joints.empty());
    for (const ConvPoint& joint : object.Joints) {
      EXPECT_GE(joint.Position.x, low[0] - margin);
      EXPECT_LE(joint.Position.x, high[0] + margin);
      EXPECT_GE(joint.Position.y, low[1] - margin);
      EXPECT_LE(joint.Position.y, high[1] + margin);
    }
  }
}

const std::string kCrosses = std::string(kOutlineCrossesText);
const std::string kHole = std::string(kHoleMisplacedText);

std::vector<Pixels> ManySmallHoles() {
  std::vector<Pixels> strokes{Mouse(Arc(300, 300, 200, 0, 359))};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column)
      strokes.push_back(Mouse(Arc(220 + 80 * column, 220 + 80 * row, 20, 0, 359)));
  }
  return strokes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineRoadTest,
    ::testing::Values(RoadCase{"Circle", {Mouse(Arc(300, 300, 120, 0, 359))}, Expect::Solid, ""},
                      RoadCase{"DoublingBack", {DoublingBack()}, Expect::Solid, ""},
                      // The end spirals in across the first few degrees of the stroke.
                      RoadCase{
                          "OvershootingTheStart",
                          {Mouse(Joined(Arc(300, 300, 120, 0, 349), Spiral(300, 300, 135, 105, 350, 385)))},
                          Expect::Solid,
                          ""},
                      RoadCase{"CrossingOnce",
                               {Mouse(Joined(Arc(300, 300, 120, 0, 270), Arc(300, 520, 120, 90, 200)))},
                               Expect::Refused,
                               kCrosses},
                      RoadCase{"FigureEight", {FigureEight()}, Expect::Refused, kCrosses},
                      // Two loops touching at one point are a pinched but sound outline.
                      RoadCase{"TouchingLoops",
                               {Mouse(Joined(Arc(300, 200, 100, -90, 269), Arc(300, 400, 100, 90, -269)))},
                               Expect::Solid,
                               ""},
                      RoadCase{"ManySmallHoles", ManySmallHoles(), Expect::Solid, ""},
                      RoadCase{"HoleOutside",
                               {Mouse(Arc(300, 300, 100, 0, 359)), Mouse(Arc(500, 500, 30, 0, 359))},
                               Expect::Refused,
                               kHole},
                      RoadCase{"HoleAcross",
                               {Mouse(Arc(300, 300, 100, 0, 359)), Mouse(Arc(400, 300, 30, 0, 359))},
                               Expect::Refused,
                               kHole},
                      RoadCase{"LongScribble", {Scribble()}, Expect::Refused, kCrosses},
                      RoadCase{"TwoPoints", {{{100, 100}, {200, 100}}}, Expect::Discarded, ""}),
    [](const ::testing::TestParamInfo<RoadCase>& testInfo) { return testInfo.param.Name; });

}  // namespace
}  // namespace brisel
