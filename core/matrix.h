#pragma once

#include <array>

#include "core/point3d.h"

namespace brisel {

// 3 x 3 float matrix, row by row (a b c / d e f / g h i); used for minors.
struct Matrix3 {
  std::array<float, 9> m{};
};

float Determinant(const Matrix3& m);

// 4 x 4 float matrix in OpenGL column-major order: element (row r, column c)
// sits at index 4*c + r, so 12, 13, 14 hold the translation.
struct Matrix4 {
  std::array<float, 16> m{};

  static Matrix4 Identity();
  float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
  float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
  const float* data() const { return m.data(); }
};

bool operator==(const Matrix4& a, const Matrix4& b);

// Affine transform computed in double from the float elements; the fourth row is ignored.
Point3D Transform(const Matrix4& m, const Point3D& p);
// Expanded along the first column with float 3 x 3 minors.
float Determinant(const Matrix4& m);
// Transposed cofactor matrix.
Matrix4 Adjugate(const Matrix4& m);
// A singular matrix is not guarded.
Matrix4 Inverse(const Matrix4& m);

}  // namespace brisel
