/*
 * Lets callers that hold only references reach the axis systems: each door forwards to the
 * function of the same name without _f. The definitions first pass choose_system, which settles
 * the number or ends the call, and then hand on the trimmed name. The transforms go through single
 * or several, which copy the input to the output so that the in-place functions work on the copy.
 */
#include "geometry/axis_system_doors.h"

#include <algorithm>

#include "services/status.h"

namespace geometry {
namespace {

namespace status = services::status;

// The name without its padding.
std::string_view trimmed(std::string_view name) {
  // Only trailing blanks go: "CAD  " gives last = 2 and the first three characters.
  const auto last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

// Settles which system a door defines: false when it defines none.
bool choose_system(int& no, int& err) {
  if (no == axis_cad) return false;
  // Numbers outside 1 to 8 pass here too; axis_define refuses them with failure.
  if (no != 0) return true;
  for (int candidate = axis_first_free; candidate <= axis_system_count; ++candidate) {
    // The search reserves nothing: when the file read then fails, the system stays undefined and
    // the next search finds the same number.
    if ((axis_system(candidate)->flags & axis_flags::defined) == 0) {
      no = candidate;
      return true;
    }
  }
  err = status::failure;
  return false;
}

template <typename Transform>
void single(const Vec3& p, Vec3& q, int& err, Transform&& transform) {
  q = p;
  err = transform(q);
}

template <typename Transform>
void several(int n, std::span<const Vec3> p, std::span<Vec3> q, int& err, Transform&& transform) {
  // Without the test a negative n would convert to a huge count.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  // Both sizes are checked before the copy, as neither copy_n nor first checks them.
  if (count > p.size() || count > q.size()) {
    err = status::failure;
    return;
  }
  std::copy_n(p.begin(), count, q.begin());
  // With a count of 0 the transform still runs on an empty span, so err receives a status.
  err = transform(q.first(count));
}

}  // namespace

// When choose_system returns false, err already holds what the caller is to see.
void axis_define_f(int& no, std::string_view name, int& err) {
  if (choose_system(no, err)) err = axis_define(no, trimmed(name));
}

void axis_define_scaled_f(int& no, float scale, std::string_view name, int& err) {
  if (choose_system(no, err)) err = axis_define_scaled(no, scale, trimmed(name));
}

void axis_get_to_f(int no, Matrix& m, int& err) { err = axis_get_to(no, m); }
void axis_get_from_f(int no, Matrix& m, int& err) { err = axis_get_from(no, m); }

void axis_point_to_f(int no, const Vec3& p, Vec3& q, int& err) {
  single(p, q, err, [no](Vec3& v) { return axis_point_to(no, v); });
}
void axis_point_from_f(int no, const Vec3& p, Vec3& q, int& err) {
  single(p, q, err, [no](Vec3& v) { return axis_point_from(no, v); });
}
void axis_vector_to_f(int no, const Vec3& p, Vec3& q, int& err) {
  single(p, q, err, [no](Vec3& v) { return axis_vector_to(no, v); });
}
void axis_vector_from_f(int no, const Vec3& p, Vec3& q, int& err) {
  single(p, q, err, [no](Vec3& v) { return axis_vector_from(no, v); });
}

void axis_points_to_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err) {
  several(n, p, q, err, [no](std::span<Vec3> v) { return axis_points_to(no, v); });
}
void axis_points_from_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err) {
  several(n, p, q, err, [no](std::span<Vec3> v) { return axis_points_from(no, v); });
}
void axis_vectors_to_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err) {
  several(n, p, q, err, [no](std::span<Vec3> v) { return axis_vectors_to(no, v); });
}
void axis_vectors_from_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err) {
  several(n, p, q, err, [no](std::span<Vec3> v) { return axis_vectors_from(no, v); });
}

}  // namespace geometry
