#include "geometry/box_transforms.h"

#include <cmath>

#include "geometry/axis_systems.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;

constexpr float tilt_height = 10.0f;
constexpr float tilt_tolerance = 0.001f;
constexpr float empty_low = 999999.0f;  // an empty box before its first point

enum class Corner { xmin = 0, xmax = 1, ymin = 2, ymax = 3, zmin = 4, zmax = 5 };

// The Z axis leans when the images of two points on it differ in x or y.
bool z_axis_leans(int system) {
  float x0, y0, z0, x1, y1, z1;
  pointtocal(0.0f, 0.0f, 0.0f, x0, y0, z0, system);
  pointtocal(0.0f, 0.0f, tilt_height, x1, y1, z1, system);
  return std::fabs(ext{x1} - x0) > tilt_tolerance || std::fabs(ext{y1} - y0) > tilt_tolerance;
}

}  // namespace

void pointtocal(float x, float y, float z, float& xo, float& yo, float& zo, int system) {
  Vec3 p{x, y, z};
  axis_point_to(system, p);
  xo = p[0];
  yo = p[1];
  zo = p[2];
}

void pointfromcal(float x, float y, float z, float& xo, float& yo, float& zo, int system) {
  Vec3 p{x, y, z};
  axis_point_from(system, p);
  xo = p[0];
  yo = p[1];
  zo = p[2];
}

void boxext(float x, float y, float z, Box6& box) {
  const float point[3] = {x, y, z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (box[2 * axis] > point[axis]) box[2 * axis] = point[axis];
    if (box[2 * axis + 1] < point[axis]) box[2 * axis + 1] = point[axis];
  }
}

void boxtocal(const Box6& box, Box6& boxout, int system) {
  const Box6 given = box;  // boxout may be the same box
  const bool leans = z_axis_leans(system);
  boxout = {empty_low, -empty_low, empty_low, -empty_low, empty_low, -empty_low};

  using enum Corner;
  // Without a lean the lower face and one upper corner already reach every
  // x, y and z that the image can reach.
  static constexpr Corner corners[8][3] = {{xmin, ymin, zmin}, {xmax, ymin, zmin}, {xmax, ymax, zmin},
                                           {xmin, ymax, zmin}, {xmin, ymin, zmax}, {xmax, ymin, zmax},
                                           {xmax, ymax, zmax}, {xmin, ymax, zmax}};
  const int count = leans ? 8 : 5;
  for (int i = 0; i < count; ++i) {
    const auto at = [&](Corner c) { return given[static_cast<std::size_t>(c)]; };
    float x, y, z;
    pointtocal(at(corners[i][0]), at(corners[i][1]), at(corners[i][2]), x, y, z, system);
    boxext(x, y, z, boxout);
  }
}

}  // namespace geometry
