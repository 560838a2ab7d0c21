// The transforms between an axis system and CALCUL, through the matrices
// that the table combined in advance.
#include <span>

#include "geometry/axis_systems.h"
#include "services/status.h"

namespace geometry {
namespace {

namespace status = services::status;

// Direction picks the matrix: m3 carries a point to CALCUL, m4 carries it from CALCUL.
enum class Direction { to_calcul, from_calcul };
enum class Motion { point, vector };
enum class Form { single, array };

bool valid(const AxisSystem& system) { return (system.flags & axis_flags::valid) != 0; }

// The single forms skip a point whose x is above the limit, the array
// forms also one whose x is at the limit.
bool is_axis_marker(const Vec3& p, Form form) {
  // A point whose x equals axis_marker_limit is therefore transformed when passed alone but left
  // as it is inside an array.
  return form == Form::single ? p[0] > axis_marker_limit : p[0] >= axis_marker_limit;
}

// Transforms the points in place. On failure none of them has been touched, and skipped points or
// an empty span still give ok.
int transform(int no, std::span<Vec3> points, Direction direction, Motion motion, Form form) {
  const AxisSystem* system = axis_system(no);
  // The null test must come before valid() reads the flags. The CALCUL entry is dereferenced with
  // no such test, so the table must hold it.
  if (system == nullptr || !valid(*system) || !valid(*axis_system(axis_calcul))) return status::failure;
  // This one flag settles both directions, so m4 is not consulted either.
  if ((system->flags & axis_flags::m3_identity) != 0) return status::ok;
  const Matrix& m = direction == Direction::to_calcul ? system->m3 : system->m4;
  for (Vec3& p : points) {
    if (is_axis_marker(p, form)) continue;
    // The copy keeps input and output apart, since the result is written over the same element.
    const Vec3 given = p;
    if (motion == Motion::point)
      point_transform(given, m, p);
    else
      vec_transform(given, m, p);
  }
  return status::ok;
}

// The span covers the caller's own point, so the result lands there directly.
int one(int no, Vec3& p, Direction direction, Motion motion) {
  return transform(no, std::span<Vec3>(&p, 1), direction, motion, Form::single);
}

}  // namespace

int axis_point_to(int no, Vec3& point) { return one(no, point, Direction::to_calcul, Motion::point); }
int axis_point_from(int no, Vec3& point) { return one(no, point, Direction::from_calcul, Motion::point); }
int axis_vector_to(int no, Vec3& vector) { return one(no, vector, Direction::to_calcul, Motion::vector); }
int axis_vector_from(int no, Vec3& vector) { return one(no, vector, Direction::from_calcul, Motion::vector); }

int axis_points_to(int no, std::span<Vec3> points) {
  return transform(no, points, Direction::to_calcul, Motion::point, Form::array);
}
int axis_points_from(int no, std::span<Vec3> points) {
  return transform(no, points, Direction::from_calcul, Motion::point, Form::array);
}
int axis_vectors_to(int no, std::span<Vec3> vectors) {
  return transform(no, vectors, Direction::to_calcul, Motion::vector, Form::array);
}
int axis_vectors_from(int no, std::span<Vec3> vectors) {
  return transform(no, vectors, Direction::from_calcul, Motion::vector, Form::array);
}

}  // namespace geometry
