/*
 * Checks the path from a mesh file or a group's outline to fitted segment weights. Vertices or
 * outline end points become targets, each asking the weighted kernels of a group's segments to add
 * up to 1. The targets are gathered into normal equations, which are solved for weights of at
 * least 0, and these go back into the segments as NormA and NormB with NormMid 1. A plain second
 * version of the fit supplies expected values that are mostly compared with exact equality, so
 * even the order of additions matters. The command tests then check that input errors, refusals
 * and cancels leave the weights as they were.
 */
#include "editing/mesh_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/modelling_range.h"
#include "editing/helpers.h"
#include "implicit/convolution_field.h"
#include "support/scripted_interrupter.h"
#include "support/temp_folder.h"
#include "support/text_variants.h"

namespace brisel {
namespace {

using testing::AppendObjectWith;
using testing::AppendTwoGroupObject;
using testing::MakeSegment;

constexpr double kPi = 3.141592653589793;

// The comparison is exact, with no tolerance, so "unchanged" in the tests below means that no
// weight moved at all.
struct Norms {
  double A, B, Mid;
  bool operator==(const Norms&) const = default;
};

// Copies the weights in segment order, so a snapshot taken before a fit stays valid after the fit
// has overwritten the segments.
std::vector<Norms> NormsOf(const ModelObject& object) {
  std::vector<Norms> norms;
  for (const SkeletonSegment& s : object.Segments) norms.push_back({s.NormA, s.NormB, s.NormMid});
  return norms;
}

// A point of the object's surface on the ray from an inside point, by bisection.
Point3D SurfacePoint(const ModelObject& object, const Point3D& inside, const Point3D& direction) {
  // The field is negative inside the object. The start must therefore lie inside and the point 3
  // units out must not, or the interval holds no crossing to close in on. The direction must have
  // unit length for these bounds to be distances.
  double in = 0.0, out = 3.0;
  // Halving an interval of 3 reaches the resolution of a double long before 200 steps; the further
  // ones change nothing.
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (in + out);
    const Point3D p = inside + mid * direction;
    (FastField(object, p.x, p.y, p.z) < 0.0 ? in : out) = mid;
  }
  // The inner bound is returned, so a target sits on the crossing or a rounding step inside it,
  // not outside.
  return inside + in * direction;
}

// Targets around the x axis on the surface of an object whose segments run along it.
std::vector<Point3D> SurfaceTargetsAlongX(const ModelObject& object, double from, double to) {
  // Five rings of three points give 15 targets, well more than the two unknowns each segment
  // brings.
  std::vector<Point3D> targets;
  for (int i = 0; i < 5; ++i) {
    // The rings stay clear of both ends: from 0 to 2.5 they lie at x = 0.25, 0.75, 1.25, 1.75 and
    // 2.25.
    const double x = from + (to - from) * (0.1 + 0.2 * i);
    for (int k = 0; k < 3; ++k) {
      // Points of a ring are 120 degrees apart, and each ring is turned by a further 0.3 radians
      // so that the targets do not line up along the axis.
      const double angle = 2.0 * kPi * k / 3.0 + 0.3 * i;
      targets.push_back(SurfacePoint(object, {x, 0, 0}, {0, std::cos(angle), std::sin(angle)}));
    }
  }
  return targets;
}

// The fit written out with the full targets × unknowns matrix A.
struct LiteralSystem {
  // M is A transposed times A, and B is A transposed times a vector of ones, because each target
  // wants a field sum of 1.
  std::vector<std::vector<double>> M;
  std::vector<double> B;
};

// Segment j owns two unknowns, 2j for its end A and 2j + 1 for its end B. The tests rely on this
// layout when they read results back.
LiteralSystem LiteralNormalEquations(const std::vector<SkeletonSegment>& segments,
                                     const std::vector<Point3D>& targets) {
  const std::size_t n = 2 * segments.size();
  std::vector<std::vector<double>> a(targets.size(), std::vector<double>(n));
  for (std::size_t k = 0; k < targets.size(); ++k) {
    for (std::size_t j = 0; j < segments.size(); ++j) {
      const EndWeights w = SegmentWeights(segments[j], targets[k]);
      a[k][2 * j] = w.IA;
      a[k][2 * j + 1] = w.IB;
    }
  }
  LiteralSystem system{std::vector<std::vector<double>>(n, std::vector<double>(n)), std::vector<double>(n)};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      double sum = 0.0;
      // Products are added in target order, starting from zero. Another order could round
      // differently and break the exact comparison with AccumulateNormalEquations.
      for (std::size_t k = 0; k < targets.size(); ++k) sum += a[k][i] * a[k][j];
      system.M[i][j] = sum;
    }
    double sum = 0.0;
    // The right-hand side is 1 for each target, so the product with it is just the sum of the
    // column.
    for (std::size_t k = 0; k < targets.size(); ++k) sum += a[k][i];
    system.B[i] = sum;
  }
  return system;
}

