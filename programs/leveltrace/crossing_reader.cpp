/*
 * Turns one level of the two crossing files into the four point lists used for tracing. A level
 * first goes into a temporary table, where near repeats are dropped, and is then dealt out to the
 * lists by family and kind. Both files move on by one level per call, so their units must be open,
 * stand past the headers and be read in step.
 */
#include "programs/leveltrace/crossing_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "programs/chain_files/crossing_file.h"
#include "services/file_units.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"
#include "services/text_numbers.h"

namespace leveltrace {
namespace {

constexpr float same_point = 0.01f;
constexpr float marker = 99999.0f;

bool near_previous(const chain_files::CrossingRecord& r, const TableEntry& previous) {
  return std::fabs(ext{r.x} - previous.x) < same_point && std::fabs(ext{r.y} - previous.y) < same_point &&
         std::fabs(ext{r.z} - previous.z) < same_point;
}

// Appends in table order and sorts nothing, so a search that stops at the first coordinate past
// its box relies on the order of the file.
void fill(LevelPoints& points, Family family, const std::vector<TableEntry>& table) {
  for (const TableEntry& e : table) {
    PointList& list = points.list(list_for_crossing(family, e.kind));
    if (list.full()) services::trterr(100, "procedure lecture variable seg");
    list.append(e.x, e.y, e.z, services::real_to_int<std::int16_t>(e.attribute));
  }
}

// "$TMP/dx<k>.res" or "$TMP/dy<k>.res": for each i up to the shorter list,
// point i of the falling list, point i of the rising list and a separator.
void write_debug_pairs(const std::string& stem, int k, const PointList& falling, const PointList& rising) {
  const std::string number = services::itoch(k);
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, stem + number.substr(0, static_cast<std::size_t>(services::lentrm(number))) + ".res", 2,
                    err);
  services::write_unformatted(unit, {2.0f, std::int32_t{0}});
  const int n = std::min(falling.count(), rising.count());
  for (int i = 1; i <= n; ++i) {
    for (const ListPoint* p : {&falling.at(i), &rising.at(i)}) services::write_unformatted(unit, {p->x, p->y, p->z});
    services::write_unformatted(unit, {marker, marker, marker});
  }
  services::close_unit(unit);
}

}  // namespace

void read_crossing_level(int unit, std::vector<TableEntry>& table, bool& ended) {
  table.clear();
  // Starting from the marker again keeps the first crossing of a level from being compared with
  // the last one of the level before.
  TableEntry previous{marker, marker, marker};
  for (;;) {
    chain_files::CrossingRecord r;
    // The crossings read before the end stay in table, and the caller still puts them into the
    // lists.
    if (chain_files::read_crossing(unit, r) != services::IoStatus::ok) {
      ended = true;
      return;
    }
    if (r.is_level_end()) return;
    // A dropped crossing does not move previous: after y = 1.0, 1.006 is dropped, but 1.012 is
    // kept because it is 0.012 away from 1.0.
    if (near_previous(r, previous)) continue;
    if (static_cast<int>(table.size()) >= level_table_capacity) services::trterr(100, "procedure section variable sec");
    previous = {r.x, r.y, r.z, static_cast<float>(r.kind), static_cast<float>(r.attribute)};
    table.push_back(previous);
  }
}

void lecture(LevelPoints& points, bool& ended, int k, bool debug, const CrossingUnits& units) {
  ended = false;
  points.clear();
  std::vector<TableEntry> table;
  read_crossing_level(units.x_file, table, ended);
  fill(points, Family::x_sections, table);
  // The read sets ended but does not clear it, so an end met in the x file survives a complete
  // level from the y file.
  read_crossing_level(units.y_file, table, ended);
  fill(points, Family::y_sections, table);
  if (debug) {
    write_debug_pairs("$TMP/dx", k, points.list(1), points.list(2));
    write_debug_pairs("$TMP/dy", k, points.list(3), points.list(4));
  }
}

}  // namespace leveltrace
