/*
 * Splits level path records into chains and rewrites them: turned by the surface beside them,
 * joined end to start, or paired into loops. load_chains fills coordinate tables in which a chain
 * is a range of indices. The other passes leave the points as they are and give new records
 * through ChainWriter, in the form load_chains reads, so that one pass can follow another.
 */
#include "programs/levelchain/chain_passes.h"

#include <algorithm>
#include <cmath>

#include "facets/move_kind.h"
#include "facets/tool_contact.h"
#include "facets/tool_profile.h"
#include "programs/levelchain/chain_geometry.h"
#include "services/real_arithmetic.h"

namespace levelchain {
namespace {

using chain_files::LevelPathRecord;
using services::ext;
using services::stored;

constexpr float side_offset = 2.0f;
constexpr float side_allowance = 0.02f;
constexpr float no_contact = -99999.0f;
constexpr float shortest_segment = 0.01f;
constexpr float no_partner = 10000.0f;

bool over_limits(std::size_t points, std::size_t chains) {
  return points > static_cast<std::size_t>(point_limit) || chains > static_cast<std::size_t>(chain_limit);
}

}  // namespace

Loaded load_chains(const Records& records, bool limits) {
  Loaded loaded;
  ChainTables& t = loaded.tables;
  bool open = false;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const LevelPathRecord& rec = records[r];
    if (rec.kind == facets::move_kind::cut) {
      if (!open) {
        // The point about to open the chain is not stored yet, hence the + 1. On overflow the
        // tables keep the chains loaded before this record.
        if (limits && over_limits(t.x.size() + 1, t.chains.size())) {
          loaded.overflow_at = r;
          return loaded;
        }
        t.chains.push_back({static_cast<int>(t.x.size()), 0, rec.level});
        open = true;
      }
      t.x.push_back(rec.x);
      t.y.push_back(rec.y);
      t.z.push_back(rec.z);
      t.chains.back().last = static_cast<int>(t.x.size()) - 1;
    } else if (open) {
      open = false;
      if (limits && over_limits(t.x.size(), t.chains.size())) {
        loaded.overflow_at = r;
        return loaded;
      }
    }
  }
  return loaded;
}

ToolProbe facet_probe() {
  ToolProbe probe;
  probe.contact = [](float x, float y, float dr, float& z) {
    int err = 0;
    facets::calvalz(x, y, dr, z, err);
    return err == 0;
  };
  probe.obstacle = [](float x1, float y1, float x2, float y2, float zfloor, float dr, float step) {
    float zmax = zfloor;
    std::vector<facets::Vec3> pts;
    facets::zprofmax(x1, y1, x2, y2, zmax, zfloor, dr, step, pts);
    return zmax;
  };
  return probe;
}

// Probes the surface 2.0 to each side of the segment's first point and sets the flag of the higher
// side. From (0, 0) to (5, 0) the direction is (1, 0), so right is probed at (0, -2) and left at
// (0, 2). Equal heights, no contact on either side or a segment under 0.01 leave both flags 0.
void sidetest(const ToolProbe& probe, float x1, float y1, float x2, float y2, int& right, int& left) {
  right = left = 0;
  const float length = plan_distance(x1, y1, x2, y2);
  if (length < shortest_segment) return;
  const float ux = stored((ext{x2} - x1) / length);
  const float uy = stored((ext{y2} - y1) / length);
  float zr = no_contact;
  float zl = no_contact;
  // A failed probe could still have written zr, so it is reset; at -99999 this side loses to a
  // contact above that.
  if (!probe.contact(stored(x1 + ext{side_offset} * uy), stored(y1 - ext{side_offset} * ux), side_allowance, zr))
    zr = no_contact;
  if (!probe.contact(stored(x1 - ext{side_offset} * uy), stored(y1 + ext{side_offset} * ux), side_allowance, zl))
    zl = no_contact;
  right = zl < zr ? 1 : 0;
  left = zl > zr ? 1 : 0;
}