// Gauss-Seidel iteration with each unknown held at 0 or above. It starts from B and uses new
// values as soon as they exist. For M = {2, 1, 1, 2} and B = {1, 1} the first sweep gives (0,
// 0.5), the second (0.25, 0.375), and the values close in on (1/3, 1/3).
std::vector<double> LiteralSolve(const LiteralSystem& system) {
  const std::size_t n = system.B.size();
  std::vector<double> x = system.B;
  // The sweep cap ends the loop for systems that converge slowly. Results are compared exactly
  // with FitGroupWeights, so the start value, the cap and the stopping rule are all part of the
  // expected result.
  for (int sweep = 0; sweep < 1001; ++sweep) {
    const std::vector<double> before = x;
    for (std::size_t i = 0; i < n; ++i) {
      double sigma = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        if (j != i) sigma += system.M[i][j] * x[j];
      }
      sigma -= system.B[i];
      // A zero diagonal cannot be divided by. The unknown is held at 0 instead, which keeps
      // infinities and NaN out of the other rows.
      if (system.M[i][i] == 0.0) {
        x[i] = 0.0;
        continue;
      }
      sigma = -sigma / system.M[i][i];
      // A negative solution is clamped to 0 at once, so later rows of the same sweep already see
      // the clamped value. A NaN fails the comparison and becomes 0 too.
      x[i] = sigma >= 0.0 ? sigma : 0.0;
    }
    double moved = 0.0;
    // Measures the length of the whole step, not the largest single change; the sweeps end once it
    // is at most 1e-10.
    for (std::size_t i = 0; i < n; ++i) moved += (before[i] - x[i]) * (before[i] - x[i]);
    if (std::sqrt(moved) <= 1e-10) break;
  }
  return x;
}

// ---- ReadObjVertices ----

struct ObjCase {
  const char* Name;
  std::string Text;
  std::vector<Point3D> Expected;
};

// The keyword must be exactly "v": "vp" and "v1" are other statements. A fourth number is ignored,
// while a second "v" on the same line starts a new vertex.
TEST(ReadObjVertices, ReadsVertexStatementsOnly) {
  // The tail of this comment looks like a vertex. A reader that cut the line into pieces of fixed
  // size could take the last piece for a statement and return 7 8 9.
  const std::string longComment = "#" + std::string(1100, 'c') + " v 7 8 9\n";
  const std::vector<ObjCase> cases = {
      {"vt and vn between vertices",
       "v 1 2 3\nvt 0.5 0.5\nvn 0 0 1\nv 4 5 6\nvt 0.1 0.2 0\nf 1 2 3\n",
       {{1, 2, 3}, {4, 5, 6}}},
      {"faces and normals only", "vn 0 0 1\nf 1 1 1\n", {}},
      {"empty file", "", {}},
      {"comments", "# v 9 9 9\n#\nv 1 2 3 # trailing\n", {{1, 2, 3}}},
      {"comment longer than a line buffer", longComment + "v 1 2 3\n", {{1, 2, 3}}},
      {"w coordinate, signs, exponents, CRLF", "v 1 2 3 1.0\r\nv +4 -5e1 .5\r\n", {{1, 2, 3}, {4, -50, 0.5}}},
      {"two statements on one line", "v 1 2 3 v 4 5 6\n", {{1, 2, 3}, {4, 5, 6}}},
      {"other v keywords dropped", "vp 0.5 0.5\nv1 2 3 4\nv 1 1 1\n", {{1, 1, 1}}},
      {"over-long statement", std::string(1 << 20, 'x') + " 1 2\nv 0 0 1\n", {{0, 0, 1}}},
  };
  testing::TempFolder folder;
  for (const ObjCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder.File("mesh.obj");
    testing::WriteFile(path, c.Text);
    std::vector<Point3D> vertices;
    ASSERT_EQ(ReadObjVertices(path, vertices), kObjReadOk);
    // Stops the case when the counts differ, because the loop below indexes both arrays by the
    // same i.
    ASSERT_EQ(vertices.size(), c.Expected.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      EXPECT_EQ(vertices[i].x, c.Expected[i].x);
      EXPECT_EQ(vertices[i].y, c.Expected[i].y);
      EXPECT_EQ(vertices[i].z, c.Expected[i].z);
    }
  }
}

// A line end that went unrecognised would let a comment swallow the vertex after it, and the count
// of 2 would show that.
TEST(ReadObjVertices, OtherEditorsFilesReadAlike) {
  const std::string text = "# a mesh\nv 1 2 3\nvt 0.5 0.5\n# v 9 9 9\nv 4 5 6\nf 1 2 1\n";
  testing::TempFolder folder;
  const std::string path = folder.File("mesh.obj");
  for (const testing::TextVariant& variant : testing::EditorVariants(text)) {
    SCOPED_TRACE(variant.Name);
    testing::WriteFile(path, variant.Text);
    std::vector<Point3D> vertices;
    ASSERT_EQ(ReadObjVertices(path, vertices), kObjReadOk);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0].x, 1.0);
    EXPECT_EQ(vertices[1].z, 6.0);
  }
  // A file holding nothing but the byte order mark counts as empty, not as a bad statement.
  testing::WriteFile(path, std::string(kByteOrderMark));
  std::vector<Point3D> none;
  EXPECT_EQ(ReadObjVertices(path, none), kObjReadOk);
  EXPECT_TRUE(none.empty());
}

