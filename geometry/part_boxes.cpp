/*
 * Computes boxes and the value range of a part by walking its entity records, from the limit held
 * in record 1. part_box joins the stored boxes, while entity_boxes and entity_box gather the
 * points of the display and face blocks. Those points pass through take_point into one running box
 * shared by the whole process, so a caller resets it, walks the blocks and then reads it. An
 * unreadable record ends a walk, and what was gathered until then stands.
 */
#include "geometry/part_boxes.h"

#include <cmath>
#include <cstdint>

#include "geometry/axis_system_doors.h"
#include "geometry/axis_systems.h"
#include "geometry/box_transforms.h"
#include "geometry/part_model.h"
#include "geometry/part_model_state.h"
#include "geometry/part_subfiles.h"
#include "services/status.h"

namespace geometry {

namespace status = services::status;
using namespace part_model_detail;

namespace {

constexpr float running_reset = 9999999.0f;
constexpr float part_box_reset = 999999.0f;
constexpr float value_range_reset = 99999.0f;
constexpr int grid_item = 1;

Box6& running_box() {
  static Box6 box{running_reset, -running_reset, running_reset,
                  -running_reset, running_reset, -running_reset};
  return box;
}

Box6 empty_box(float limit) { return {limit, -limit, limit, -limit, limit, -limit}; }

void widen(Box6& box, const Box6& by) {
  // A box holds low and high side by side for each axis, so the lows are at 0, 2 and 4.
  for (std::size_t axis = 0; axis < 6; axis += 2) {
    if (by[axis] < box[axis]) box[axis] = by[axis];
    if (by[axis + 1] > box[axis + 1]) box[axis + 1] = by[axis + 1];
  }
}

// The fields of an entity record that the box routines look at, truncated.
struct EntityView {
  int status = 0;
  int kind = 0;
  bool has_display = false;
};

// Field numbers count from 1, hence the - 1. A status or kind that gives no whole number counts as
// 0.
EntityView view_of(const PartRecord& rec) {
  return {whole(rec[entity_field::status - 1]).value_or(0), whole(rec[entity_field::kind - 1]).value_or(0),
          rec[entity_field::visu_start - 1] != 0.0f};
}

// A point of a block widens the running box unless it is no point or
// the axis system cannot carry it.
void take_point(float x, float y, float z, int axis_system) {
  if (x >= no_point_limit || z >= no_point_limit) return;
  Vec3 q{};
  int err = 0;
  axis_point_to_f(axis_system, Vec3{x, y, z}, q, err);
  if (err == status::ok) box_extend(q[0], q[1], q[2]);
}

// The walk over the records of a block, one record at a time; a record
// that cannot be read (a block that runs off the file) ends the walk.
struct BlockReader {
  int kind;
  int next;
  Vec3 record{};
  bool read() {
    // The position moves on even when the read fails, so callers must stop at the first false.
    int err = 0;
    subfile_read(kind, next, record[0], record[1], record[2], err);
    ++next;
    return err == status::ok;
  }
  bool read_point(int axis_system) {
    if (!read()) return false;
    take_point(record[0], record[1], record[2], axis_system);
    return true;
  }
};

// n points of the block; false when the block ends early.
bool read_points(BlockReader& reader, std::int64_t n, int axis_system) {
  for (std::int64_t i = 0; i < n; ++i)
    if (!reader.read_point(axis_system)) return false;
  return true;
}

// One face item after its type record; false when the walk must end.
bool read_face_item(BlockReader& reader, int type, int axis_system) {
  // A grid has one record with its two counts and then all its points. Any other type is a chain
  // of runs, each a count followed by that many points, closed by a count of 0.
  if (!reader.read()) return false;
  if (type == grid_item) {
    const auto nu = whole(reader.record[0]);
    const auto nv = whole(reader.record[1]);
    if (!nu || !nv) return false;
    // Multiplied in 64 bits, because 1e9 by 1e9 would overflow an int. A count of zero or less
    // means no points, and the walk goes on with the next item.
    const std::int64_t count = *nu > 0 && *nv > 0 ? std::int64_t{*nu} * *nv : 0;
    return read_points(reader, count, axis_system);
  }
  for (;;) {
    const auto n = whole(reader.record[0]);
    if (!n || *n < 0) return false;
    if (*n == 0) return true;
    // The read after the points fetches the next run's count, which the top of the loop then
    // examines.
    if (!read_points(reader, *n, axis_system) || !reader.read()) return false;
  }
}

bool read_entity(int id, PartRecord& rec) {
  int err = 0;
  readpartrec(id, rec, err);
  return err == status::ok;
}

}  // namespace

void box_reset() { running_box() = empty_box(running_reset); }

void box_extend(float x, float y, float z) { boxext(x, y, z, running_box()); }

void box_get(Box6& box) { box = running_box(); }

void part_box(int mode, Box6& box) {
  box = empty_box(part_box_reset);
  PartRecord rec{};
  if (!read_entity(1, rec)) return;
  const int last = entity_limit(rec);
  for (int id = part_first_entity; id <= last; ++id) {
    if (!read_entity(id, rec)) break;
    const EntityView entity = view_of(rec);
    if (entity.status != entity_active || !entity.has_display) continue;
    if (mode == 1 && entity.kind == entity_kind_excluded) continue;
    Box6 stored{};
    int err = 0;
    readdim(id, stored, err);
    // A huge first value, of either sign, marks an entity without geometry; joining it would ruin
    // the result.
    if (err != status::ok || std::fabs(stored[0]) > no_box_limit) continue;
    Box6 in_calcul{};
    boxtocal(stored, in_calcul, axis_cad);
    widen(box, in_calcul);
  }
  int ignored = 0;
  closepart();
  closedim(ignored);
}

void part_value_range(float& low, float& high) {
  // The ends start crossed, so low > high on return tells the caller that no entity counted.
  low = value_range_reset;
  high = -value_range_reset;
  PartRecord rec{};
  if (!read_entity(1, rec)) return;
  const int last = entity_limit(rec);
  int ignored = 0;
  openface(ignored);
  for (int id = part_first_entity; id <= last; ++id) {
    if (!read_entity(id, rec)) break;
    const EntityView entity = view_of(rec);
    if (entity.status != entity_active || entity.kind == entity_kind_excluded || !entity.has_display)
      continue;
    const float value = rec[entity_field::value - 1];
    if (value < low) low = value;
    if (value > high) high = value;
  }
}

void entity_boxes(int mode, Box6& box) {
  box_reset();
  PartRecord rec{};
  if (read_entity(1, rec)) {
    const int last = entity_limit(rec);
    int ignored = 0;
    openface(ignored);
    for (int id = part_first_entity; id <= last; ++id) {
      if (!read_entity(id, rec)) break;
      const EntityView entity = view_of(rec);
      // Wider than the test in part_box: any status other than 0 is taken, disabled entities
      // included. In mode 0 a kind 3 entity adds its display points alone, as face_box turns it
      // away.
      if (entity.status == 0 || (mode == 1 && entity.kind == entity_kind_excluded)) continue;
      visu_box(id, axis_cad);
      face_box(id, axis_cad);
    }
  }
  box_get(box);
}

void entity_box(int id, Box6& box) {
  // Discards whatever the caller had gathered in the running box.
  box_reset();
  visu_box(id, axis_cad);
  face_box(id, axis_cad);
  box_get(box);
}

void visu_box(int id, int axis_system) {
  int err = 0;
  openvisu(err);
  PartRecord rec{};
  if (err != status::ok || !read_entity(id, rec)) return;
  const auto start = whole(rec[entity_field::visu_start - 1]);
  // A start of 0 or less, or one that gives no whole number, means the entity has no display
  // block.
  if (!start || *start <= 0) return;
  BlockReader reader{subfile_visu, *start};
  // The marker is tested before the point is taken, so the closing record does not widen the box.
  while (reader.read() && reader.record[0] != block_marker)
    take_point(reader.record[0], reader.record[1], reader.record[2], axis_system);
}

void face_box(int id, int axis_system) {
  int err = 0;
  openface(err);
  PartRecord rec{};
  if (err != status::ok || !read_entity(id, rec)) return;
  const auto start = whole(rec[entity_field::face_start - 1]);
  if (!start || *start <= 0) return;
  if (whole(rec[entity_field::kind - 1]) == entity_kind_excluded) return;
  BlockReader reader{subfile_face, *start};
  while (reader.read()) {
    const auto type = whole(reader.record[0]);
    // The marker stands where the next item's type would be, so it must be tested before the
    // record is taken for an item.
    if (!type || *type == static_cast<int>(block_marker)) return;
    if (!read_face_item(reader, *type, axis_system)) return;
  }
}

}  // namespace geometry
