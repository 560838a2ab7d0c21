/*
 * Drives one tool position, cur_, over the chains and turns it into point lines through put. run
 * prepares the marks and boxes, then hands machine one chain at a time until none is unmarked or
 * the pick limit is reached. machine decides whether the tool can go over directly or needs a
 * link, and the exit, the ramp and write_entry depend on that flag. The entry file carries state
 * from chain to chain: the exit from a closed loop reads the previous chain's file, so it has to
 * run before the next entry is built.
 */
#include "programs/levelpath/final_pass.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "facets/result_file.h"
#include "facets/tool_contact.h"
#include "facets/tool_profile.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/closed_chain_ramp.h"
#include "programs/levelpath/console_texts.h"
#include "programs/levelpath/entry_files.h"
#include "programs/levelpath/entry_ramp.h"
#include "programs/levelpath/next_chain.h"
#include "programs/levelpath/point_queries.h"
#include "services/console.h"
#include "services/message_texts.h"
#include "services/program_stop.h"
#include "services/real_arithmetic.h"
#include "services/run_frame.h"

namespace levelpath {
namespace {

using chain_files::XyzRecord;
using geometry::plane_distance;
using services::ext;
using services::stored;
namespace move_kind = facets::move_kind;

constexpr int pass_text = 69;
constexpr int chain_text = 177;
constexpr float same_level = 0.01f;
constexpr float same_point = 0.01f;
constexpr float unknown_height = 1e7f;  // the tool's start height
// Lies above both limits below, so one value switches off the neighbour data of the ramp request
// and the exit over free places.
constexpr int no_previous = 99999;      // no previous chain, or a closed one
constexpr int ramp_previous_limit = 9999;
constexpr int exit_previous_limit = 99990;
constexpr int max_picks = 100000;
constexpr float good_entry = 0.5f;  // of the closing tolerance: near enough, the search ends
constexpr float no_entry = 100000.0f;
constexpr float min_exit_slope = 0.27f;
constexpr float max_exit_rise = 1.0f;
constexpr float long_link = 500.0f;  // a longer link passes at the safe Z
constexpr float link_step = 0.2f;    // of the link length, at most 1
constexpr float max_link_step = 1.0f;
constexpr float above_contact = 2.0f;
constexpr float below_link = 0.2f;
constexpr float above_gap = 0.2f;
constexpr int polyline_capacity = 9998;
constexpr float cleared = 99999.0f;  // no height to come down from
constexpr float cleared_limit = 99990.0f;
constexpr float vertical_angle = 90.0f;
constexpr int ordered_by_index = 2;

struct Tool {
  float x, y, z;
};

// A failed pass leaves no half-made tool path where the application takes
// the finished one from.
[[noreturn]] void stop_without_path(std::string_view message) {
  // Comes first because program_stop does not return.
  services::delete_old_file(working_file_name);
  services::trtmsg(message);
  services::program_stop();
}

// The ends are compared in x and y separately, and at least five points are needed: a square with
// its first corner repeated has l - f = 4 and counts, a triangle with l - f = 3 stays open.
bool is_closed(const PassTables& t, int c, float d) {
  const int f = t.first[c], l = t.last[c];
  return std::abs(ext{t.x[l]} - t.x[f]) <= d && std::abs(ext{t.y[l]} - t.y[f]) <= d && l - f > 3;
}

class FinalPass {
 public:
  // The tables are numbered from 1, so the view drops element 0 and its point k is the same point
  // as t.x[k], t.y[k].
  FinalPass(int unit, PassTables& t, const PathSettings& s, const PassConstants& c, const LevelTable& levels,
            float margin)
      : unit_(unit),
        t_(t),
        s_(s),
        c_(c),
        levels_(levels),
        margin_(margin),
        pts_(t.npts, std::span<const float>(t.x).subspan(1), std::span<const float>(t.y).subspan(1)) {}

  void run();

 private:
  void put(float x, float y, float z, int kind) { facets::ecores(unit_, x, y, z, kind); }
  int prepare();
  void machine(int next, int remaining);
  bool closed_entry_point(int next, int& e, float& ex, float& ey) const;
  void exit_along_loop();
  void exit_over_free_places();
  void ramp_along_loop(int next, int e, float ex, float ey);
  void write_entry(int next, bool link);
  float link_height(float x, float y, float zn) const;