// The caller's points stay in front, so the vertex read from the file lands at index 1.
TEST(ReadObjVertices, AppendsToWhatTheArrayHolds) {
  testing::TempFolder folder;
  const std::string path = folder.File("mesh.obj");
  testing::WriteFile(path, "v 4 5 6\n");
  std::vector<Point3D> vertices{{1, 2, 3}};
  ASSERT_EQ(ReadObjVertices(path, vertices), kObjReadOk);
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[1].z, 6.0);
}

// Reading is all or nothing. In "v 0 0 0" followed by "v 1 x 3" the first vertex is good, yet the
// array must come back without it. Numbers are judged as they are read: "v 1e154 12" is reported
// for its range, not for its missing third number.
TEST(ReadObjVertices, BadVertexNamesItsLineAndWhyAndKeepsTheArray) {
  const struct {
    std::string Text;
    // Lines count from 1. A 0 marks input that must be accepted, in which case Reason is not
    // looked at.
    int Line;
    // The exact text shown to the user. A bad token is cut to 32 characters followed by "...", and
    // each unprintable or non-ASCII byte becomes one question mark, so a two-byte letter gives
    // two.
    std::string Reason;
  } cases[] = {
      {"v 1 2\nv 3 4 5\n", 1, "a vertex needs three numbers"},  // numbers never run on into the next line
      {"v 0 0 0\nv 1 x 3\n", 2, "'x' is not a number"},
      {"v 0 0 0\n\nv 1 2 nan\n", 3, "'nan' is not a finite number"},
      {"v 1 -inf 0\n", 1, "'-inf' is not a finite number"},
      {"v 1e999 0 0\n", 1, "'1e999' is out of range"},
      {"v 1 2 3,5\n", 1, "'3,5' is not a number"},
      {"v 1 2 3\nvt 0 0\nv", 3, "a vertex needs three numbers"},  // ends after the keyword
      {"v 1 2 1", 0, ""},  // fine: the file may end after the last number
      {"v 0 0 0\r\rv 1 2 nan\r", 3, "'nan' is not a finite number"},        // CR-only line ends
      {"v 0 0 0\r\n\r\nv 1 2 nan\r\n", 3, "'nan' is not a finite number"},  // CRLF is one line end
      {"v 1 2\rv 3 4 5\r", 1, "a vertex needs three numbers"},              // CR ends the vertex line too
      {"v 0 " + std::string(300, '7') + " 0\n", 1, "'" + std::string(32, '7') + "...' is not a number"},
      // The modelling range holds its bounds and refuses anything beyond.
      {"v 1e6 -1e6 0\n", 0, ""},
      {"v 0 0 0\nv 1 1000001 1\n", 2, ModellingRangeText(1000001)},
      {"v -2.5e7 0 0\n", 1, ModellingRangeText(-2.5e7)},
      {"v 0 \x01\xc3\xa9 0\n", 1, "'\?\?\?' is not a number"},
      // Found by fuzzing the reader.
      {"v 1e-3 +2.5 -3E23 +2.5 -3E23\r\nvp 0.1  00\r\b", 1, ModellingRangeText(-3e23)},
      {"v 0 0 0\nv 1e154 12\nv 0 1e15 0\n", 2, ModellingRangeText(1e154)},
  };
  testing::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string path = folder.File("bad.obj");
    testing::WriteFile(path, c.Text);
    // A marker vertex that is already there shows whether a failed read changed the array.
    std::vector<Point3D> vertices{{7, 7, 7}};
    ObjVertexError error;
    const int result = ReadObjVertices(path, vertices, &error);
    if (c.Line == 0) {
      EXPECT_EQ(result, kObjReadOk);
      // The marker plus the one vertex that each accepted case holds.
      EXPECT_EQ(vertices.size(), 2u);
      continue;
    }
    EXPECT_EQ(result, kObjBadVertex);
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Reason, c.Reason);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(vertices[0].x, 7.0);
  }
}

TEST(ReadObjVertices, UnreadableFileIsAnError) {
  testing::TempFolder folder;
  std::vector<Point3D> vertices;
  EXPECT_EQ(ReadObjVertices(folder.File("missing.obj"), vertices), kObjCannotOpen);
  // A folder opens on some systems but cannot be read: not an empty mesh.
  EXPECT_EQ(ReadObjVertices(folder.Path().string(), vertices), kObjCannotOpen);
  // Neither failure may leave a partial vertex behind.
  EXPECT_TRUE(vertices.empty());
}

