// Type groups of a signature ("%03d%c " each): building them from runs of
// values put, walking them while values are checked or got, and taking a
// sequential record's own signature from its data.
#pragma once

#include "records/typed_file.h"

namespace records {

// Appends the open run as a type group; status::syntax past 63 characters
// or past a count of 999.
int close_run(UnitDescriptor& d);
// Makes the next type group of the signature the run.
int next_group(UnitDescriptor& d);
// The zero-terminated signature at the start of the record just read.
int take_record_signature(UnitDescriptor& d);

}  // namespace records
