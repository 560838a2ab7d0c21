/*
 * Walks the groups of the loaded base from 2 up, reads each facet, offsets it by the tool and
 * writes its vertices as result lines. inibase must have loaded the base before; without one the
 * group count is 0 and only the header is written.
 */
#include "facets/base_dump.h"

#include <vector>

#include "facets/facet_base.h"
#include "facets/tool_contact.h"
#include "services/console.h"
#include "services/file_units.h"

namespace facets {
namespace {

constexpr const char* dump_file = "outil900.res";
constexpr const char* vertex_format = "(3F10.3,I6)";
constexpr float marker = 99999.0f;
constexpr int marker_kind = 9999;
constexpr int vertex_kind = -2;

void write_marker(int unit) { services::write_formatted(unit, vertex_format, {marker, marker, marker, marker_kind}); }

}  // namespace

void dumpbase(int unit, float re, float r2) {
  services::open_unit({.unit = unit, .name = dump_file, .disposition = services::Disposition::unknown});
  services::write_formatted(unit, "(f10.3,2i10,i6)", {2.0f, 0, 0, 0});
  FrameFacet facet;
  for (int g = 2; g <= facet_group_count(); ++g) {
    FacetGroup group;
    getgroup(g, group);
    if (group.first == 0) continue;
    services::console_list(
        {group.box[0], group.box[1], group.box[2], group.box[3], group.first, group.end, group.entity, g});
    // The loop has no step of its own: readfacet moves word to the next facet. On failure word
    // stays put, so the break is what ends the loop.
    for (int word = group.first; word < group.end;) {
      int n = 0;
      if (readfacet(facet.pts, n, word, facet.normal) != 0) break;
      offsetfacet(facet, re, r2, group.offset);
      for (const Vec3& p : facet.pts) {
        // The test runs on the offset points, so break vertices must still exceed the limit after
        // offsetfacet.
        if (p[0] > facet_marker_limit || p[2] > facet_marker_limit)
          write_marker(unit);
        else
          services::write_formatted(unit, vertex_format, {p[0], p[1], p[2], vertex_kind});
      }
      write_marker(unit);
    }
  }
  services::close_unit(unit);
}

}  // namespace facets