// ---- normal equations and solver ----

TEST(AccumulateNormalEquations, EqualsTheLiteralMatrixFormulation) {
  // Three segments make six unknowns. They include one with different radii at its ends and one
  // that shares no end point with the others.
  const std::vector<SkeletonSegment> segments = {MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5),
                                                 MakeSegment({2, 0, 0}, {2.5, 1.5, 0.5}, 0.5, 0.2, 1, 0),
                                                 MakeSegment({-1, 0.2, 0}, {0, 0.4, 0.1}, 0.3, 0.3)};
  // The targets range from well away at (3, 2, 1) to almost on the first segment's axis at (0.01,
  // 0.02, 0.03), where the kernels are steep.
  const std::vector<Point3D> targets = {{0, 0.5, 0}, {1, 0, 0.45},    {2.2, 0.4, 0.3},   {-0.5, 0.6, 0},
                                        {3, 2, 1},   {1, -0.3, -0.3}, {0.01, 0.02, 0.03}};
  const FitNormalEquations direct = AccumulateNormalEquations(segments, targets).value();
  const LiteralSystem literal = LiteralNormalEquations(segments, targets);
  ASSERT_EQ(direct.Size, 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(direct.B[i], literal.B[i]) << i;
    // The direct form stores M row by row in one array, so entry (i, j) is at i * 6 + j.
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(direct.M[i * 6 + j], literal.M[i][j]) << i << "," << j;
  }
  // Keeps the comparison from passing merely because both sides are zero.
  EXPECT_GT(direct.M[0], 0.0);
}

// Matrices are written row by row. In the "bound active" case the free solution is about (5.26,
// -4.74); with the second weight held at 0 the first row leaves x = 1.
TEST(SolveNonNegativeWeights, SolvesSmallSystems) {
  const struct {
    const char* Name;
    std::vector<double> M, B, Expected;
  } cases[] = {
      {"interior solution", {2, 1, 1, 2}, {1, 1}, {1.0 / 3.0, 1.0 / 3.0}},
      // Unconstrained the second weight would be negative: it is held at 0.
      {"bound active", {1, 0.9, 0.9, 1}, {1, 0}, {1, 0}},
      {"nothing to fit", {0, 0, 0, 0}, {0, 0}, {0, 0}},
      // The unscaled step would give the second unknown a positive weight.
      {"zero diagonal", {1, 0.5, 0.5, 0}, {1, -1}, {1, 0}},
      {"no unknowns", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The size comes from B, so the case without unknowns has size 0 and must give an empty
    // result.
    FitNormalEquations equations{c.B.size(), c.M, c.B};
    const std::vector<double> x = SolveNonNegativeWeights(equations).value();
    ASSERT_EQ(x.size(), c.Expected.size());
    // A sweep moving x by at most 1e-10 leaves it within a few of that.
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.Expected[i], 1e-9);
  }
}

// ---- FitGroupWeights ----

TEST(FitGroupWeights, EqualsTheLiteralFitOnASmallCase) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  const std::vector<Point3D> targets = SurfaceTargetsAlongX(object, 0.0, 2.5);
  // Copies of group 0's segments, made before the fit overwrites their weights. Their order gives
  // the order of the expected unknowns.
  const std::vector<SkeletonSegment> groupSegments = {object.Segments[0], object.Segments[1]};
  const std::vector<double> expected = LiteralSolve(LiteralNormalEquations(groupSegments, targets));
  FitGroupWeights(object, 0, targets);
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(object.Segments[j].NormA, expected[2 * j]);
    EXPECT_EQ(object.Segments[j].NormB, expected[2 * j + 1]);
    EXPECT_EQ(object.Segments[j].NormMid, 1.0);
  }
  // An all-zero solution would also match itself, so at least one weight of the first segment has
  // to be positive.
  EXPECT_GT(expected[0] + expected[1], 0.0);
}

// The object's own weights already give each target a field sum of 1, so they solve the
// least-squares problem with no residual and the fit has to find them again.
TEST(FitGroupWeights, TargetsOnTheSurfaceGiveBackItsOwnWeights) {
  Scene scene;
  ModelObject& object = AppendObjectWith(scene, {MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.3)});
  const SkeletonSegment original = object.Segments[0];
  const std::vector<Point3D> targets = SurfaceTargetsAlongX(object, 0.0, 2.0);
  FitGroupWeights(object, 0, targets);
  const SkeletonSegment& fitted = object.Segments[0];
  // The fit sets NormMid to 1, so the value to recover is the old end weight divided by the old
  // NormMid, not the old end weight itself.
  EXPECT_NEAR(fitted.NormA / (original.NormA / original.NormMid), 1.0, 1e-6);
  EXPECT_NEAR(fitted.NormB / (original.NormB / original.NormMid), 1.0, 1e-6);
  EXPECT_EQ(fitted.NormMid, 1.0);
  for (const Point3D& p : targets) EXPECT_NEAR(FastField(object, p.x, p.y, p.z), 0.0, 1e-6);
}

