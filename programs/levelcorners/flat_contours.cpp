// The flat contours of the tool-centre surface near the window: headers
// of "$TMP/ftp1.tmp", runs of "$TMP/ftp2.tmp" copied into the point stream
// while it has room. Once a contour does not fit, it and every later one
// are read from "$TMP/ftp2.tmp" at section time, so that the stream stays
// one prefix of positions below the cap.
#include <cstdint>

#include "programs/levelcorners/model_section_store.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/run_frame.h"

namespace levelcorners {
namespace {

using detail::ext;

float real(ext v) { return static_cast<float>(v); }

void push_entry(ModelSection& model, float x, float y, float z) {
  model.fx.push_back(x);
  model.fy.push_back(y);
  model.fz.push_back(z);
  ++model.stream_count;
}

// Copies the runs of the contour whose first run count follows ftp2
// record g; false when they do not fit below the cap.
bool copy_runs(ModelSection& model, std::int32_t g) {
  std::int64_t record = g;
  for (;;) {
    std::int32_t n = 0;
    services::read_direct(model.ftp2_unit, static_cast<int>(++record), {n});
    if (n < 0) services::fatal("loadflat", "run of % points in ftp2.tmp record %", {n, static_cast<int>(record)});
    if (std::int64_t{model.stream_count} + 1 + n > model.cap) return false;
    push_entry(model, static_cast<float>(n), 0.0f, 0.0f);
    if (n == 0) return true;
    for (std::int32_t k = 0; k < n; ++k) {
      Point3 p;
      services::read_direct(model.ftp2_unit, static_cast<int>(++record), {p.x, p.y, p.z});
      push_entry(model, p.x, p.y, p.z);
    }
  }
}

}  // namespace

void loadflat(float x1, float x2, float y1, float y2) {
  ModelSection& model = model_section();
  model.cap = model.limits.flat_stream;
  model.nflat = 0;
  model.stream_count = 0;
  model.flats.clear();
  model.fx.assign(1, 0.0f);
  model.fy.assign(1, 0.0f);
  model.fz.assign(1, 0.0f);
  bool overflow = false;
  const float wx1 = real(ext{x1} - 2.0f), wx2 = real(ext{x2} + 2.0f);
  const float wy1 = real(ext{y1} - 2.0f), wy2 = real(ext{y2} + 2.0f);

  std::int32_t total = 0, last_header = 0;
  services::read_direct(model.ftp2_unit, 1, {total});
  services::read_direct(model.ftp1_unit, 1, {last_header});
  model.flat_total = total;
  if (model.debug != 0) services::console_list({"lecture des c p", total, model.cap});

  for (int r = 2; r <= last_header; ++r) {
    FlatHeader h;
    std::int32_t g = 0;
    services::read_direct(model.ftp1_unit, r, {h.xmin, h.xmax, h.ymin, h.ymax, h.zmin, h.zmax, g});
    if (!(h.xmin <= wx2 && h.xmax >= wx1 && h.ymin <= wy2 && h.ymax >= wy1)) continue;
    if (overflow) {
      h.start = g;
    } else {
      h.start = model.stream_count;
      if (!copy_runs(model, g)) {
        model.cap = h.start;
        h.start = g;
        overflow = true;
      }
    }
    const int index = ++model.nflat;
    if (index <= model.limits.flat_headers_in_memory)
      model.flats.push_back(h);
    else
      services::write_direct(model.ftp3_unit, index, {h.xmin, h.xmax, h.ymin, h.ymax, h.zmin, h.zmax, h.start});
  }
  if (model.debug != 0) services::console_list({"fin lec", model.nflat, model.limits.flat_headers_in_memory});
}

}  // namespace levelcorners