  int unit_;
  PassTables& t_;
  const PathSettings& s_;
  const PassConstants& c_;
  const LevelTable& levels_;
  float margin_;
  geometry::PointsView pts_;
  std::vector<PointBox> boxes_;
  Tool cur_{};
  // Index of the last chain when it was open; previous_closed_ tells a closed one from the start
  // of the pass, since both leave no_previous here.
  int previous_ = no_previous;
  bool previous_closed_ = false;
  bool first_move_ = true;
  // Height of the latest link. It keeps the safe Z for the first move, where no link height is
  // computed.
  float zlink_ = 0.0f;
  int written_ = 0;
  int links_ = 0;
};

// Marks the closed chains and the tiny ones, which are never written,
// and keeps every chain's box; the number of chains to write.
int FinalPass::prepare() {
  const float tol = c_.closing_tolerance;
  int remaining = t_.nch;
  boxes_.assign(static_cast<std::size_t>(t_.nch) + 1, PointBox{});
  for (int c = 1; c <= t_.nch; ++c) {
    t_.partner[c] = is_closed(t_, c, s_.d) ? 1 : 0;
    const PointBox& box = boxes_[c] = boxpts(t_, t_.first[c], t_.last[c]);
    // Both extents must be below the tolerance, so a long straight chain with no height in y is
    // kept. Marking a dropped chain here hides it from the scan in run.
    if (!s_.keep_all && stored(ext{box.xmax} - box.xmin) < tol && stored(ext{box.ymax} - box.ymin) < tol) {
      t_.mark[c] = 1;
      --remaining;
    }
  }
  return remaining;
}

void FinalPass::run() {
  console_block(pass_text);
  const int remaining = prepare();
  BoxGrid grid(boxes_, 1, t_.nch);
  std::vector<int> near;
  // The tool has no real position yet; the first point of chain 1 stands in, even when that chain
  // is dropped. If all chains are dropped, the closing retract is written over this point.
  cur_ = {t_.x[t_.first[1]], t_.y[t_.first[1]], unknown_height};
  zlink_ = s_.safe_z;
  int next = t_.mark[1] == 0 ? 1 : 0;
  for (int pick = 0; pick < max_picks; ++pick) {
    // Takes the lowest unmarked index when the search gave no chain; ordering by index works by
    // leaving next at 0 each time.
    if (next == 0)
      for (int c = 1; c <= t_.nch && next == 0; ++c)
        if (t_.mark[c] == 0) next = c;
    if (next == 0) break;
    // remaining is the fixed total for the console line, not a countdown; written_ is what grows.
    machine(next, remaining);
    next = s_.ordering_mode == ordered_by_index
               ? 0
               : choose_next_chain({t_, boxes_, grid, near, s_.level_gap, margin_}, next, cur_.x, cur_.y, cur_.z);
  }
  put(cur_.x, cur_.y, s_.safe_z, move_kind::clearance);
}

// The nearest foot of the tool on the closed chain's segments, the point
// after it in e; true when it lies within the closing tolerance, so that
// the chain can be entered there without a clearance link.
bool FinalPass::closed_entry_point(int next, int& e, float& ex, float& ey) const {
  const float good = stored(ext{good_entry} * c_.closing_tolerance);
  float best = no_entry;
  for (int k = t_.first[next]; k < t_.last[next]; ++k) {
    int flag = 0;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    geometry::footseg(flag, cur_.x, cur_.y, 0.0f, t_.x[k], t_.y[k], 0.0f, t_.x[k + 1], t_.y[k + 1], 0.0f, fx, fy, fz);
    if (flag != 1) continue;
    const float distance = plane_distance(cur_.x, cur_.y, fx, fy);
    // On a tie the later segment wins, so a foot on a shared corner belongs to the segment that
    // starts there.
    if (distance <= best) {
      best = distance;
      ex = fx;
      ey = fy;
      e = k + 1;
    }
    // A foot nearer than half the tolerance is good enough, which spares the rest of a long loop.
    if (best < good) break;
  }
  // e, ex and ey hold the nearest foot even when the answer is false, and the ramp after a link
  // still starts from them.
  return best <= c_.closing_tolerance;
}

// Leaving a closed chain: along the loop just cut, as its entry file still
// holds it, rising at the exit slope until the rise is reached.
void FinalPass::exit_along_loop() {
  const float slope = std::max(c_.tan_a, min_exit_slope);
  // With a tan_a of 0.1 and a level gap of 5 the slope is 0.27 and the limit 1, reached after
  // about 3.7 of walking.
  const float rise_limit = std::min(s_.level_gap, max_exit_rise);
  float walked = 0.0f;
  for_each_xyz(entry_file_name, [&](const XyzRecord& p) {
    if (!is_chain_record(p)) return true;
    walked = stored(ext{walked} + plane_distance(cur_.x, cur_.y, p.x, p.y));
    const float rise = stored(ext{slope} * walked);
    if (rise < rise_limit) {
      // The rise counts from the loop's level, so cur_.z must stay unchanged here; adding to it
      // would count the rise twice.
      put(p.x, p.y, stored(ext{cur_.z} + rise), move_kind::cut);
      cur_.x = p.x;
      cur_.y = p.y;
      return true;
    }
    const ext f = rise > 0.0f ? ext{rise_limit} / rise : 0.0;
    cur_.x = stored(cur_.x + (ext{p.x} - cur_.x) * f);
    cur_.y = stored(cur_.y + (ext{p.y} - cur_.y) * f);
    put(cur_.x, cur_.y, stored(ext{cur_.z} + rise_limit), move_kind::cut);
    return false;
  });
}

void FinalPass::exit_over_free_places() {
  // The exit's height is not kept in cur_, because machine sets cur_.z to the level above right
  // afterwards.
  planexit(cur_.x, cur_.y, cur_.z, s_.level_gap, c_.tan_a, s_.d, s_.clearance);
  for_each_xyz(exit_file_name, [&](const XyzRecord& p) {
    put(p.x, p.y, p.z, move_kind::cut);
    cur_.x = p.x;
    cur_.y = p.y;
    return true;
  });
}

// The entry file of a closed chain: the chain with its entry point E and
// the ramp's end O inserted, the ramp built backwards from O.
void FinalPass::ramp_along_loop(int next, int e, float ex, float ey) {
  const int f = t_.first[next], l = t_.last[next];
  // No foot was found, or it lies on the last segment: the entry moves to the loop's first point.
  if (e == 0 || e == l) {
    ex = t_.x[f];
    ey = t_.y[f];
    e = f;
  }
  const ChainWalkEnd o = walkchain(pts_, f, l, e, ex, ey, stored(ext{t_.z[next]} - cur_.z), c_.tan_a);
  // A ramp end that falls before the first point is inserted before the last one instead, so it
  // does not come ahead of the loop's start.
  const int kend = o.kend == f ? l : o.kend;
  const bool insert_o = kend != 0 && kend != e;
  // Counts the chain's points, E and perhaps O: 9997 points fit with E alone, but with O as well
  // they make 9999 and stop the pass.
  if (l - f + 1 + 1 + (insert_o ? 1 : 0) > polyline_capacity) stop_without_path("ia >9999");
  geometry::PlanePoints loop;
  for (int k = f; k <= l; ++k) {
    if (k == e) loop.push(ex, ey);
    if (insert_o && k == kend) loop.push(o.x, o.y);
    loop.push(t_.x[k], t_.y[k]);
  }
  // Ramps from cur_.z, so after a link machine must already have set it to the level above.
  rampcont(1, s_.ramp_angle, loop.view(), 1, loop.count(), o.x, o.y, cur_.z, t_.z[next]);
}

// How high a link from the tool to (x, y) passes: over the highest contact
// of the tool widened by the clearance along the way, and at least two
// clearances (or level gaps) above the chain.
float FinalPass::link_height(float x, float y, float zn) const {
  const float length = plane_distance(cur_.x, cur_.y, x, y);
  float z = s_.safe_z;
  if (length < long_link) {
    float zmax = 0.0f;
    std::vector<facets::Vec3> profile;
    // A link of 3 is sampled every 0.6, one of 5 or more every 1.
    const float step = std::min(stored(ext{link_step} * length), max_link_step);
    facets::zprofmax(cur_.x, cur_.y, x, y, zmax, s_.safe_z, s_.clearance, step, profile);
    z = stored(ext{zmax} + above_contact);
  }
  // With a highest contact of -6, clearance 3, level gap 5 and the chain at 0, the contact gives
  // -4 and the floor 10, so the link passes at 10. The floor also holds for long links.
  return std::max(z, stored(2.0 * ext{std::max(s_.clearance, s_.level_gap)} + zn));
}

// Reads the chain's entry file back and writes it: the clearance link to
// above its first record and the descent when one is needed, the entry
// records, then the chain at its level.
void FinalPass::write_entry(int next, bool link) {
  std::vector<XyzRecord> records;
  for_each_xyz(entry_file_name, [&](const XyzRecord& r) {
    records.push_back(r);
    return true;
  });
  // The second record is needed below; with fewer, nothing is written and the tool keeps its x and
  // y.
  if (records.size() < 2) return;
  const bool closed = t_.partner[next] == 1;
  const bool vertical = s_.ramp_angle >= vertical_angle;
  const float zn = t_.z[next];
  XyzRecord r1 = records[0];
  const XyzRecord& r2 = records[1];
  // A vertical entry comes down over the second record, so the link has to end there too; the
  // record loop moves the first entry record in the same way.
  if (vertical && closed) r1 = {r2.x, r2.y, r1.z};
  std::size_t from = 0;
  // A direct entry still needs a link when the ramp starts farther from the tool than the closing
  // tolerance.
  if (!link && closed && plane_distance(cur_.x, cur_.y, r1.x, r1.y) > c_.closing_tolerance) link = true;
  // The second record lies in the box between the tool and the first, so going to the first would
  // overshoot and turn back: with the tool at x = 0 and records at 5 and 3 on one line, the first
  // is skipped.
  if (!closed && !link && std::min(cur_.x, r1.x) <= r2.x && r2.x <= std::max(cur_.x, r1.x) &&
      std::min(cur_.y, r1.y) <= r2.y && r2.y <= std::max(cur_.y, r1.y)) {
    r1 = {r2.x, r2.y, r1.z};
    from = 1;
  }

  if (link) {
    if (!first_move_) {
      ++links_;
      zlink_ = link_height(r1.x, r1.y, zn);
    }
    float zt = 0.0f;
    int err = 0;
    facets::calvalz(r1.x, r1.y, s_.clearance, zt, err);
    if (zt <= s_.safe_z) {
      // The descent stops a little above the level where the ramp begins: contact at -6, chain at
      // 0 and gap 5 give 5.2.
      if (ext{zt} < ext{zn} + s_.level_gap) zt = stored(ext{zn} + s_.level_gap + above_gap);
    } else {
      zt = stored(2.0 * ext{s_.clearance} + zn);
    }
    // Keeps the descent below the link height, and replaces the height when calvalz reports an
    // error.
    if (zt > zlink_ || err == 1) zt = stored(ext{zlink_} - below_link);
    // Before the first move there is no place to lift from, so only the two lines over the entry
    // are written.
    if (!first_move_) put(cur_.x, cur_.y, zlink_, move_kind::clearance);
    first_move_ = false;
    put(r1.x, r1.y, zlink_, move_kind::clearance);
    put(r1.x, r1.y, zt, move_kind::clearance);
  }

  // Kept for an open chain without entry records, which must come down from this height at its
  // first point.
  float zprev = cur_.z;
  cur_.z = unknown_height;
  bool entry_seen = false;
  bool on_chain = false;
  for (std::size_t i = from; i < records.size(); ++i) {
    const XyzRecord& r = records[i];
    if (is_chain_record(r)) {
      if (on_chain) {
        // Points in the entry file that are not points of the open chain itself are written as
        // approach moves.
        put(r.x, r.y, zn,
            closed ? move_kind::cut
                   : ptattr(pts_, t_.first[next], t_.last[next], r.x, r.y, move_kind::cut, move_kind::approach));
      } else if (closed) {
        put(r.x, r.y, zn, move_kind::cut);
      } else {
        // After a link with gap 5 to a chain at 0, the first point is written at 5 and then at 0,
        // below the clearance line at 5.2.
        if (zprev < cleared_limit) {
          put(r.x, r.y, zprev, move_kind::approach);
          zprev = cleared;
        }
        put(r.x, r.y, zn, move_kind::approach);
      }
      on_chain = true;
    } else {
      if (link || closed) {
        const bool from_above = vertical && closed && !entry_seen;
        // The first record of a direct entry, and those level with the one before, are cuts.
        put(from_above ? r2.x : r.x, from_above ? r2.y : r.y, r.z, move_kind::approach);
      } else if (r.z == cur_.z || !entry_seen) {
        put(r.x, r.y, r.z, move_kind::cut);
      } else if (s_.ramp_angle == vertical_angle) {
        // Goes down in place to the chain's level and then across, where the sloped case below
        // moves in one line.
        put(cur_.x, cur_.y, zn, move_kind::approach);
        put(r.x, r.y, zn, move_kind::approach);
      } else {
        put(r.x, r.y, r.z, move_kind::approach);
      }
      cur_.z = r.z;
      // An entry record has already brought the tool down, so the first chain record must not go
      // back up to the old height.
      zprev = cleared;
      entry_seen = true;
    }
    cur_.x = r.x;
    cur_.y = r.y;
  }
}

void FinalPass::machine(int next, int remaining) {
  ++written_;
  services::console_formatted("(a30,i5,a2,3i5,a2)",
                              {services::console_text(chain_text) + " --->", next, "(", remaining, written_, links_, ")"});
  t_.mark[next] = 1;
  const bool closed = t_.partner[next] == 1;
  const int f = t_.first[next], l = t_.last[next];
  const float zn = t_.z[next];
  int e = 0;
  float ex = 0.0f, ey = 0.0f;
  bool link = true;
  if (closed && !first_move_ && closed_entry_point(next, e, ex, ey)) link = false;
  // A closed chain entered directly needs no exit. This has to come before the ramp calls, which
  // replace the entry file it reads.
  if (previous_closed_ && (link || !closed)) exit_along_loop();
  if (!closed) {
    const bool near_previous = previous_ < ramp_previous_limit;
    RampRequest rq{.k1 = f,
                   .k2 = l,
                   .zc = zn,
                   .s0 = near_previous ? t_.first[previous_] : 0,
                   .s1 = near_previous ? t_.last[previous_] : 0,
                   .cx = cur_.x,
                   .cy = cur_.y,
                   .cz = cur_.z,
                   .gap = s_.level_gap,
                   .side = s_.entry_side,
                   .d = s_.d,
                   .clear = s_.clearance,
                   .tana = c_.tan_a,
                   .gapmax = s_.gap_length};
    link = planramp(pts_, rq) == 1;
  }
  // A ramp cannot start below its chain, so the tool goes over by a link and a closed chain is
  // entered at its first point.
  if (cur_.z < zn) {
    link = true;
    e = 0;
  }
  // Applies after an open chain only; a closed one was left along its loop above, and at the start
  // there is nothing to leave.
  if (link && previous_ < exit_previous_limit) exit_over_free_places();
  // Follows planramp and the exit, which need the tool's old height, and precedes the ramp and
  // write_entry, which start from the new one.
  if (link) cur_.z = levabove(levels_, zn, s_.level_gap);
  if (closed) ramp_along_loop(next, e, ex, ey);
  write_entry(next, link);
  previous_ = closed ? no_previous : next;
  previous_closed_ = closed;
  // The next search and the next exit start from the level just cut, whatever heights the entry
  // records left.
  cur_.z = zn;
}

}  // namespace

// The entry before the match is the level above only if the table runs from the top down. With
// levels 10, 7, 4 and gap 3, 7.005 gives 10, 10 gives 13 and 5.5, no level, gives 8.5.
float levabove(const LevelTable& levels, float zc, float gap) {
  for (int i = 1; i <= levels.nlev; ++i) {
    if (std::abs(ext{levels.lev[i]} - zc) < same_level)
      return i == 1 ? stored(ext{levels.lev[1]} + gap) : levels.lev[i - 1];
  }
  return stored(ext{zc} + gap);
}

std::int32_t ptattr(const geometry::PointsView& pts, int k1, int k2, float px, float py, std::int32_t kin,
                    std::int32_t kout) {
  // An empty range, k1 above k2, gives kout.
  for (int k = k1; k <= k2; ++k)
    if (std::abs(ext{px} - pts.px(k)) < same_point && std::abs(ext{py} - pts.py(k)) < same_point) return kin;
  return kout;
}

void final_pass(int unit, PassTables& tables, const PathSettings& settings, const PassConstants& constants,
                const LevelTable& levels, float margin) {
  // run reads the first point of chain 1 without a check, so an empty table must return here, with
  // no line written.
  if (tables.nch < 1) return;
  FinalPass(unit, tables, settings, constants, levels, margin).run();
}

}  // namespace levelpath