// Without targets all of M and B is zero, so the zero-diagonal rule sets the group's weights to 0.
// The commands stop before this point when they have no targets, and so keep the weights.
TEST(FitGroupWeights, NoTargetsGiveZeroWeights) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  FitGroupWeights(object, 0, {});
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(object.Segments[j].NormA, 0.0);
    EXPECT_EQ(object.Segments[j].NormB, 0.0);
    EXPECT_EQ(object.Segments[j].NormMid, 1.0);
  }
  EXPECT_GT(object.Segments[2].NormA, 0.0);  // the other group keeps its weights
}

TEST(FitGroupWeights, SegmentsNoTargetSeesGetWeightZero) {
  Scene scene;
  // A zero-length segment has no kernel at all; one 1e40 away has weights
  // whose squares underflow, so its diagonal is 0 while its couplings are not.
  ModelObject& object = AppendObjectWith(
      scene, {MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5), MakeSegment({1, 1, 1}, {1, 1, 1}, 0.5, 0.5),
              MakeSegment({1e40, 0, 0}, {1e40, 2, 0}, 0.5, 0.5)});
  const std::vector<Point3D> one = {{1, 0.5, 0}};
  const FitNormalEquations equations = AccumulateNormalEquations(object.Segments, one).value();
  // Unknown 4 is end A of the third segment. Its diagonal has underflowed to 0 while its entry in
  // B is still positive, which is just the case where dividing by the diagonal would give
  // infinity.
  ASSERT_EQ(equations.M[4 * 6 + 4], 0.0);
  ASSERT_GT(equations.B[4], 0.0);
  const std::vector<Point3D> targets = {{1, 0.5, 0}, {0, 0.5, 0}, {2, 0, 0.5}};
  FitGroupWeights(object, 0, targets);
  EXPECT_GT(object.Segments[0].NormA, 0.0);
  // One infinite weight would spread through the couplings into the first segment, so that segment
  // is checked for finite values.
  EXPECT_TRUE(std::isfinite(object.Segments[0].NormA));
  EXPECT_TRUE(std::isfinite(object.Segments[0].NormB));
  for (std::size_t j = 1; j < 3; ++j) {
    EXPECT_EQ(object.Segments[j].NormA, 0.0) << j;
    EXPECT_EQ(object.Segments[j].NormB, 0.0) << j;
  }
}

TEST(FitGroupWeights, GroupOutsideGroupsChangesNothing) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  object.Groups[1].SegmentIndices.push_back(99);  // names no segment: skipped
  const std::vector<Norms> before = NormsOf(object);
  const std::vector<Point3D> targets = {{0, 0.5, 0}};
  // With two groups, -1 and 2 are the nearest indices outside the valid range on either side.
  for (const int group : {-1, 2}) {
    FitGroupWeights(object, group, targets);
    EXPECT_EQ(NormsOf(object), before) << group;
  }
  // Group 1 is valid despite its stray index 99: that entry is passed over, and segment 2 is still
  // fitted, to zero weights as there are no targets.
  FitGroupWeights(object, 1, {});
  EXPECT_EQ(object.Segments[2].NormA, 0.0);
}

// ---- commands ----

class FitCommandTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so scene_ must stay before object_,
  // which refers into it, and object_ before before_, which reads its weights.
  FitCommandTest() : object_(AppendTwoGroupObject(scene_)), before_(NormsOf(object_)) {}

  // The weights a direct fit of group 0 to the targets gives.
  std::vector<Norms> DirectFit(const std::vector<Point3D>& targets) const {
    // Fits a fresh copy of the same object in its own scene, leaving object_ untouched for the
    // command under test.
    Scene scene;
    ModelObject& object = AppendTwoGroupObject(scene);
    FitGroupWeights(object, 0, targets);
    return NormsOf(object);
  }

  Scene scene_;
  ModelObject& object_;
  std::vector<Norms> before_;
  // Left at its defaults it selects group 0, which is why the commands below are compared with a
  // direct fit of that group.
  SelectionState selection_;
  testing::TempFolder folder_;
};

TEST_F(FitCommandTest, FitMeshFileFitsTheFileVertices) {
  const std::vector<Point3D> targets = {{0.5, 0.6, 0}, {1.5, 0, 0.6}, {2.5, 0.8, 0}};
  const std::string path = folder_.File("target.obj");
  testing::WriteFile(path, "v 0.5 0.6 0\nvt 0 1\nv 1.5 0 0.6\nvt 1 1\nv 2.5 0.8 0\nf 1 2 3\n");
  EXPECT_EQ(FitMeshFile(path, scene_, selection_).Status, FitStatus::Done);
  EXPECT_EQ(NormsOf(object_), DirectFit(targets));
  // Rules out that both sides agree only because nothing was fitted.
  EXPECT_NE(NormsOf(object_), before_);
}

