/*
 * Computes distances, perpendicular feet, angles, products and subdivisions for points passed as
 * separate coordinates. The helpers difference, dot and cross work in ext, and stored turns a
 * value into a float wherever a routine keeps one, so moving a stored call can change the last
 * digits of a result. The distance and angle routines that need a direction give marker_value when
 * a segment has no length or the lines are parallel, while those that take rows throw when a row
 * is too short.
 */
#include "geometry/space_geometry.h"

#include <cmath>
#include <stdexcept>

#include "geometry/marker.h"
#include "services/real_to_int.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;

constexpr int most_parts = 1000;

using services::stored;

struct Vector {
  ext x, y, z;
};

// Points from a to b; exchanging the two points flips the sign.
Vector difference(float ax, float ay, float az, float bx, float by, float bz) {
  return {ext{bx} - ax, ext{by} - ay, ext{bz} - az};
}

ext dot(const Vector& u, const Vector& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

Vector cross(const Vector& u, const Vector& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// A vector as the routines keep it in a variable: each component a stored real.
Vector stored(const Vector& v) { return {stored(v.x), stored(v.y), stored(v.z)}; }

// The callers read elements 0 to 2 of each row, so n >= 3 and rows of at least n elements keep
// those reads in bounds.
void require_rows(int n, std::initializer_list<std::span<const float>> rows) {
  if (n < 3) throw std::invalid_argument("row length below 3");
  for (const auto& row : rows)
    if (row.size() < static_cast<std::size_t>(n)) throw std::invalid_argument("row shorter than its length");
}

// The number of equal parts of a segment of length length at step step,
// before the cap. A quotient beyond the integers is as long as the cap.
int part_count(float length, float step) {
  const ext parts = ext{length} / step;
  // Neither a count nor a long segment; 0 makes subdseg keep just the two ends.
  if (std::isnan(parts)) return 0;
  return services::try_real_to_int<int>(parts).value_or(most_parts);
}

}  // namespace

void dist3d(float x1, float y1, float z1, float x2, float y2, float z2, float& d) {
  const Vector u = difference(x1, y1, z1, x2, y2, z2);
  d = stored(std::sqrt(dot(u, u)));
}

// The cross product's length is the area of the parallelogram on ab and ap, and dividing by the
// base ab leaves the height. For a = (0,0,0), b = (4,0,0), p = (0,3,0) it is 12 / 4 = 3.
void distpl3(float px, float py, float pz, float ax, float ay, float az, float bx, float by, float bz, float& d) {
  float length = 0.0f;
  dist3d(ax, ay, az, bx, by, bz, length);
  d = marker_value;
  // Written as a negation so that a NaN length also ends with the marker.
  if (!(length > 0.0f)) return;
  const Vector n = stored(cross(difference(ax, ay, az, bx, by, bz), difference(ax, ay, az, px, py, pz)));
  d = stored(std::sqrt(dot(n, n)) / length);
}

void subdseg(float x1, float y1, float z1, float x2, float y2, float z2, float step, int& n, std::vector<float>& x,
             std::vector<float>& y, std::vector<float>& z) {
  x = {x1, x2};
  y = {y1, y2};
  z = {z1, z2};
  n = 2;
  float length = 0.0f;
  dist3d(x1, y1, z1, x2, y2, z2, length);
  // The outputs already hold the two ends, so each early return gives the undivided segment. Zero
  // and negative steps leave here too.
  if (step < 1.0e-6f || length < 1.0e-4f) return;
  int k = part_count(length, step);
  // A division thus has at least 3 parts, or 4 points.
  if (k <= 2) return;
  if (k > most_parts) k = most_parts;

  // The step actually used, fitted so that whole parts fill the segment: length 10 at step 2 gives
  // 5 parts of 2 and 6 points, the third lying 4 from the start.
  const float part = stored(ext{length} / k);
  const Vector u = difference(x1, y1, z1, x2, y2, z2);
  x.resize(static_cast<std::size_t>(k + 1));
  y.resize(x.size());
  z.resize(x.size());
  for (int i = 1; i <= k; ++i) {
    const auto p = static_cast<std::size_t>(i - 1);
    x[p] = stored(x1 + u.x * (i - 1) * part / length);
    y[p] = stored(y1 + u.y * (i - 1) * part / length);
    z[p] = stored(z1 + u.z * (i - 1) * part / length);
  }
  // The end is copied, not computed, so rounding cannot move it.
  x[static_cast<std::size_t>(k)] = x2;
  y[static_cast<std::size_t>(k)] = y2;
  z[static_cast<std::size_t>(k)] = z2;
  n = k + 1;
}

void footseg(int& flag, float px, float py, float pz, float ax, float ay, float az, float bx, float by, float bz,
             float& fx, float& fy, float& fz) {
  flag = 0;
  const float dx = stored(ext{bx} - ax);
  const float dy = stored(ext{by} - ay);
  const float dz = stored(ext{bz} - az);
  // Until a foot is found the outputs hold the vector from a to b, not a point, so flag must be
  // tested before they are used.
  fx = dx;
  fy = dy;
  fz = dz;
  const float square = stored(ext{dx} * dx + ext{dy} * dy + ext{dz} * dz);
  if (square <= 1.0e-7f) return;
  // The foot's position as a share of ab. For a = (0,0,0), b = (4,0,0), p = (1,2,0) it is 4 / 16 =
  // 0.25, and the foot is (1,0,0). Both ends count as on the segment.
  const float t = stored(((ext{px} - ax) * dx + (ext{py} - ay) * dy + (ext{pz} - az) * dz) / square);
  if (t < 0.0f || t > 1.0f) return;
  flag = 1;
  fx = stored(ax + ext{t} * dx);
  fy = stored(ay + ext{t} * dy);
  fz = stored(az + ext{t} * dz);
}

void angvec(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
            float dy, float dz, float& ang) {
  float first = 0.0f;
  float second = 0.0f;
  dist3d(ax, ay, az, bx, by, bz, first);
  dist3d(cx, cy, cz, dx, dy, dz, second);
  if (ext{first} * second == 0.0) {
    ang = marker_value;
    return;
  }
  const Vector u = difference(ax, ay, az, bx, by, bz);
  const Vector v = difference(cx, cy, cz, dx, dy, dz);
  // The absolute value ignores the direction of the vectors, so the angle runs from 0 to a right
  // angle and opposite vectors give 0.
  float w = stored(std::fabs(dot(u, v)) / (ext{first} * second));
  // Rounding can lift the cosine of parallel vectors just above 1, where acos would return NaN.
  if (w > 1.0f) w = 1.0f;
  ang = stored(std::acos(ext{w}));
}

// Projects a vector joining the two lines onto their common normal. Parallel lines have a zero
// normal and get the marker.
void linedist(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, float x4,
              float y4, float z4, float& d) {
  const Vector n = stored(cross(difference(x1, y1, z1, x2, y2, z2), difference(x3, y3, z3, x4, y4, z4)));
  const ext square = dot(n, n);
  d = marker_value;
  if (!(square > 0.0)) return;
  d = stored(std::fabs(dot(difference(x3, y3, z3, x1, y1, z1), n)) / std::sqrt(square));
}

// The result is not scaled to unit length, and exchanging the two vectors reverses it.
void cross3(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
            float dy, float dz, float& nx, float& ny, float& nz) {
  const Vector n = cross(difference(ax, ay, az, bx, by, bz), difference(cx, cy, cz, dx, dy, dz));
  nx = stored(n.x);
  ny = stored(n.y);
  nz = stored(n.z);
}

// The point arrives by value, so the same variables may serve as input and output.
void matvec3(float x, float y, float z, float& xo, float& yo, float& zo, int n, std::span<const float> r1,
             std::span<const float> r2, std::span<const float> r3) {
  require_rows(n, {r1, r2, r3});
  const Vector p{x, y, z};
  xo = stored(dot({r1[0], r1[1], r1[2]}, p));
  yo = stored(dot({r2[0], r2[1], r2[2]}, p));
  zo = stored(dot({r3[0], r3[1], r3[2]}, p));
}

void det3abs(int n, std::span<const float> a, std::span<const float> b, std::span<const float> c, float& d) {
  require_rows(n, {a, b, c});
  const Vector bc = cross({b[0], b[1], b[2]}, {c[0], c[1], c[2]});
  // The absolute triple product, so the order of the rows does not matter.
  d = stored(std::fabs(dot({a[0], a[1], a[2]}, bc)));
}

float plane_distance(float x1, float y1, float x2, float y2) {
  float d = 0.0f;
  dist3d(x1, y1, 0.0f, x2, y2, 0.0f, d);
  return d;
}

}  // namespace geometry
