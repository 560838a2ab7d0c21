#include "geometry/matrix.h"

#include <cmath>
#include <numbers>

#include "services/library_profile.h"
#include "services/message_handlers.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;

// The tolerance is a 64-bit constant: the comparisons take 64-bit reals.
constexpr ext tolerance = 1e-6;

float at(const Matrix& m, int row, int column) { return m[static_cast<std::size_t>(4 * row + column)]; }

// The image of (x, y, z, w) as a row vector: w 1 for a point, 0 for a vector.
void transform(const Vec3& p, const Matrix& m, ext w, Vec3& out) {
  Vec3 image;
  for (int c = 0; c < 3; ++c)
    image[static_cast<std::size_t>(c)] =
        static_cast<float>(ext{p[0]} * at(m, 0, c) + ext{p[1]} * at(m, 1, c) + ext{p[2]} * at(m, 2, c) + w * at(m, 3, c));
  out = image;
}

// The determinant of the 3x3 minor of m without row r and column c.
ext minor(const Matrix& m, int r, int c) {
  int rows[3];
  int columns[3];
  for (int i = 0, n = 0; i < 4; ++i)
    if (i != r) rows[n++] = i;
  for (int j = 0, n = 0; j < 4; ++j)
    if (j != c) columns[n++] = j;
  const auto e = [&](int i, int j) { return ext{at(m, rows[i], columns[j])}; };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

Matrix rotation_x(ext a) {
  Matrix r;
  mat_identity(r);
  r[5] = static_cast<float>(std::cos(a));
  r[6] = static_cast<float>(std::sin(a));
  r[9] = static_cast<float>(-std::sin(a));
  r[10] = static_cast<float>(std::cos(a));
  return r;
}

Matrix rotation_y(ext b) {
  Matrix r;
  mat_identity(r);
  r[0] = static_cast<float>(std::cos(b));
  r[2] = static_cast<float>(-std::sin(b));
  r[8] = static_cast<float>(std::sin(b));
  r[10] = static_cast<float>(std::cos(b));
  return r;
}

Matrix rotation_z(ext c) {
  Matrix r;
  mat_identity(r);
  r[0] = static_cast<float>(std::cos(c));
  r[1] = static_cast<float>(std::sin(c));
  r[4] = static_cast<float>(-std::sin(c));
  r[5] = static_cast<float>(std::cos(c));
  return r;
}

template <std::size_t N>
int all_close(const std::array<float, N>& a, const std::array<float, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (!(std::fabs(ext{a[i]} - ext{b[i]}) < tolerance)) return 0;
  return 1;
}

}  // namespace

void mat_identity(Matrix& out) {
  out.fill(0.0f);
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void mat_copy(Matrix& out, const Matrix& m) { out = m; }

void mat_multiply(const Matrix& a, const Matrix& b, Matrix& out) {
  Matrix product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      ext sum = 0;
      for (int k = 0; k < 4; ++k) sum += ext{at(a, r, k)} * at(b, k, c);
      product[static_cast<std::size_t>(4 * r + c)] = static_cast<float>(sum);
    }
  out = product;
}

int mat_equal(const Matrix* a, const Matrix* b) {
  if (a == nullptr || b == nullptr) return 0;
  for (std::size_t i = 0; i < a->size(); ++i)
    if (!real_equal((*a)[i], (*b)[i])) return 0;
  return 1;
}

// The adjugate is the transposed matrix of signed cofactors. For an affine
// matrix its element [3][3] is the determinant of the upper-left 3x3,
// which is the determinant of the whole matrix.
int mat_inverse(const Matrix& m, Matrix& out) {
  std::array<ext, 16> adjugate;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const ext sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
      adjugate[static_cast<std::size_t>(4 * c + r)] = sign * minor(m, r, c);
    }
  const ext determinant = adjugate[15];
  if (determinant == 0) return -1;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(adjugate[i] / determinant);
  return 0;
}

int mat_rotate(Matrix& m, double a, double b, double c) {
  if (services::library_profile().matrix_library == services::MatrixLibrary::without_rotation_and_holder) {
    services::lib_error("mat_rotate: no rotation in this program's matrix library");
    return -1;
  }
  mat_multiply(m, rotation_x(a), m);
  mat_multiply(m, rotation_y(b), m);
  mat_multiply(m, rotation_z(c), m);
  return 0;
}

// Near a = +-pi/2 the cosine of a vanishes; k, the cosine of b, is then
// taken through the sine of a instead.
void mat_euler(const Matrix& m, double& a, double& b, double& c, int order) {
  constexpr ext quarter = std::numbers::pi / 4;
  const auto through_cosine = [&](ext angle) { return std::fabs(angle) <= quarter || std::fabs(angle) >= 3 * quarter; };
  if (order != 0) {
    a = std::atan2(ext{m[6]}, ext{m[10]});
    const ext k = through_cosine(a) ? m[10] / std::cos(a) : m[6] / std::sin(a);
    b = std::atan2(-ext{m[2]}, k);
    c = std::atan2(ext{m[1]}, ext{m[0]});
  } else {
    a = std::atan2(-ext{m[9]}, ext{m[10]});
    const ext k = through_cosine(a) ? m[10] / std::cos(a) : -m[9] / std::sin(a);
    b = std::atan2(ext{m[8]}, k);
    c = std::atan2(-ext{m[4]}, ext{m[0]});
  }
}

void vec_transform(const Vec3& p, const Matrix& m, Vec3& out) { transform(p, m, 0.0, out); }
void point_transform(const Vec3& p, const Matrix& m, Vec3& out) { transform(p, m, 1.0, out); }

void vec_add(Vec3& p, const Vec3& q) {
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<float>(ext{p[i]} + q[i]);
}

void vec_sub(Vec3& p, const Vec3& q) {
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<float>(ext{p[i]} - q[i]);
}

// The image of the box is the parallelepiped spanned at the image of one
// corner by the images of its three edges; along each axis it reaches from
// the corner over every edge that points backwards to the corner over every
// edge that points forwards.
void box_transform(const Box6& box, const Matrix& m, Box6& out) {
  Vec3 corner;
  point_transform({box[0], box[2], box[4]}, m, corner);
  std::array<Vec3, 3> edges;
  vec_transform({static_cast<float>(ext{box[1]} - box[0]), 0.0f, 0.0f}, m, edges[0]);
  vec_transform({0.0f, static_cast<float>(ext{box[3]} - box[2]), 0.0f}, m, edges[1]);
  vec_transform({0.0f, 0.0f, static_cast<float>(ext{box[5]} - box[4])}, m, edges[2]);
  Box6 image;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    ext low = corner[axis];
    ext high = corner[axis];
    for (const Vec3& edge : edges) (edge[axis] < 0 ? low : high) += edge[axis];
    image[2 * axis] = static_cast<float>(low);
    image[2 * axis + 1] = static_cast<float>(high);
  }
  out = image;
}

int real_equal(double a, double b) {
  if (std::fabs(a) >= tolerance) return std::fabs(a - b) < std::fabs(a) * tolerance ? 1 : 0;
  return std::fabs(b) < tolerance ? 1 : 0;
}

int tuple_equal(const Tuple4& a, const Tuple4& b) { return all_close(a, b); }
int box_equal(const Box6& a, const Box6& b) { return all_close(a, b); }

}  // namespace geometry