// Reports NoVertices instead of handing an empty target list to the fit, which would set the
// weights to 0.
TEST_F(FitCommandTest, FitMeshFileWithoutVerticesKeepsTheWeights) {
  const std::string path = folder_.File("faces.obj");
  for (const char* text : {"vn 0 0 1\nf 1 2 3\n", "", "# v 1 2 3\nvt 0 0\n"}) {
    SCOPED_TRACE(text);
    testing::WriteFile(path, text);
    EXPECT_EQ(FitMeshFile(path, scene_, selection_).Status, FitStatus::NoVertices);
    EXPECT_EQ(NormsOf(object_), before_);
  }
}

TEST_F(FitCommandTest, FitMeshFileLeavesTheModelWhenItCannotFit) {
  const std::string good = folder_.File("good.obj");
  const std::string bad = folder_.File("bad.obj");
  testing::WriteFile(good, "v 0.5 0.6 0\n");
  const std::string far = folder_.File("far.obj");
  testing::WriteFile(bad, "v 0.5 0.6 0\nv 0.5 0.6\n");
  // The first y value, 2e6, is beyond the modelling range, which ends at 1e6, so the file is
  // refused although its second vertex is good.
  testing::WriteFile(far, "v 0.5 2e6 0\nv 0.5 0.6 0\n");
  const struct {
    const char* Name;
    std::string Path;
    bool GroupSelection;
    int SelectedGroup;
    // Having no usable group to act on is not an error: the status is Done and the weights stay.
    FitStatus Status;
    int BadLine;
  } cases[] = {
      {"missing file", folder_.File("missing.obj"), true, 0, FitStatus::Unreadable, 0},
      {"bad vertex", bad, true, 0, FitStatus::BadVertex, 2},
      {"outside the modelling range", far, true, 0, FitStatus::BadVertex, 1},
      {"group selection off", good, false, 0, FitStatus::Done, 0},
      {"group outside", good, true, 5, FitStatus::Done, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    selection_.GroupSelection = c.GroupSelection;
    selection_.SelectedGroup = c.SelectedGroup;
    const FitOutcome outcome = FitMeshFile(c.Path, scene_, selection_);
    EXPECT_EQ(outcome.Status, c.Status);
    EXPECT_EQ(outcome.BadVertex.Line, c.BadLine);
    EXPECT_EQ(NormsOf(object_), before_);
  }
}

// The file does not exist, so Unreadable would show that it was opened. Done means that the
// current object is checked first.
TEST_F(FitCommandTest, FitMeshFileWithoutCurrentObjectReadsNothing) {
  scene_.CurrentObject = nullptr;
  EXPECT_EQ(FitMeshFile(folder_.File("missing.obj"), scene_, selection_).Status, FitStatus::Done);
  EXPECT_EQ(NormsOf(object_), before_);
}

// The message is for the user and the diagnostic for the log. An unreadable file gives only a
// diagnostic, a bad vertex gives both, and the other failures give only a message.
TEST(FitMessage, TellsTheUserAndTheLogWhyNothingWasFitted) {
  const struct {
    FitStatus Status;
    int Line;
    const char* Reason;
    std::size_t Segments;
    std::string Message;
    std::string Diagnostic;
  } cases[] = {
      {FitStatus::Done, 0, "", 0, "", ""},
      {FitStatus::Unreadable, 0, "", 0, "", "Fitting: cannot read /a/b.obj\n"},
      {FitStatus::BadVertex, 7, "'x' is not a number", 0, "Line 7: 'x' is not a number",
       "Fitting: bad vertex in /a/b.obj at line 7\n"},
      {FitStatus::NoVertices, 0, "", 0, "The file has no vertices to fit to", ""},
      {FitStatus::NoOutlineEdges, 0, "", 0, "The group has no outline edges to fit to", ""},
      {FitStatus::TooManySegments, 0, "", 6000,
       "The group has 6000 segments; fitting handles at most " + std::to_string(kMaxFitSegments), ""},
      {FitStatus::Cancelled, 0, "", 0, "Fitting was cancelled; the weights are unchanged", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    FitOutcome outcome;
    outcome.Status = c.Status;
    outcome.BadVertex = {c.Line, c.Reason};
    outcome.Segments = c.Segments;
    EXPECT_EQ(FitMessage(outcome), c.Message);
    EXPECT_EQ(FitMeshDiagnostic(outcome, "/a/b.obj"), c.Diagnostic);
  }
}

TEST_F(FitCommandTest, FitOutlineFitsTheOutlineEndPoints) {
  // A closed loop of four edges. Taking the second point of each edge visits each corner once, and
  // the expected targets are listed in that same edge order.
  object_.Groups[0].OutlineEdges = {{{0, 0.5, 0}, {1, 0.5, 0}},
                                    {{1, 0.5, 0}, {2.5, 0.6, 0}},
                                    {{2.5, 0.6, 0}, {1, -0.5, 0}},
                                    {{1, -0.5, 0}, {0, 0.5, 0}}};
  FitOutline(scene_, selection_);
  EXPECT_EQ(NormsOf(object_), DirectFit({{1, 0.5, 0}, {2.5, 0.6, 0}, {1, -0.5, 0}, {0, 0.5, 0}}));
  EXPECT_GT(object_.Segments[0].NormA + object_.Segments[0].NormB, 0.0);
}

TEST_F(FitCommandTest, FitOutlineConditions) {
  object_.Groups[0].OutlineEdges = {{{0, 0.5, 0}, {1, 0.5, 0}}};
  selection_.GroupSelection = false;
  FitOutline(scene_, selection_);
  EXPECT_EQ(NormsOf(object_), before_);

  selection_.GroupSelection = true;
  // One past the last group: the index must be checked before the group's outline is read.
  selection_.SelectedGroup = 2;
  FitOutline(scene_, selection_);
  EXPECT_EQ(NormsOf(object_), before_);

  selection_.SelectedGroup = 1;  // no outline edges: no targets, and the weights stay
  EXPECT_EQ(FitOutline(scene_, selection_).Status, FitStatus::NoOutlineEdges);
  EXPECT_EQ(NormsOf(object_), before_);

  scene_.CurrentObject = nullptr;
  FitOutline(scene_, selection_);  // nothing to act on
}

// ---- unchanged results, limits, progress and cancel ----

// An object whose one group is a chain of `count` unit segments along x.
ModelObject& AppendChain(Scene& scene, std::size_t count) {
  // Fills in only the segments and the group's index list, with no joints, frame or outline.
  ModelObject& object = scene.AppendObject();
  SkeletonGroup& group = object.Groups.emplace_back();
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i);
    group.SegmentIndices.push_back(static_cast<int>(i));
    object.Segments.push_back(MakeSegment({x, 0, 0}, {x + 1, 0, 0}, 0.5, 0.5));
  }
  return object;
}