Records orient_chains(const ChainTables& t, const PassSettings& s, const ToolProbe& probe) {
  ChainWriter out(t, s.safe_z);
  for (const Chain& c : t.chains) {
    int right = 0;
    int left = 0;
    // Samples the chain instead of testing each segment: a span of 25 gives every fifth. At least
    // 1, or the loop would not advance.
    const int m = std::max(c.span() / 5, 1);
    for (int k = c.first; k < c.last; k += m) {
      int r = 0;
      int l = 0;
      sidetest(probe, t.x[k], t.y[k], t.x[k + 1], t.y[k + 1], r, l);
      right += r;
      left += l;
    }
    // Reversing swaps the sides, so the side found higher more often ends up on the right; a tie
    // keeps the direction.
    if (left > right)
      out.chain({{c.last, c.first}}, c.level);
    else
      out.chain({{c.first, c.last}}, c.level);
  }
  return out.take();
}

JoinResult join_chains(ChainTables t, const PassSettings& s, int pass, bool merge_allowed) {
  std::vector<Chain>& chains = t.chains;
  // With d = 0.5 the reach is 0.5 in pass 1 and 1.0 from pass 2 on.
  const float reach = std::min(stored(ext{static_cast<float>(pass)} * s.d), stored(ext{2.0f} * s.d));
  JoinResult result;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (chains[i].mark != 0) continue;
    float best = no_partner;
    const int fi = chains[i].first;
    const int li = chains[i].last;
    for (std::size_t j = 0; j < chains.size(); ++j) {
      if (j == i || chains[j].mark != 0 || chains[j].level != chains[i].level) continue;
      const int lj = chains[j].last;
      const float d = point_distance(t, fi, lj);
      if (d < reach && point_distance(t, li, lj) > d) {
        best = std::min(best, d);
        // Stored plus one, since 0 means no partner; of equally near chains the later wins.
        if (best == d) chains[i].link = static_cast<int>(j) + 1;
      }
    }
    if (chains[i].link != 0) {
      chains[static_cast<std::size_t>(chains[i].link - 1)].mark = 1;
      // Marks 1 and 2 both bar a chain from further joins in this call; 2 is cleared below so that
      // the pair is written once, from this chain.
      chains[i].mark = 2;
      result.joined = true;
    }
  }
  for (Chain& c : chains)
    if (c.mark == 2) c.mark = 0;
  ChainWriter out(t, s.safe_z);
  for (Chain& c : chains) {
    if (c.mark != 0) continue;
    c.mark = 1;
    if (c.link != 0) {
      const Chain& j = chains[static_cast<std::size_t>(c.link - 1)];
      out.chain({{j.first, j.last}, {c.first, c.last}}, c.level);
    } else {
      out.chain({{c.first, c.last}}, c.level);
    }
  }
  result.records = out.take();
  if (result.joined || !merge_allowed) return result;

  // Tells that the merge step ran, not that a pair was found.
  result.merged = true;
  const float near = near_distance(s.d);
  // Writing the chains set their marks, so the merge has to clear them first; the writer is
  // already empty after take.
  for (Chain& c : chains) c.mark = 0;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    Chain& c = chains[i];
    if (c.mark != 0) continue;
    c.mark = 1;
    const Chain* other = nullptr;
    if (point_distance(t, c.first, c.last) > near) {
      for (std::size_t j = i + 1; j < chains.size(); ++j) {
        Chain& o = chains[j];
        if (o.mark == 0 && o.level == c.level && point_distance(t, o.first, c.first) < near &&
            point_distance(t, o.last, c.last) < near) {
          o.mark = 1;
          other = &o;
          break;
        }
      }
    }
    if (other == nullptr) {
      out.chain({{c.first, c.last}}, c.level);
      continue;
    }
    const Chain& longer = other->span() > c.span() ? *other : c;
    const Chain& shorter = other->span() > c.span() ? c : *other;
    // Out along the longer and back along the shorter. With d = 1, chains from (0, 0) to (10, 0)
    // and from (0, 2) to (10, 2) have their ends 2 apart, under 2.1; with equal spans the earlier
    // goes first and the path ends at (0, 2).
    out.chain({{longer.first, longer.last}, {shorter.last, shorter.first}}, c.level);
  }
  result.records = out.take();
  return result;
}

}  // namespace levelchain
