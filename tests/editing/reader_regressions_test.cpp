// OBJ files that once broke the vertex reader of mesh fitting: each is
// refused naming its line, and the vertices already held stay as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "editing/mesh_fitting.h"
#include "support/reader_invariants.h"
#include "support/reproducers.h"

namespace brisel {
namespace {

using testing::ReproducerRow;

constexpr ReproducerRow kRefused[] = {
    {"nan_vertex.obj", "a coordinate that is not a number", 2},
    {"infinite_vertex.obj", "an infinite coordinate", 2},
    {"overflowing_vertex.obj", "a coordinate past the largest double", 1},
    {"short_vertex.obj", "a vertex of two numbers", 1},
};

// Finite, but far past what the fit's field sums can take.
constexpr ReproducerRow kBeyondModellingRange[] = {
    {"coordinates_1e154.obj", "vertices at 1e154 and 1e15", 2},
};

TEST(ObjVertexRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("obj"), testing::RowFiles({kRefused, kBeyondModellingRange}));
}

// Refused by line, the vertices held before untouched; what a wrongly
// accepted file held is told.
void ExpectRefusedByLine(const ReproducerRow& row) {
  const Point3D held{1.0, 2.0, 3.0, {}};
  std::vector<Point3D> vertices{held};
  ObjVertexError error;
  const int result = ReadObjVertices(testing::ReproducerPath("obj", row), vertices, &error);
  EXPECT_NE(result, kObjReadOk) << row.File << ": " << row.Cause << ", read as "
                                << ::testing::PrintToString(testing::PositionDefects(vertices));
  EXPECT_NE(result, kObjCannotOpen) << row.File;
  EXPECT_EQ(error.Line, row.Line) << row.File;
  ASSERT_EQ(vertices.size(), 1u) << row.File;
  EXPECT_EQ(vertices[0].x, held.x);
  EXPECT_EQ(vertices[0].y, held.y);
  EXPECT_EQ(vertices[0].z, held.z);
}

TEST(ObjVertexRegressions, BadNumbersAreRefusedByLine) {
  for (const ReproducerRow& row : kRefused) ExpectRefusedByLine(row);
}

TEST(ObjVertexRegressions, FarVerticesAreRefusedByLine) {
  for (const ReproducerRow& row : kBeyondModellingRange) ExpectRefusedByLine(row);
}

}  // namespace
}  // namespace brisel