// The first case has two unknowns and one target, so many weight pairs fit equally well. Which one
// comes out depends on the start value and the sweep order, and exact equality holds only if both
// solvers take the same steps.
TEST(FitGroupWeights, EqualsTheLiteralFitOnRandomSmallGroups) {
  const struct {
    unsigned Seed;
    int Segments;
    int Targets;
  } cases[] = {{1, 1, 1}, {2, 1, 12}, {3, 3, 5}, {4, 4, 40}, {5, 8, 25}, {6, 12, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seed);
    // Fixed seeds make a run repeatable. The order in which the arguments below draw their numbers
    // is up to the compiler, but both fits and the expected values use the same drawn segments.
    std::mt19937 random(c.Seed);
    std::uniform_real_distribution<double> coordinate(-2.0, 2.0);
    std::uniform_real_distribution<double> radius(0.1, 0.8);
    const auto point = [&] { return Point3D{coordinate(random), coordinate(random), coordinate(random)}; };
    Scene scene;
    ModelObject& object = scene.AppendObject();
    SkeletonGroup& group = object.Groups.emplace_back();
    for (int j = 0; j < c.Segments; ++j) {
      group.SegmentIndices.push_back(j);
      object.Segments.push_back(MakeSegment(point(), point(), radius(random), radius(random)));
    }
    std::vector<Point3D> targets;
    for (int k = 0; k < c.Targets; ++k) targets.push_back(point());
    // Computed before either fit, while the segments still hold their original weights.
    const std::vector<double> expected = LiteralSolve(LiteralNormalEquations(object.Segments, targets));

    // Watching the progress changes no bit of the result.
    Scene watchedScene;
    // The copy is taken before the first fit, so both objects start out identical.
    ModelObject& watched = watchedScene.AppendObject() = object;
    testing::CountingInterrupter interrupter;
    ASSERT_EQ(FitGroupWeights(object, 0, targets).Status, FitStatus::Done);
    ASSERT_EQ(FitGroupWeights(watched, 0, targets, &interrupter).Status, FitStatus::Done);
    for (std::size_t j = 0; j < object.Segments.size(); ++j) {
      EXPECT_EQ(object.Segments[j].NormA, expected[2 * j]) << j;
      EXPECT_EQ(object.Segments[j].NormB, expected[2 * j + 1]) << j;
    }
    EXPECT_EQ(NormsOf(watched), NormsOf(object));
  }
}

