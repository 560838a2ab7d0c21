/*
 * Collects candidate points near a position and finds the nearest unused one in plan. free_places
 * filters two point files through callbacks whose false return ends the reading, and nearest_place
 * searches the list so built. A place is taken out of that search by its used flag, so the indices
 * of the others stay valid. widened_contact stands apart and asks the facets for a height.
 */
#include "programs/levelpath/free_places.h"

#include <cmath>

#include "facets/tool_contact.h"
#include "geometry/space_geometry.h"
#include "programs/levelpath/entry_files.h"
#include "services/real_arithmetic.h"

namespace levelpath {
namespace {

using services::ext;

constexpr float same_level = 0.01f;

bool within_reach(const PlaceSearch& search, float x, float y) {
  const float distance = geometry::plane_distance(search.x, search.y, x, y);
  return distance > 0.0f && distance <= search.reach;
}

}  // namespace

std::vector<FreePlace> free_places(const PlaceSearch& search) {
  std::vector<FreePlace> places;
  for_each_xyz(flat_sample_name, [&](const chain_files::XyzRecord& r) {
    if (places.size() >= max_free_places) return false;
    // The sample is tested before the stop below, so the first one at or below flat_end can still
    // be kept.
    if (std::abs(ext{r.z} - search.flat_level) < same_level && within_reach(search, r.x, r.y))
      places.push_back({r.x, r.y, PlaceKind::flat_sample});
    return ext{r.z} > search.flat_end;
  });
  // The next callback adds a place before it tests the count, so a full list would grow to 3001
  // there.
  if (places.size() >= max_free_places) return places;
  for_each_xyz(run_ends_name, [&](const chain_files::XyzRecord& r) {
    if (r.z <= search.section_top && within_reach(search, r.x, r.y))
      places.push_back({r.x, r.y, PlaceKind::section_end});
    return places.size() < max_free_places;
  });
  return places;
}

std::optional<NearestPlace> nearest_place(const std::vector<FreePlace>& places, float x, float y, float box) {
  std::optional<NearestPlace> best;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const FreePlace& p = places[i];
    if (p.used || std::abs(ext{p.x} - x) > box || std::abs(ext{p.y} - y) > box) continue;
    const float distance = geometry::plane_distance(x, y, p.x, p.y);
    if (!best || distance <= best->distance) best = NearestPlace{i, distance};
  }
  return best;
}

float widened_contact(float x, float y, float dr) {
  float z = 0.0f;
  int err = 0;
  facets::calvalz(x, y, dr, z, err);
  return err == 1 ? no_contact_height : z;
}

}  // namespace levelpath
