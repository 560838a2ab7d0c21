// The facet base: the part's surfaces as plane polygons (facets), grouped
// by the surface they come from. Two direct typed record files of the work
// zone hold it: "$TSLZONE/base.dim" (15 reals a record: record 1 the record
// count N, records 2 to N the groups) and "$TSLZONE/base.res" (one real a
// record: the facet words). inibase keeps the group table and the words in
// memory as far as the caches reach and disables the groups whose owning
// entity is not active in the part model.
//
// A facet from its first word: the vertex count n, the unit normal (three
// words), then n vertices of three words. The vertices form a polyline of
// n - 1 edges; a vertex with x above 90000 or z above 90000 is a break.
#pragma once

#include <vector>

#include "geometry/matrix.h"

namespace facets {

using geometry::Box6;
using geometry::Vec3;

inline constexpr int last_cached_group = 10000;   // groups 2 to 10000 are kept in memory
inline constexpr int cached_words = 1500000;      // words 1 to 1500000 are kept in memory
inline constexpr float initial_facet_tolerance = 0.06f;
inline constexpr float facet_marker_limit = 90000.0f;  // a vertex coordinate above it is a break

struct FacetGroup {
  int first = 0;  // first word; 0 for a disabled group
  int end = 0;    // one past the group's last word
  Box6 box{};
  float offset = 0.0f;  // thickness offset, already times the part scale
  int code = 0;
  int entity = 0;
};

// `inibase`: opens both files on the given typed-record-file units (0 takes
// free ones) and loads the caches; err 0, or 1 after the console lines and
// the pause when the base is missing or not sound (a record count of 1 or
// less or beyond the file, a group or a facet that runs past the words
// stored, an unreadable record) or when no group holding facets belongs
// to an entity in use (then the second line tells why).
void inibase(int unitdim, int unitres, int& err);

// `setfactol`: the facet tolerance, the error bound of the edge sampling.
void setfactol(float tol);
float facet_tolerance();

// N, the record count of base.dim (0 while no base is loaded).
int facet_group_count();

// `getgroup`: the data of group g (2 to N); a group out of range or that
// cannot be read comes back disabled.
void getgroup(int g, FacetGroup& group);

// `getword`, `getiword`: word w as a real, or truncated to an integer. The
// result is the record layer's status: 0, or a failure (w outside the
// stored words, an unreadable record, a value no integer holds).
int getword(float& value, int w);
int getiword(int& value, int w);

// `readfacet`: the facet at word into pts (n vertices) and normal; word
// moves on to the next facet. 0, or a failure status with pts empty when
// the facet's count is negative or it runs past the words stored.
int readfacet(std::vector<Vec3>& pts, int& n, int& word, Vec3& normal);

// For tests: close the files and forget the caches and the tolerance.
void reset_facet_base();

}  // namespace facets
