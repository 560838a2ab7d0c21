/*
 * Sets up the tool's axis system and carries part points and directions into it, then through a
 * query's 3x3 matrix. toolmat has to run first, because topoint and tovector rely on the axis
 * system it defines and receive only the matrix. segframe builds a matrix that lays a plane
 * segment along the second axis, and unrotate leads results back.
 */
#include "facets/tool_frame.h"

#include <cmath>
#include <cstddef>

#include "geometry/axis_system_doors.h"
#include "services/file_units.h"
#include "services/status.h"
#include "services/tool_names.h"
#include "services/units.h"

namespace facets {
namespace {

using ext = double;
using geometry::Vec3;

// The first element decides alone: entries of a rotation lie between -1 and 1, so none can equal
// the marker.
bool is_identity(const Mat3& mat) { return mat[0] == identity_marker; }

}  // namespace

int toolmat(int tool, Mat3& mat) {
  mat = identity_mat3;
  float scale = 1.0f;
  services::getscale(scale);
  int system = geometry::axis_calcul;
  int err = 0;
  const std::string name = services::toolfile(tool, ".mul");
  geometry::axis_define_scaled_f(system, scale, name, err);
  if (err == services::status::ok) return err;
  // A file that is there but does not read gives the tool no frame.
  const int status = services::inquire_exists(name) ? err : services::status::ok;
  // Without a readable matrix file the tool works in the part frame, which
  // the part scale scales as it scales every direction the queries take.
  geometry::axis_define_scaled_f(system, scale, "CAD", err);
  // status holds the outcome for the tool's own file, since the fallback definition has
  // overwritten err.
  return status;
}

std::string tool_frame_fault(int tool) {
  return "tool frame file " + services::toolfile(tool, ".mul") + " cannot be read";
}

Vec3 topoint(const Vec3& p, const Mat3& mat) {
  Vec3 q{};
  int err = 0;
  geometry::axis_point_to_f(geometry::axis_cad, p, q, err);
  return rotate(q, mat);
}

Vec3 tovector(const Vec3& v, const Mat3& mat) {
  Vec3 q{};
  int err = 0;
  geometry::axis_vector_to_f(geometry::axis_cad, v, q, err);
  float scale = 1.0f;
  services::getscale(scale);
  // With a part scale of 2, a component that arrives as 6 becomes 3.
  for (float& c : q) c = static_cast<float>(ext{c} / ext{scale});
  return rotate(q, mat);
}

Vec3 rotate(const Vec3& v, const Mat3& mat) {
  // The marker must not reach the products below, where -9999 would act as a factor.
  if (is_identity(mat)) return v;
  Vec3 o{};
  for (std::size_t i = 0; i < 3; ++i)
    o[i] = static_cast<float>(ext{mat[3 * i]} * v[0] + ext{mat[3 * i + 1]} * v[1] + ext{mat[3 * i + 2]} * v[2]);
  return o;
}

Vec3 unrotate(const Vec3& v, const Mat3& mat) {
  if (is_identity(mat)) return v;
  Vec3 o{};
  for (std::size_t i = 0; i < 3; ++i)
    o[i] = static_cast<float>(ext{mat[i]} * v[0] + ext{mat[3 + i]} * v[1] + ext{mat[6 + i]} * v[2]);
  return o;
}

Mat3 segframe(float x1, float y1, float x2, float y2) {
  const ext dx = ext{x2} - x1;
  const ext dy = ext{y2} - y1;
  const ext len = std::sqrt(dx * dx + dy * dy);
  const float length = static_cast<float>(len);
  float a = 1.0f;
  float b = 0.0f;
  if (length > 0.0f) {
    a = static_cast<float>(dx / length);
    b = static_cast<float>(dy / length);
  }
  // From (0, 0) to (3, 4), a is 0.6 and b is 0.8: rotate takes the end to (0, 5, 0), and unrotate
  // brings that back to (3, 4, 0).
  return {b, -a, 0.0f, a, b, 0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace facets
