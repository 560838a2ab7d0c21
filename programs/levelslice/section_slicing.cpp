/*
 * Cuts the sections of one direction at a list of heights and writes the crossings level by level.
 * slice_direction opens the files, fills the point table, reads the difference list when asked
 * for, and hands all of it to slice_levels. There the segments go into a LevelSweep, which must be
 * finished before its slots are used; a first pass computes crossings in segment order and a
 * second emits them in level order. The caller's attribute is updated along the way and outlives
 * the call, so the order of the records affects the level end records.
 */
#include "programs/levelslice/section_slicing.h"

#include "programs/levelslice/crossing.h"
#include "programs/levelslice/level_sweep.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/large_arrays.h"
#include "services/progress_bar.h"
#include "services/sequential_open.h"
#include "services/real_arithmetic.h"

namespace levelslice {
namespace {

using services::ext;

// Offers every segment of every section to the sweep. A point is raised at
// a level it equals when it starts its section or ends a valid segment.
void add_segments(LevelSweep& sweep, const PointTable& table, const std::vector<SectionRange>& sections) {
  for (const SectionRange& s : sections) {
    // An empty range has first one past last, so getpt(s.first) would fetch a point that belongs
    // to the next section or to none.
    if (s.last < s.first) continue;  // no point: nothing to read
    float prev = table.getpt(s.first).z;
    bool prev_raised = true;
    for (std::int32_t k = s.first + 1; k <= s.last; ++k) {
      const float z = table.getpt(k).z;
      sweep.add({k, prev, z, prev_raised});
      // The end of this segment is the start of the next, so its validity decides whether that
      // start is raised. After an invalid segment the next one starts from the height as stored.
      prev_raised = segment_is_valid(prev, z);
      prev = z;
    }
  }
}

}  // namespace

std::vector<float> cut_heights(std::span<const float> levels, float radius) {
  std::vector<float> out;
  out.reserve(levels.size());
  // The sum is formed in ext and rounded to float once: level 9.5 with radius 2 gives 11.5.
  for (float level : levels) out.push_back(static_cast<float>(ext{level} + radius));
  return out;
}

void slice_levels(const PointTable& table, const std::vector<SectionRange>& sections,
                  std::span<const float> cut_z, const SliceRules& rules, std::int16_t& attribute,
                  const RecordSink& sink, const Progress& progress) {
  LevelSweep sweep(cut_z);
  add_segments(sweep, table, sections);
  sweep.finish();

  // Where each segment crosses each level it spans, found segment by
  // segment, so that the table is read in its order rather than once per
  // level at points far apart; kept by level, for the records in file order.
  struct Crossed {
    float x, y;
    std::int8_t kind;       // a CrossingKind
    std::int8_t attribute;  // crosspt's
  };
  services::LargeVector<Crossed> crossed(sweep.slot_count());
  sweep.for_each_slot([&](int level, std::size_t slot, const LevelSweep::Entry& e) {
    const float z_cut = cut_z[static_cast<std::size_t>(level)];
    const TablePoint p0 = table.getpt(e.second_point - 1);
    const TablePoint p1 = table.getpt(e.second_point);
    const float z0 = e.first_raised ? raise_at_level(p0.z, z_cut) : p0.z;
    // The end point needs no flag: it is raised as the end of this segment, while the start
    // depends on what came before it.
    const float z1 = raise_at_level(p1.z, z_cut);
    const CrossingKind kind = crossing_kind(z0, z1, z_cut);
    Crossed& out = crossed[slot];
    // The kind is stored before the early return because the second pass tests it first; for none,
    // the other fields are not filled in.
    out.kind = static_cast<std::int8_t>(kind);
    if (kind == CrossingKind::none) return;
    const CrossingPoint c = crosspt(p0.x, p0.y, z0, p1.x, p1.y, z1, z_cut, rules.tan_a);
    out.x = c.x;
    out.y = c.y;
    out.attribute = static_cast<std::int8_t>(c.attribute);
  });

  const int total = static_cast<int>(cut_z.size());
  for (int lv = 0; lv < total; ++lv) {
    if (progress) progress(total, lv + 1);
    const float z_cut = cut_z[static_cast<std::size_t>(lv)];
    if (rules.difference) rules.difference->start_level();
    const auto [first, last] = sweep.slots_of(lv);
    for (std::size_t slot = first; slot < last; ++slot) {
      const Crossed& c = crossed[slot];
      if (c.kind == static_cast<std::int8_t>(CrossingKind::none)) continue;
      // Set before the steep filter, so a crossing that is dropped still determines the attribute
      // of the level end record.
      attribute = c.attribute;
      if (rules.difference && attribute == 1) attribute = rules.difference->ondiff(c.x, c.y);
      if (rules.steep_only && attribute == 0) continue;
      sink({c.x, c.y, z_cut, static_cast<std::int32_t>(c.kind), attribute});
    }
    sink(level_end_record(attribute));
  }
}

SliceStatus slice_direction(const DirectionJob& job, std::int16_t& attribute) {
  const int overflow_unit = open_overflow(job.files.overflow);
  int crossing_unit = -1;
  int profile_unit = -1;
  if (!opencross(job.direction, job.files, crossing_unit, profile_unit)) {
    services::close_unit(overflow_unit);
    return SliceStatus::profile_missing;
  }
  PointTable table(overflow_unit, job.memory_points);
  const bool kept = job.records != nullptr && job.records->complete;
  // opencross has opened the profile by now, and loading from kept records takes no unit, so it is
  // closed here; the other loadsec closes it itself.
  if (kept) services::close_unit(profile_unit);
  const std::vector<SectionRange> sections =
      kept ? loadsec(job.section_step, table, std::move(*job.records)) : loadsec(job.section_step, table, profile_unit);

  services::console_list({"    "});
  services::console_formatted("(a15,i5,2f9.2,i5)",
                              {"section  nb : ", static_cast<std::int32_t>(sections.size()), job.safe_z,
                               job.zmin, static_cast<std::int32_t>(job.cut_z.size())});

  DifferenceList differences;
  if (job.difference_mode) {
    const DifferenceRead read =
        read_difference_list(job.files.difference, services::freeunit(), job.direction, differences);
    if (read != DifferenceRead::ok) {
      // The crossing file already exists at this point and is deleted, so that a failed run leaves
      // none behind.
      services::close_unit(crossing_unit, services::Keep::delete_file);
      services::close_unit(overflow_unit);
      return read == DifferenceRead::not_found ? SliceStatus::difference_missing
                                               : SliceStatus::too_many_difference_points;
    }
  }
  DifferenceSearch search(differences, job.direction);

  services::console_list({"   "});
  const int total = static_cast<int>(job.cut_z.size());
  services::progress_bar(total, 0);
  const SliceRules rules{job.tan_a, job.steep_only, job.difference_mode ? &search : nullptr};
  slice_levels(table, sections, job.cut_z, rules, attribute,
               [&](const CrossingRecord& r) { write_crossing(crossing_unit, r); }, services::progress_bar);
  services::close_unit(crossing_unit);
  services::close_unit(overflow_unit);
  return SliceStatus::ok;
}

}  // namespace levelslice
