#include "tests/support/section_profiles.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "services/file_units.h"

namespace test_support {
namespace {
int free_test_unit() {
  int unit = 60;
  while (services::unit_is_open(unit)) ++unit;
  return unit;
}
}  // namespace

void write_section_profile_file(const std::string& path, const SectionProfileFile& file) {
  const int unit = free_test_unit();
  ::unlink(path.c_str());
  services::open_unit({unit, path, services::Disposition::new_file, services::Form::unformatted});
  services::write_unformatted(unit, {file.h, file.direction});
  for (const ProfileSection& s : file.sections) {
    services::write_unformatted(unit, {s.c});
    if (s.c > 90000.0f) continue;
    for (const auto& [a, z] : s.points) services::write_unformatted(unit, {a, z});
    services::write_unformatted(unit, {profile_marker, profile_marker});
  }
  services::close_unit(unit);
}

CentreHeight hemisphere_on_plane(double cx, double cy, double r, double plane_z, Tool tool) {
  return [=](double x, double y) -> std::optional<double> {
    // The corner circle stays at corner_radius from the part: above the
    // plane by that much, and from the sphere's centre at r + corner_radius,
    // measured from the nearest point of the circle (the flat part of the
    // tool rides on the top of the sphere).
    const double d = std::hypot(x - cx, y - cy);
    const double e = std::max(d - tool.flat_radius, 0.0);
    const double reach = r + tool.corner_radius;
    double z = plane_z + tool.corner_radius;
    if (e < reach) z = std::max(z, plane_z + std::sqrt(reach * reach - e * e));
    return z;
  };
}

CentreHeight bowl_pocket(double cx, double cy, double r, double top, Tool tool) {
  return [=](double x, double y) -> std::optional<double> {
    // The corner circle's farthest point from the axis touches first; past
    // the sphere of the centres it rides over the rim, then on the plane.
    const double e = std::hypot(x - cx, y - cy) + tool.flat_radius;
    const double rc = tool.corner_radius;
    if (e >= r) return top + rc;
    if (e <= r - rc) return top - std::sqrt((r - rc) * (r - rc) - e * e);
    return top + std::sqrt(rc * rc - (r - e) * (r - e));
  };
}

CentreHeight cylinder_pocket(double cx, double cy, double r, double top, double bottom, Tool tool) {
  return [=](double x, double y) -> std::optional<double> {
    // The top plane begins at the rim, r - d from the tool's axis at its
    // nearest; the corner circle rides on the rim edge while it reaches it,
    // else the tool sits on the floor.
    const double rim = r - std::hypot(x - cx, y - cy);
    const double e = std::max(rim - tool.flat_radius, 0.0);
    const double rc = tool.corner_radius;
    double z = bottom + rc;
    if (e < rc) z = std::max(z, top + std::sqrt(rc * rc - e * e));
    return z;
  };
}

CentreHeight box_on_plane(Box box, double plane_z, Tool tool) {
  return [=](double x, double y) -> std::optional<double> {
    // Distance to the block seen from above, 0 over its top.
    const double dx = std::max({box.x0 - x, 0.0, x - box.x1});
    const double dy = std::max({box.y0 - y, 0.0, y - box.y1});
    const double e = std::max(std::hypot(dx, dy) - tool.flat_radius, 0.0);
    const double rc = tool.corner_radius;
    double z = plane_z + rc;
    if (e < rc) z = std::max(z, box.top + std::sqrt(rc * rc - e * e));
    return z;
  };
}

SectionProfileFile sample_sections(const CentreHeight& part, const SectionGrid& grid, std::int32_t direction,
                                   float h) {
  SectionProfileFile file{h, direction, {}};
  for (int i = 0; i < grid.sections; ++i) {
    ProfileSection s;
    const double c = grid.first_c + i * grid.step_c;
    s.c = static_cast<float>(c);
    for (int j = 0; j < grid.points; ++j) {
      const double a = grid.first_a + j * grid.step_a;
      const auto z = direction == 0 ? part(c, a) : part(a, c);
      s.points.emplace_back(static_cast<float>(a), z ? static_cast<float>(*z) : profile_marker);
    }
    file.sections.push_back(std::move(s));
  }
  return file;
}

}  // namespace test_support
