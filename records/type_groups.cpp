/*
 * Turns runs of like-typed values into signature text and back, working on the signature, its
 * cursor and the run held in the unit descriptor.
 */
#include "records/type_groups.h"

#include <algorithm>

#include "records/file_bytes.h"
#include "services/status.h"

namespace records {

namespace status = services::status;

int close_run(UnitDescriptor& d) {
  if (d.run_letter == 'X') return status::ok;
  if (d.run_count > 999 || d.signature.size() + 5 > max_signature) return status::syntax;
  // Anything after the cursor is dropped first, so the new group takes its place.
  d.signature.resize(std::min(d.signature_cursor, d.signature.size()));
  d.signature += bytes::group_text(d.run_count, d.run_letter);
  d.signature_cursor = d.signature.size();
  return status::ok;
}

// The group "012I " gives a run of 12 and the letter I. A failed call leaves run and cursor
// unchanged.
int next_group(UnitDescriptor& d) {
  if (d.signature_cursor + 5 > d.signature.size()) return status::past_end;
  const char* group = d.signature.data() + d.signature_cursor;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (group[i] < '0' || group[i] > '9') return status::mismatch;
    count = count * 10 + (group[i] - '0');
  }
  d.run_letter = group[3];
  d.run_count = count;
  d.signature_cursor += 5;
  return status::ok;
}

int take_record_signature(UnitDescriptor& d) {
  const auto begin = d.buffer.begin();
  const auto end = begin + d.record_length;
  const auto zero = std::find(begin, end, 0);
  if (zero == end) return status::read_error;
  if (zero - begin > max_signature) return status::syntax;
  d.signature.assign(begin, zero);
  d.signature_cursor = 0;
  // Values begin just past the zero: a signature of 10 characters puts the cursor at 11.
  d.cursor = static_cast<std::size_t>(zero - begin) + 1;
  return status::ok;
}

}  // namespace records
