// trimlps: the offset pieces of several contours trimmed against each
// other and joined into closed loops.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "geometry/contour_offset.h"
#include "geometry/contour_tests.h"
#include "geometry/marker.h"
#include "geometry/offset_failure.h"
#include "geometry/offset_support.h"
#include "geometry/plane_geometry.h"
#include "geometry/plane_points.h"
#include "services/real_arithmetic.h"

namespace geometry {
namespace {

using services::ext;
using services::stored;

constexpr float orientation_sample = 0.2f;
// Ends of sub-pieces this close (in x and in y) are one point of a loop.
constexpr float loop_closed = 0.005f;
// The next sub-piece of a loop must start this near its end (|dx| + |dy|).
constexpr float widest_join = 0.1f;
constexpr float no_join = 1.0e10f;

struct Box {
  float xmin, ymin, xmax, ymax;
  bool touches(const Box& o) const { return xmin <= o.xmax && o.xmin <= xmax && ymin <= o.ymax && o.ymin <= ymax; }
};

Box box_of(const PlanePoints& p, int first, int last) {
  Box b{p.px(first), p.py(first), p.px(first), p.py(first)};
  for (int i = first + 1; i <= last; ++i) {
    b.xmin = std::min(b.xmin, p.px(i));
    b.xmax = std::max(b.xmax, p.px(i));
    b.ymin = std::min(b.ymin, p.py(i));
    b.ymax = std::max(b.ymax, p.py(i));
  }
  return b;
}

struct Piece {
  PlanePoints points;
  Box box;
  int dir;
};

struct SubPiece {
  PlanePoints points;
  std::size_t owner;
  bool kept = false;
  bool used = false;
};

std::vector<Piece> pieces_of(const PointsView& r, std::span<const int> ends, int np) {
  if (static_cast<std::size_t>(np) > ends.size()) throw std::invalid_argument("piece count beyond the piece ends");
  std::vector<Piece> pieces;
  int first = 1;
  for (int k = 0; k < np; ++k) {
    const int last = ends[static_cast<std::size_t>(k)];
    if (last < first || last > r.n) throw std::invalid_argument("piece end out of order");
    Piece p;
    p.points = PlanePoints(PointsView(last - first + 1, r.x.subspan(static_cast<std::size_t>(first - 1)),
                                      r.y.subspan(static_cast<std::size_t>(first - 1))));
    p.box = box_of(p.points, 1, p.points.count());
    float sample = orientation_sample;
    contdir(p.points.count(), p.points.x, p.points.y, sample, p.dir);
    pieces.push_back(std::move(p));
    first = last + 1;
  }
  return pieces;
}

// The crossings of segment i of piece p with the other pieces, nearest its start first.
PlanePoints crossings(const std::vector<Piece>& pieces, std::size_t p, int i) {
  const PlanePoints& a = pieces[p].points;
  const Box seg = box_of(a, i, i + 1);
  PlanePoints found;
  for (std::size_t q = 0; q < pieces.size(); ++q) {
    if (q == p || !seg.touches(pieces[q].box)) continue;
    const PlanePoints& b = pieces[q].points;
    for (int j = 1; j < b.count(); ++j) {
      int flag = 0;
      float xi = 0.0f, yi = 0.0f;
      interseg(flag, a.px(i), a.py(i), a.px(i + 1), a.py(i + 1), b.px(j), b.py(j), b.px(j + 1), b.py(j + 1), xi, yi);
      if (flag == 1) found.push(xi, yi);
    }
  }
  sortdist(a.px(i), a.py(i), found.count(), found.x, found.y);
  return found;
}

// Adds a point unless it repeats the last one: two pieces that cross at a
// vertex, or at a shared point of two segments, would else give
// sub-pieces of no length, whose side no test can tell.
void add_distinct(PlanePoints& to, float x, float y) {
  if (to.empty() || x != to.last_x() || y != to.last_y()) to.push(x, y);
}

// Every crossing ends one sub-piece and starts the next one.
std::vector<SubPiece> cut(const std::vector<Piece>& pieces) {
  std::vector<SubPiece> subs;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const PlanePoints& a = pieces[p].points;
    SubPiece current{{}, p};
    current.points.push(a.px(1), a.py(1));
    for (int i = 1; i < a.count(); ++i) {
      const PlanePoints found = crossings(pieces, p, i);
      for (int c = 1; c <= found.count(); ++c) {
        const float x = found.px(c), y = found.py(c);
        if (x == current.points.last_x() && y == current.points.last_y()) continue;
        current.points.push(x, y);
        subs.push_back(std::move(current));
        current = SubPiece{{}, p};
        current.points.push(x, y);
      }
      add_distinct(current.points, a.px(i + 1), a.py(i + 1));
    }
    if (current.points.count() >= 2) subs.push_back(std::move(current));
  }
  return subs;
}

void representative(const PlanePoints& s, float& x, float& y) {
  const int n = s.count();
  if (n == 2) {
    x = stored((ext{s.px(1)} + s.px(2)) / 2.0);
    y = stored((ext{s.py(1)} + s.py(2)) / 2.0);
  } else if (offset_middle_by_index()) {
    const int middle = 1 + (n - 1) / 2;
    x = s.px(middle);
    y = s.py(middle);
  } else {
    longmid(n, 1, s.x, s.y, x, y);
  }
}

// A sub-piece of a counter-clockwise piece stays where no other offset
// covers it; one of a clockwise piece (around an island) only where an
// outer offset holds it.
void classify(const std::vector<Piece>& pieces, std::vector<SubPiece>& subs) {
  for (SubPiece& s : subs) {
    float x = 0.0f, y = 0.0f;
    representative(s.points, x, y);
    int cover = 0;
    for (std::size_t q = 0; q < pieces.size(); ++q) {
      if (q == s.owner) continue;
      int inside = 0;
      inpoly(0, x, y, inside, pieces[q].points.count(), pieces[q].points.x, pieces[q].points.y);
      if (inside == 1) cover += pieces[q].dir == 1 ? 1 : -1;
    }
    s.kept = pieces[s.owner].dir == 1 ? cover == 0 : cover > 0;
  }
}

float join_distance(float x1, float y1, float x2, float y2) {
  return stored(std::fabs(ext{x1} - x2) + std::fabs(ext{y1} - y2));
}

bool closes(const PlanePoints& out, int start) {
  return std::fabs(ext{out.last_x()} - out.px(start)) <= loop_closed &&
         std::fabs(ext{out.last_y()} - out.py(start)) <= loop_closed;
}

// The free kept sub-piece that starts nearest the end, a later one on a
// tie; one closer than the loop tolerance is taken at once.
SubPiece* nearest(std::vector<SubPiece>& subs, float ex, float ey, float& best) {
  SubPiece* pick = nullptr;
  best = no_join;
  for (SubPiece& s : subs) {
    if (!s.kept || s.used) continue;
    const float d = join_distance(ex, ey, s.points.px(1), s.points.py(1));
    if (d <= best) {
      best = d;
      pick = &s;
    }
    if (d < loop_closed) break;
  }
  return pick;
}

void append(PlanePoints& to, SubPiece& s) {
  s.used = true;
  for (int i = 1; i <= s.points.count(); ++i) add_distinct(to, s.points.px(i), s.points.py(i));
}

}  // namespace

void trimlps(int m, int np, std::span<const float> x, std::span<const float> y, std::span<const int> ends, int& mo,
             std::vector<float>& xo, std::vector<float>& yo, int& flag) {
  flag = 0;
  const PointsView r(m, x, y);
  if (np <= 1) return copycont(m, x, y, mo, xo, yo);
  const std::vector<Piece> pieces = pieces_of(r, ends, np);
  std::vector<SubPiece> subs = cut(pieces);
  classify(pieces, subs);

  PlanePoints out;
  for (SubPiece& first : subs) {
    if (!first.kept || first.used) continue;
    const int start = out.count() + 1;
    append(out, first);
    while (!closes(out, start)) {
      float best = no_join;
      SubPiece* next = nearest(subs, out.last_x(), out.last_y(), best);
      if (next == nullptr || best > widest_join) {
        flag = 1;
        return PlanePoints().give(mo, xo, yo);
      }
      append(out, *next);
    }
    if (out.last_x() != out.px(start) || out.last_y() != out.py(start)) out.push(out.px(start), out.py(start));
    out.push(marker_value, marker_value);
  }
  std::move(out).give(mo, xo, yo);
}

}  // namespace geometry
