// A dump of the offset facet base (no program calls it): the file
// "outil900.res" in the result file form, each enabled group announced on
// the console.
#pragma once

namespace facets {

// `dumpbase`: header (2, 0, 0, 0); for every facet of every enabled group
// its polygon offset by the tool (corner radius re, flat radius r2, the
// group's offset), a line "(3F10.3,I6)" per vertex with the kind -2, a break
// vertex as 99999, 99999, 99999, 9999, and a closing line of the same
// marker. The console gets a line per group: its box in x and y, its first
// and end words, its entity and its number.
void dumpbase(int unit, float re, float r2);

}  // namespace facets