// The limit itself is still accepted. Above it the fit must refuse without polling once, and the
// outcome then carries the segment count for the message.
TEST(FitGroupWeights, RefusesGroupsAboveTheLimitBeforeAnyWork) {
  const struct {
    std::size_t Segments;
    FitStatus Status;
    int Polls;
  } cases[] = {
      {kMaxFitSegments, FitStatus::Cancelled, 1},  // taken on: it gets as far as its first poll
      {kMaxFitSegments + 1, FitStatus::TooManySegments, 0},
      {6 * kMaxFitSegments, FitStatus::TooManySegments, 0},
  };
  const std::vector<Point3D> targets = {{0.5, 0.5, 0}, {1.5, 0, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Segments);
    Scene scene;
    ModelObject& object = AppendChain(scene, c.Segments);
    const std::vector<Norms> before = NormsOf(object);
    // Cancels at its first poll, so the largest accepted group is recognised as accepted without
    // running its whole fit.
    testing::CountingInterrupter interrupter(1);
    const FitOutcome outcome = FitGroupWeights(object, 0, targets, &interrupter);
    EXPECT_EQ(outcome.Status, c.Status);
    EXPECT_EQ(outcome.Segments, c.Status == FitStatus::TooManySegments ? c.Segments : 0u);
    EXPECT_EQ(interrupter.Polls, c.Polls);
    EXPECT_EQ(NormsOf(object), before);
  }
}

class FitInterruptTest : public ::testing::Test {
 protected:
  FitInterruptTest() : object_(AppendTwoGroupObject(scene_)), before_(NormsOf(object_)) {
    // The targets are found with the original weights, before a test fits the object.
    targets_ = SurfaceTargetsAlongX(object_, 0.0, 2.5);
  }

  Scene scene_;
  ModelObject& object_;
  std::vector<Norms> before_;
  std::vector<Point3D> targets_;
};

TEST_F(FitInterruptTest, ProgressRisesToOneWithOneReportPerPoll) {
  testing::CountingInterrupter interrupter;
  ASSERT_EQ(FitGroupWeights(object_, 0, targets_, &interrupter).Status, FitStatus::Done);
  // One poll per target and at least two sweeps.
  EXPECT_GT(interrupter.Polls, static_cast<int>(targets_.size()) + 1);
  // Each poll must come with exactly one reported fraction.
  ASSERT_EQ(interrupter.Fractions.size(), static_cast<std::size_t>(interrupter.Polls));
  for (std::size_t i = 0; i < interrupter.Fractions.size(); ++i) {
    EXPECT_GT(interrupter.Fractions[i], 0.0) << i;
    EXPECT_LE(interrupter.Fractions[i], 1.0) << i;
    if (i > 0) {
      EXPECT_GE(interrupter.Fractions[i], interrupter.Fractions[i - 1]) << i;
    }
  }
  // The last report is exactly 1, however few sweeps the solver needed.
  EXPECT_EQ(interrupter.Fractions.back(), 1.0);
}

TEST_F(FitInterruptTest, ACancelAtAnyPollLeavesEveryWeight) {
  Scene doneScene;
  ModelObject& done = AppendTwoGroupObject(doneScene);
  testing::CountingInterrupter counting;
  // An uninterrupted run on an equal object counts the polls. The same input takes the same
  // number, so counting.Polls names the last one in the loop below.
  ASSERT_EQ(FitGroupWeights(done, 0, targets_, &counting).Status, FitStatus::Done);
  const int targets = static_cast<int>(targets_.size());
  // The first and last target, the first sweep and the very last poll.
  for (const int k : {1, targets, targets + 1, counting.Polls}) {
    SCOPED_TRACE(k);
    testing::CountingInterrupter cancelling(k);
    EXPECT_EQ(FitGroupWeights(object_, 0, targets_, &cancelling).Status, FitStatus::Cancelled);
    EXPECT_EQ(cancelling.Polls, k);  // no work goes on after the cancel
    EXPECT_EQ(NormsOf(object_), before_);
  }
  // A cancel that comes after the work is done changes nothing either.
  testing::CountingInterrupter late(counting.Polls + 1);
  EXPECT_EQ(FitGroupWeights(object_, 0, targets_, &late).Status, FitStatus::Done);
  EXPECT_EQ(NormsOf(object_), NormsOf(done));
}

TEST_F(FitInterruptTest, CommandsPassTheInterrupterOn) {
  object_.Groups[0].OutlineEdges = {{{0, 0.5, 0}, {1, 0.5, 0}}, {{1, 0.5, 0}, {2.5, 0.6, 0}}};
  testing::TempFolder folder;
  const std::string path = folder.File("target.obj");
  testing::WriteFile(path, "v 0.5 0.6 0\nv 1.5 0 0.6\n");
  const SelectionState selection;
  testing::CountingInterrupter outline(1);
  EXPECT_EQ(FitOutline(scene_, selection, &outline).Status, FitStatus::Cancelled);
  testing::CountingInterrupter mesh(1);
  EXPECT_EQ(FitMeshFile(path, scene_, selection, &mesh).Status, FitStatus::Cancelled);
  // Each command was cancelled and so polled at least once; a sum of 2 means that each polled
  // exactly once.
  EXPECT_EQ(outline.Polls + mesh.Polls, 2);
  EXPECT_EQ(NormsOf(object_), before_);
}

}  // namespace
}  // namespace brisel
