// The level cut of a grid patch, cell by cell.
#include <cmath>
#include <cstdint>
#include <vector>

#include "programs/levelcorners/model_zsection.h"
#include "programs/levelcorners/section_result.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

using ext = double;

// Crossings of one saddle cell closer than this are one.
constexpr float same_crossing = 0.001f;

struct Crossing {
  float y, x;
};

struct Corner {
  float x, y, z;
};

float real(ext v) { return static_cast<float>(v); }

Corner corner(const ModelSection& model, std::int64_t index, float z) {
  const auto k = static_cast<std::size_t>(index);
  float zc = model.pz[k];
  // No corner lies on the level: one there counts as above it.
  if (std::abs(ext{zc} - z) < same_crossing) zc = real(ext{z} + same_crossing);
  return {model.px[k], model.py[k], zc};
}

void cross(const Corner& a, const Corner& b, float z, std::vector<Crossing>& out) {
  if ((a.z < z) == (b.z < z)) return;
  const ext t = (ext{z} - a.z) / (ext{b.z} - a.z);
  out.push_back({real(a.y + t * (ext{b.y} - a.y)), real(a.x + t * (ext{b.x} - a.x))});
}

// A saddle cell: near duplicates go, the rest are joined in pairs in edge order.
void join_saddle(std::vector<Crossing>& c, std::int16_t kind) {
  std::vector<Crossing> kept;
  for (const Crossing& p : c) {
    bool near = false;
    for (const Crossing& q : kept)
      near = near || std::abs(ext{p.y} - q.y) + std::abs(ext{p.x} - q.x) <= same_crossing;
    if (!near) kept.push_back(p);
  }
  for (std::size_t k = 0; k + 1 < kept.size(); k += 2) add_segment(kept[k].y, kept[k].x, kept[k + 1].y, kept[k + 1].x, kind);
}

}  // namespace

void cutgrid(std::int32_t nu, std::int32_t nv, std::int32_t first, std::int16_t kind, float z) {
  const ModelSection& model = model_section();
  if (nu < 2 || nv < 2) return;
  const std::int64_t last = std::int64_t{first} + std::int64_t{nu} * nv - 1;
  if (first < 1 || last >= static_cast<std::int64_t>(model.pz.size()))
    services::fatal("cutgrid", "grid patch of % by % points from index % outside the point table", {nu, nv, first});
  std::vector<Crossing> crossings;
  for (std::int64_t j = 1; j < nv; ++j) {
    for (std::int64_t i = 1; i < nu; ++i) {
      const std::int64_t c1 = first + (j - 1) * nu + (i - 1);
      const Corner c[4] = {corner(model, c1, z), corner(model, c1 + 1, z), corner(model, c1 + nu + 1, z),
                           corner(model, c1 + nu, z)};
      crossings.clear();
      for (int e = 0; e < 4; ++e) cross(c[e], c[(e + 1) % 4], z, crossings);
      if (crossings.size() == 2)
        add_segment(crossings[0].y, crossings[0].x, crossings[1].y, crossings[1].x, kind);
      else if (crossings.size() == 4)
        join_saddle(crossings, kind);
    }
  }
}

}  // namespace levelcorners
