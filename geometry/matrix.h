// 4x4 matrices of 32-bit reals, row-major: m[4 * r + c] is row r, column c.
// Points are row vectors, so the image of (x, y, z) is
//   x' = x m0 + y m4 + z m8 + m12,
//   y' = x m1 + y m5 + z m9 + m13,
//   z' = x m2 + y m6 + z m10 + m14,
// a vector leaves out m12, m13 and m14, and the product A x B applies A
// first, then B. Sums are taken in 64 bits and stored as 32 bits.
#pragma once

#include <array>

namespace geometry {

using Matrix = std::array<float, 16>;
using Vec3 = std::array<float, 3>;    // x, y, z
using Tuple4 = std::array<float, 4>;
using Box6 = std::array<float, 6>;    // xmin, xmax, ymin, ymax, zmin, zmax

void mat_identity(Matrix& out);
void mat_copy(Matrix& out, const Matrix& m);
void mat_multiply(const Matrix& a, const Matrix& b, Matrix& out);  // out = a x b; out may be a or b

// 1 when every element is equal in the sense of real_equal; 0 otherwise or
// when either matrix is missing.
int mat_equal(const Matrix* a, const Matrix* b);

// The inverse of an affine matrix (last column 0, 0, 0, 1): its adjugate
// divided by the determinant of the upper-left 3x3. 0, or -1 with out left
// as it was when that determinant is 0 (the matrix has no inverse).
int mat_inverse(const Matrix& m, Matrix& out);

// m = m x Rx(a) x Ry(b) x Rz(c), angles in radians. 0, or -1 with m left
// as it was in a program whose library has no rotation.
int mat_rotate(Matrix& m, double a, double b, double c);

// The angles a, b, c of a rotation matrix: with order not 0 those of
// Rx(a) x Ry(b) x Rz(c), the order of mat_rotate; with order 0 those of
// Rz(c) x Ry(b) x Rx(a).
void mat_euler(const Matrix& m, double& a, double& b, double& c, int order);

void vec_transform(const Vec3& p, const Matrix& m, Vec3& out);    // without translation
void point_transform(const Vec3& p, const Matrix& m, Vec3& out);  // with translation
void vec_add(Vec3& p, const Vec3& q);
void vec_sub(Vec3& p, const Vec3& q);

// The box that just holds the image of the box.
void box_transform(const Box6& box, const Matrix& m, Box6& out);

// a and b are equal when |a - b| < |a| x 1e-6, or when both are below 1e-6
// in size.
int real_equal(double a, double b);
// 1 when every component differs by less than 1e-6.
int tuple_equal(const Tuple4& a, const Tuple4& b);
int box_equal(const Box6& a, const Box6& b);

}  // namespace geometry
