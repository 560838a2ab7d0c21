// The two part model calls the facet base makes: an entity record and the
// integer-pair decoding. The part model module is not in this tree yet; the
// stand-in behind this door reads the entity record straight from
// "$TSLZONE/basepart.bas" (a direct typed record file of 12 reals a record,
// field 1 of record 1 its record count) and decodes pairs itself. When the
// part model module arrives, these two forward to readpartrec and pairtoi.
#pragma once

#include <array>

namespace facets {

using PartRecord = std::array<float, 12>;

// Record id of the part model into rec; err 0, 1 when the part model is
// missing or id lies beyond its record count, else the record layer's status.
void part_entity_record(int id, PartRecord& rec, int& err);

// The integer of the pair (a, b): a when a >= 0, else -a thousands plus b
// (parts truncated). A value that no 32-bit integer holds gives -1.
int part_pair_to_int(float a, float b);

void reset_part_model_seam();  // for tests: forget the open part model

}  // namespace facets
