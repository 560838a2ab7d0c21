// Section profile files for tests: the files "usi.x" and "usi.y" that the
// application outside the chain leaves, written from a list of sections or
// sampled from an analytic part under a tool. A part is a function giving
// the height of the centre of the tool's corner circle above a point, the
// height that the levels of the chain are compared with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr float profile_marker = 99999.0f;

// One section: its coordinate (x of a section at constant x, y at constant
// y) and its point records (coordinate along the section, z). A z above
// 90000 has no valid height; a coordinate above 90000 makes a section
// without point records.
struct ProfileSection {
  float c = 0.0f;
  std::vector<std::pair<float, float>> points;
};

struct SectionProfileFile {
  float h = 0.0f;
  std::int32_t direction = 0;  // 0: sections at constant x, 1: at constant y
  std::vector<ProfileSection> sections;
};

// Header, then for each section its record, its points and (when it has a
// valid coordinate) its end record (99999, 99999).
void write_section_profile_file(const std::string& path, const SectionProfileFile& file);

// A torus tool: corner radius and flat radius (0 for a ball).
struct Tool {
  double corner_radius = 0.0;
  double flat_radius = 0.0;
};

// Height of the corner-circle centre over (x, y); nothing where the tool
// finds no material (the point gets no valid height).
using CentreHeight = std::function<std::optional<double>(double x, double y)>;

// A hemisphere of radius r standing on the plane z = plane_z, centred at
// (cx, cy).
CentreHeight hemisphere_on_plane(double cx, double cy, double r, double plane_z, Tool tool);

// A spherical bowl of radius r sunk into the plane z = top, its centre on
// that plane at (cx, cy). The corner radius must be below r.
CentreHeight bowl_pocket(double cx, double cy, double r, double top, Tool tool);

// A cylindrical pocket of radius r with a flat floor at z = bottom, sunk
// into the plane z = top, its axis at (cx, cy).
CentreHeight cylinder_pocket(double cx, double cy, double r, double top, double bottom, Tool tool);

// A rectangular block from (x0, y0) to (x1, y1), its top at z = top,
// standing on the plane z = plane_z.
struct Box {
  double x0, y0, x1, y1, top;
};
CentreHeight box_on_plane(Box box, double plane_z, Tool tool);

// Sections c = first_c + i step_c (i from 0), points a = first_a + j step_a.
struct SectionGrid {
  double first_c = 0.0;
  double step_c = 1.0;
  int sections = 0;
  double first_a = 0.0;
  double step_a = 1.0;
  int points = 0;
};

// The part sampled into sections at constant x (direction 0) or y (1).
SectionProfileFile sample_sections(const CentreHeight& part, const SectionGrid& grid, std::int32_t direction,
                                   float h = 0.0f);

}  // namespace test_support
