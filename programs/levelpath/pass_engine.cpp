#include "programs/levelpath/pass_engine.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "facets/result_file.h"
#include "programs/chain_files/path_record.h"
#include "programs/levelpath/contour_ordering.h"
#include "programs/levelpath/corner_pass.h"
#include "programs/levelpath/final_pass.h"
#include "programs/levelpath/reach_grid.h"
#include "programs/levelpath/steep_pieces.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/sequential_open.h"
#include "services/units.h"

namespace levelpath {
namespace {

using chain_files::PathRecord;
using services::ext;
using services::stored;
namespace move_kind = facets::move_kind;

constexpr float repeat_tolerance = 0.001f;
constexpr float closing_factor = 4.1f;
constexpr float steep_ramp_angle = 89.0f;
constexpr float vertical_tangent = 9999.0f;
constexpr float pi = 3.14159f;
constexpr float no_partner_best = 1000000.0f;

// Element i of v, the vector grown to hold it.
template <typename T>
T& at(std::vector<T>& v, int i) {
  // Growing by half the old size beyond the need keeps repeated appends cheap. The reference
  // returned is valid only until the same vector grows again.
  if (static_cast<std::size_t>(i) >= v.size()) v.resize(static_cast<std::size_t>(i) + 1 + v.size() / 2);
  return v[static_cast<std::size_t>(i)];
}

std::string_view working_name(const PathSettings& settings) {
  return settings.int_file ? int_file_name : working_file_name;
}

// The rest of the working file, unchanged, for the next cycle, after the
// point it shares with this one, if any.
void write_remainder(int in, const std::optional<PathRecord>& overlap) {
  const int out = services::freeunit();
  int err = 0;
  services::openunf(out, remainder_file_name, 2, err);
  if (overlap) chain_files::write_path_record(out, *overlap);
  copy_path_records(in, out);
  services::close_unit(out);
}

void write_chain_points(int unit, const PassTables& t, int c, float h) {
  for (int k = t.first[c]; k <= t.last[c]; ++k)
    chain_files::write_path_record(unit, {t.x[k], t.y[k], h, move_kind::cut, t.attr[k]});
}

}  // namespace

void copy_path_records(int in, int out) {
  PathRecord r;
  while (chain_files::read_path_record(in, r) == services::IoStatus::ok) chain_files::write_path_record(out, r);
}

PassConstants pass_constants(const PathSettings& s, int pass) {
  PassConstants c;
  float ufac = 0.0f;
  services::unitfactor(ufac);
  c.ufac = ufac == 0.0f ? 1.0f : ufac;
  // The reach for joining widens after the first pass and is then capped: with d = 1 it is 2 in
  // pass 1 and 4 from pass 2 on.
  c.join_distance = stored(std::min(2.0f * ext{static_cast<float>(pass)} * s.d, 4.0f * ext{s.d}));
  c.closing_tolerance = stored(closing_factor * ext{s.d});
  // Near 90 degrees the tangent grows without bound, so angles above 89 take a fixed large value.
  c.tan_a = s.ramp_angle > steep_ramp_angle ? vertical_tangent : stored(std::tan(ext{s.ramp_angle} * pi / 180.0f));
  return c;
}

Loaded load_chains(int unit, bool limited, const LoadLimits& limits) {
  Loaded loaded;
  PassTables& t = loaded.tables;
  int npts = 0;
  int nch = 1;
  bool started = false;
  at(t.first, nch) = 0;
  at(t.last, nch) = 0;
  PathRecord r;
  while (chain_files::read_path_record(unit, r) == services::IoStatus::ok) {
    if (r.kind == move_kind::cut) {
      int n = npts + 1;
      at(t.x, n) = r.x;
      at(t.y, n) = r.y;
      // A point on the one before it is that point again, also when a
      // separator lies between them: the chain then starts at it.
      if (n > 1 && std::fabs(ext{t.x[n]} - t.x[n - 1]) < repeat_tolerance &&
          std::fabs(ext{t.y[n]} - t.y[n - 1]) < repeat_tolerance)
        n = npts;
      npts = n;
      at(t.z, nch) = r.z;
      at(t.attr, npts) = r.attribute;
      t.last[nch] = npts;
      if (!started) {
        t.first[nch] = npts;
        started = true;
      }
      if (limited && npts > limits.points) {
        loaded.stopped = true;
        loaded.overlap = r;
        break;
      }
    } else {
      // A chain of one point is no chain: its slot takes the next one.
      if (t.first[nch] != 0 && t.last[nch] != 0 && t.last[nch] > t.first[nch]) {
        ++nch;
        at(t.first, nch) = 0;
        at(t.last, nch) = 0;
        at(t.z, nch) = 0.0f;
      }
      started = false;
      if (limited && (npts > limits.points_at_end || nch > limits.chains)) {
        loaded.stopped = true;
        break;
      }
    }
  }
  // The last slot holds no chain when it is empty, nor when the file ends
  // on a chain of one point, dropped as every other one.
  while (nch > 0 && (t.first[nch] == 0 || t.last[nch] == 0 || t.last[nch] <= t.first[nch])) --nch;
  t.npts = nch > 0 ? t.last[nch] : 0;
  t.nch = nch;
  const auto points = static_cast<std::size_t>(t.npts) + 1;
  const auto chains = static_cast<std::size_t>(nch) + 1;
  t.x.resize(points);
  t.y.resize(points);
  t.attr.resize(points);
  t.first.resize(chains);
  t.last.resize(chains);
  t.z.resize(chains);
  t.mark.assign(chains, 0);
  t.partner.assign(chains, 0);
  return loaded;
}

bool pair_chains(PassTables& t, float join_distance) {
  const int nch = t.nch;
  bool joined = false;
  // Only the chains whose ends lie within the join distance can be
  // partners, and only at the same height: the grid of chain ends gives
  // those, the rest of the test is the one of every pair.
  ReachGrid ends(join_distance);
  for (int j = 1; j <= nch; ++j) ends.add(t.z[j], t.x[t.last[j]], t.y[t.last[j]], j);
  ends.index();
  for (int i = 1; i <= nch; ++i) {
    if (t.mark[i] != 0) continue;
    const int fi = t.first[i];
    const int li = t.last[i];
    float best = no_partner_best;
    int partner = 0;
    ends.visit_near(t.z[i], t.x[fi], t.y[fi], [&](int j) {
      if (j == i || t.mark[j] != 0) return;
      const int lj = t.last[j];
      const float dd = zwdist(t.x[fi], t.y[fi], 0.0f, t.x[lj], t.y[lj], 0.0f, 0.0f);
      if (dd >= join_distance) return;
      // A chain that ends as near the end of i as its start would be
      // joined against its own direction: it never wins.
      if (zwdist(t.x[li], t.y[li], 0.0f, t.x[lj], t.y[lj], 0.0f, 0.0f) <= dd) return;
      // The nearest wins, the later of equals.
      if (dd < best || (dd == best && j > partner)) {
        best = dd;
        partner = j;
      }
    });
    if (partner != 0) {
      t.partner[i] = partner;
      t.mark[partner] = 1;
      t.mark[i] = 2;
      joined = true;
    }
  }
  for (int i = 1; i <= nch; ++i)
    if (t.mark[i] == 2) t.mark[i] = 0;
  return joined;
}

void join_pass(int unit, PassTables& t, const PassConstants& c, bool& joined) {
  const int nch = t.nch;
  if (pair_chains(t, c.join_distance)) joined = true;
  for (int i = 1; i <= nch; ++i) {
    if (t.mark[i] != 0) continue;
    t.mark[i] = 1;
    const float h = t.z[i];
    const int head = t.partner[i] != 0 ? t.partner[i] : i;
    const int f = t.first[head];
    chain_files::write_path_record(unit, {t.x[f], t.y[f], h, move_kind::clearance, t.attr[f]});
    write_chain_points(unit, t, head, h);
    if (head != i) write_chain_points(unit, t, i, h);
    const int l = t.last[i];
    chain_files::write_path_record(unit, {t.x[l], t.y[l], h, move_kind::clearance, t.attr[l]});
  }
}

void levpass(int& mode, int pass, const LevelTable& levels, float margin, PathSettings& settings,
             const LoadLimits& limits) {
  const PassConstants constants = pass_constants(settings, pass);
  const std::string_view name = working_name(settings);
  const int in = services::freeunit();
  int err = 0;
  services::openunf(in, name, 1, err);
  if (mode < final_mode) mode = join_mode;

  Loaded loaded;
  if (err == 0) {
    loaded = load_chains(in, pass == 1, limits);
    if (loaded.stopped) {
      write_remainder(in, loaded.overlap);
      settings.remainder = true;
    }
  }
  PassTables& t = loaded.tables;
  if (pass == 1) {
    const float zmax = t.nch > 0 ? t.z[1] : 0.0f;
    const float zmin = t.nch > 0 ? t.z[static_cast<std::size_t>(t.nch)] : 0.0f;
    services::console_formatted("(a7,f9.2,a9,f9.2)", {"Zmax =", stored(ext{zmax} * constants.ufac), "Zmin =",
                                                      stored(ext{zmin} * constants.ufac)});
    services::console_list({"    "});
  }
  if (err == 0) services::close_unit(in);

  int out = 0;
  if (mode == final_mode) {
    // The first cycle's result file stays open for the points of the later
    // cycles, also when this cycle left nothing to write.
    out = settings.int_file ? services::freeunit() : result_unit;
    services::openfmt(out, name, 2, err);
    facets::require_header_fit(out, settings.tip_radius, 0);
    services::write_formatted(out, facets::result_header_format, {settings.tip_radius, 0, 0, 0});
  } else {
    out = services::freeunit();
    services::openunf(out, name, 2, err);
  }
  if (t.nch > 0) {
    switch (mode) {
      case steep_mode: steep_pass(out, t, settings, constants); break;
      case corner_mode: corner_pass(out, t, settings); break;
      case final_mode: final_pass(out, t, settings, constants, levels, margin); break;
      default: {
        bool joined = false;
        join_pass(out, t, constants, joined);
        if (joined) mode = joined_mode;
      }
    }
  }
  if (out != result_unit) services::close_unit(out);
}

}  // namespace levelpath
