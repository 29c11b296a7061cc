/*
 * Builds the 4 x 4 inverse from signed 3 x 3 minors: Determinant and Adjugate both draw on Minor,
 * and Inverse scales the adjugate by the reciprocal determinant. That chain runs in float, while
 * Transform works in double because the point's coordinates are double.
 */
#include "core/matrix.h"

namespace brisel {
namespace {

float At(const Matrix4& m, int row, int column) { return m[4 * column + row]; }

// Determinant of m with one row and one column struck out.
float Minor(const Matrix4& m, int skipRow, int skipColumn) {
  Matrix3 sub;
  std::size_t k = 0;
  for (int r = 0; r < 4; ++r) {
    if (r == skipRow) continue;
    for (int c = 0; c < 4; ++c) {
      if (c == skipColumn) continue;
      // Kept elements are written row by row in ascending order, the layout Matrix3 expects,
      // although Matrix4 stores columns.
      sub.m[k++] = At(m, r, c);
    }
  }
  return Determinant(sub);
}

float CofactorSign(int row, int column) { return (row + column) % 2 == 0 ? 1.0f : -1.0f; }

}  // namespace

float Determinant(const Matrix3& m) {
  const auto& [a, b, c, d, e, f, g, h, i] = m.m;
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

Matrix4 Matrix4::Identity() {
  Matrix4 id;
  id[0] = id[5] = id[10] = id[15] = 1.0f;
  return id;
}

bool operator==(const Matrix4& a, const Matrix4& b) { return a.m == b.m; }

Point3D Transform(const Matrix4& m, const Point3D& p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

float Determinant(const Matrix4& m) {
  float det = 0.0f;
  for (int r = 0; r < 4; ++r) det += CofactorSign(r, 0) * At(m, r, 0) * Minor(m, r, 0);
  return det;
}

Matrix4 Adjugate(const Matrix4& m) {
  Matrix4 adj;
  // Swapping the indices does the transposing: adj[4], at row 0 and column 1, takes the minor
  // without row 1 and column 0, negated.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) adj[4 * c + r] = CofactorSign(c, r) * Minor(m, c, r);
  return adj;
}

Matrix4 Inverse(const Matrix4& m) {
  const float scale = 1.0f / Determinant(m);
  Matrix4 inv = Adjugate(m);
  for (float& e : inv.m) e *= scale;
  return inv;
}

}  // namespace brisel
