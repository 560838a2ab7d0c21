// The moves between the cutting runs of the upward finishing path: how the
// tool reaches the first point of a run (from above the part, down a
// vertical entry beside it, along a quarter arc, or straight down from 3.0
// above the point) and the link over the part from the end of the previous
// run. Points are given as (section coordinate X, along coordinate y); the
// tool queries take them as (X, y) for direction 0 and (y, X) for
// direction 1, the path always receives (X, y, z, move kind).
#pragma once

#include <functional>
#include <vector>

#include "geometry/matrix.h"

namespace upfinish {

using geometry::Vec3;

inline constexpr float no_point = 99999.0f;  // along coordinate of a last point that is not there
inline constexpr float program_pi = 3.14116f;

struct MoveSettings {
  int direction = 0;         // of the tool queries: 0 (X, y), 1 (y, X)
  float arc_radius = 0.0f;   // 0: no arc
  bool vertical = false;     // try the vertical entry beside the part first
  float rmax = 0.0f;         // the larger of the tool radius and the outer radius
  float clearance = 0.0f;
  float safe_z = 0.0f;
  bool tool_safe_z = true;   // the safe Z holds the tool's own: the path can come down from it
};

struct PathPoint {
  float x = 0.0f;
  float y = no_point;
  float z = 0.0f;
};

// The arc step in whole degrees for radius r (0 when r is 0): the angle
// whose chord error is 0.05, lowered to a divisor of 90, at most 18 and at
// least 1.
int arc_step(float r);

// `profmax`: the highest z of the profile's points but its last (-1e8
// when there are none).
float profmax(const std::vector<Vec3>& pts);

// `interp`: the along position where the segment from (yprev, zprev) to
// (yj, zj) reaches zb.
float interp(float zj, float zprev, float yj, float yprev, float zb);

class UpwardMoves {
 public:
  using Sink = std::function<void(float x, float y, float z, int kind)>;

  UpwardMoves(const MoveSettings& settings, Sink sink);

  // What the driver sets and reads between the runs.
  MoveSettings settings;
  float section = 0.0f;  // X of the current section
  int kind;              // move kind of the next point written
  PathPoint last;        // the remembered end of the previous run
  bool second_pass = false;
  bool first_point = true;  // no approach made yet in this pass
  bool entered = false;     // the path's first approach has been made, in either pass

  // (X, y, z) with the current move kind.
  void write(float y, float z);
  void remember(float y, float z) { last = {section, y, z}; }
  bool has_last() const { return last.y != no_point; }
  bool wrote_any() const { return wrote_any_; }

  // `approach`: the moves that lead to (y, z) of the current section; the
  // caller then writes the point itself.
  void approach(float y, float z, int side);
  // `link`: from the end of the previous run to (X, ys, zs).
  void link(const PathPoint& from, float ys, float zs);

 private:
  struct Entry {
    float y, z;
  };
  void put(float x, float y, float z, int k);
  float contact(float y, float dr) const;
  std::vector<Vec3> profile(float x1, float y1, float x2, float y2, float dr, float step) const;
  float along(const Vec3& sample) const;
  bool vertical_entry(float y, float z, int side, std::vector<Entry>& entries) const;
  bool side_entry(float y, float z, int side, std::vector<Entry>& entries) const;
  bool arc_entry(float y, float z, int side, std::vector<Entry>& entries) const;

  Sink sink_;
  int arc_step_;
  bool wrote_any_ = false;
};

}  // namespace upfinish
