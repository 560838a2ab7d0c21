/*
 * Finds, reads, rewrites and appends numbered records in a sequential file, with the values
 * described by a text of counts and type letters. A record is reached by walking the length fields
 * from the first head, since its number is not stored with it. A read or write turns the
 * description into five-character groups and walks them beside the caller's references, one per
 * value. Buffer, cursor, position and signature live in the unit's descriptor and are shared with
 * the fb_ calls: values are fetched through those calls, and a finished record goes out through
 * fb_write_record, so these fields must be set before the calls are made.
 */
#include "records/descriptor_records.h"

#include <algorithm>

#include "records/file_bytes.h"
#include "records/record_values.h"
#include "records/type_groups.h"
#include "records/typed_file.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

constexpr std::size_t max_description = 63;
constexpr std::size_t max_normal_form = 64;
constexpr char letters[] = "LCIWRDS";
constexpr int zone_value_bytes = 3;  // state character and two-character code

// Splits the text at blanks and commas and makes one group of each token: up to three leading
// digits, then the first type letter in the token. "1C,2C 1S" gives "001C 002C 001S ". Twelve
// groups take 60 characters; a thirteenth no longer fits. On failure output keeps the groups made
// so far.
int parse_description(std::string_view description, std::string& output) {
  output.clear();
  if (description.size() > max_description) return status::no_room;
  std::size_t i = 0;
  while (i < description.size()) {
    if (description[i] == ' ' || description[i] == ',') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(description.find_first_of(" ,", i), description.size());
    const std::string_view token = description.substr(i, end - i);
    i = end;
    int count = 0;
    std::size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') {
      count = count * 10 + (token[digits] - '0');
      if (++digits > 3) return status::syntax;
    }
    // A missing count and a count of zero both mean one value: "R" and "0R" give "001R ".
    if (count == 0) count = 1;
    const auto at = token.find_first_of(letters);
    if (at == std::string_view::npos) return status::syntax;
    if (output.size() + 5 > max_normal_form) return status::no_room;
    output += bytes::group_text(count, token[at]);
  }
  return status::ok;
}

// The unit made current, open and sequential, the caller's status
// registered. Null on failure (status written).
UnitDescriptor* enter_sequential(int unit, int& status) {
  UnitDescriptor* d = fb_enter(unit, status);
  if (!d || is_sequential(*d)) return d;
  fb_fail(*d, status::wrong_mode, &status);
  return nullptr;
}

// A head is two 16-bit numbers in the file's byte order: the length of this record without the
// head, then the length of the record before it.
bool read_head(const UnitDescriptor& d, std::int64_t offset, RecordHead& head) {
  std::uint8_t raw[4];
  if (!bytes::read_at(d.file, offset, raw, 4)) return false;
  head = {bytes::load<std::int16_t>(raw, d.foreign), bytes::load<std::int16_t>(raw + 2, d.foreign)};
  return true;
}

// Walks the record heads from the first record to record n and positions
// the unit at its head.
int seek_record(UnitDescriptor& d, int n) {
  if (n < 1) return status::not_found;
  std::int64_t offset = header_int(d, header_first_offset);
  RecordHead head;
  if (!read_head(d, offset, head)) return status::read_error;
  int number = 1;
  // With lengths 23 and 25 from offset 160 on, the walk to record 3 passes 187 and lands on 216. A
  // length of 0 or less stops it early, and number then falls short of n.
  while (number != n && head.length > 0) {
    ++number;
    offset += 4 + head.length;
    if (!read_head(d, offset, head)) return status::read_error;
  }
  if (number != n) return status::not_found;
  if (head.length < 0) return status::read_error;
  // The unit's fields change only from here on, so a failed search leaves the old position and
  // number.
  d.record_number = n;
  d.position = offset;
  if (d.buffer_capacity < head.length) {
    d.buffer.assign(static_cast<std::size_t>(head.length) + 4, 0);
    d.buffer_capacity = head.length;
  }
  d.record_length = head.length;
  d.cursor = 0;
  return status::ok;
}

// Reads the head and the data of the record at the position into the
// buffer; the position moves behind it.
int read_record(UnitDescriptor& d, RecordHead& head) {
  if (!read_head(d, d.position, head) || head.length < 0) return status::read_error;
  const auto length = static_cast<std::size_t>(head.length);
  if (d.buffer.size() < length + 1) d.buffer.resize(length + 1, 0);
  if (!bytes::read_at(d.file, d.position + 4, d.buffer.data(), length)) return status::read_error;
  d.position += 4 + head.length;
  d.record_length = head.length;
  return status::ok;
}

// Length of the signature stored at the start of the record just read.
int stored_signature_length(const UnitDescriptor& d) {
  // The signature ends with a zero byte. If the record has none, the result is a negative status,
  // which callers tell from a length by its sign.
  const auto begin = d.buffer.begin();
  const auto zero = std::find(begin, begin + d.record_length, 0);
  return zero == begin + d.record_length ? status::read_error : static_cast<int>(zero - begin);
}

// The letters follow the order of the alternatives in ValueRef, which is not the order in letters
// above; a change to the variant must be repeated here.
bool matches(const ValueRef& ref, char letter) {
  static constexpr char by_index[] = "LCWIRDS";
  return by_index[ref.index()] == letter;
}

// Gets one value of the record into its variable.
int get_value(const ValueRef& ref, const UnitDescriptor& d) {
  struct Getter {
    const UnitDescriptor& d;
    int operator()(Logical v) const { return fb_get_l(*v.value); }
    int operator()(char* v) const { return fb_get_c(*v); }
    int operator()(std::int16_t* v) const { return fb_get_w(*v); }
    int operator()(std::int32_t* v) const { return fb_get_i(*v); }
    int operator()(float* v) const { return fb_get_r(*v); }
    int operator()(double* v) const { return fb_get_d(*v); }
    int operator()(std::string* v) const {
      // The length byte is looked at before the get, so that the string can be made exactly as
      // long as the stored text. At the end of the record it counts as 0, and fb_get_s reports the
      // failure.
      const std::size_t n = d.cursor < static_cast<std::size_t>(d.record_length) ? d.buffer[d.cursor] : 0;
      std::string text(n, ' ');
      const int r = fb_get_s(std::span<char>(text.data(), text.size()));
      *v = text;
      return r;
    }
  };
  return std::visit(Getter{d}, ref);
}

// Bytes one value takes in the record, and the length byte of an S value:
// the text less its code-1 padding, at least 1.
std::size_t value_size(const ValueRef& ref, char letter) {
  // Padding takes space although the length byte leaves it out: "ab" with eight padding bytes
  // needs 11 bytes, and its length byte says 2.
  if (const auto* text = std::get_if<std::string*>(&ref)) return std::max<std::size_t>((*text)->size(), 1) + 1;
  return static_cast<std::size_t>(bytes::letter_size(letter));
}

int s_length(const std::string& text) {
  const auto end = text.find_last_not_of('\x01');
  return std::max(end == std::string::npos ? 0 : static_cast<int>(end) + 1, 1);
}

void store_value(const ValueRef& ref, std::uint8_t* p, bool foreign) {
  struct Storer {
    std::uint8_t* p;
    bool foreign;
    void operator()(Logical v) const { *p = (*v.value & 1) ? 1 : 0; }
    void operator()(char* v) const { *p = static_cast<std::uint8_t>(*v); }
    void operator()(std::int16_t* v) const { bytes::store(p, *v, foreign); }
    void operator()(std::int32_t* v) const { bytes::store(p, *v, foreign); }
    void operator()(float* v) const { bytes::store(p, *v, foreign); }
    void operator()(double* v) const { bytes::store(p, *v, foreign); }
    void operator()(std::string* v) const {
      // An empty text still takes the one character its length byte names.
      const std::string text = v->empty() ? std::string(" ") : *v;
      *p = static_cast<std::uint8_t>(s_length(text));
      std::copy(text.begin(), text.end(), p + 1);
    }
  };
  std::visit(Storer{p, foreign}, ref);
}

// Each type group of a signature as (count, letter).
template <typename Visit>
int walk_groups(const std::string& signature, Visit&& visit) {
  // "002C 001S " calls visit with C, C and S; the first result other than ok ends the walk.
  for (std::size_t g = 0; g + 5 <= signature.size(); g += 5) {
    const int count = std::stoi(signature.substr(g, 3));
    for (int k = 0; k < count; ++k)
      if (const int r = visit(signature[g + 3]); r != status::ok) return r;
  }
  return status::ok;
}

}  // namespace

std::string rwseq_parse(std::string_view description, std::string& output) {
  if (const int r = parse_description(description, output); r != status::ok) {
    if (UnitDescriptor* d = current_unit().descriptor) fb_fail(*d, r);
  }
  return output;
}

void rwseq_seek(int unit, int n, int& status) {
  UnitDescriptor* d = set_current_unit(unit);
  if (!d) {
    status = status::no_slot;
    return;
  }
  if (!d->open) {
    d->unit_status = status::not_open;
    status = status::not_open;
    return;
  }
  fb_register(*d, status);
  if (const int r = seek_record(*d, n); r != status::ok) fb_fail(*d, r, &status);
}

void rwseq_end(int unit, int& status) {
  UnitDescriptor* d = enter_sequential(unit, status);
  if (!d) return;
  d->position = header_int(*d, header_first_offset);
  d->io_state = io_positioned;
  d->record_number = 0;
  // The first record of a file has a previous length of 0, and an empty file leaves it at that.
  d->next_head = {};
  const std::int32_t count = header_int(*d, header_record_count);
  RecordHead head;
  for (std::int32_t k = 1; k <= count; ++k) {
    if (!read_head(*d, d->position, head)) {
      fb_fail(*d, status::read_error, &status);
      return;
    }
    // The first record may have length 0 but not less. From the second on, a length of 0 or less
    // means the chain ends before the count in the header is reached.
    const int broken = k > 1 && head.length <= 0 ? status::not_found
                       : head.length < 0            ? status::read_error
                                                    : status::ok;
    if (broken != status::ok) {
      fb_fail(*d, broken, &status);
      return;
    }
    d->position += 4 + head.length;
    // A record written behind this one must name this length in its head.
    d->next_head = {0, head.length};
  }
  d->record_number = count;
}

void rwseq_read(int unit, int n, std::string_view description, int& status,
                const std::vector<ValueRef>& values) {
  UnitDescriptor* d = enter_sequential(unit, status);
  if (!d) return;
  status = status::ok;
  RecordHead head;
  int r = seek_record(*d, n);
  if (r == status::ok) r = read_record(*d, head);
  if (r == status::ok) r = take_record_signature(*d);
  if (r != status::ok) {
    fb_fail(*d, r, &status);
    return;
  }
  d->io_state = io_read;
  std::string normal;
  r = parse_description(description, normal);
  // The text as given must equal the stored signature, so "1C 2C 1S" is refused although its
  // normal form would match.
  if (r == status::ok && description != d->signature) r = status::syntax;
  if (r != status::ok) {
    fb_fail(*d, r, &status);
    return;
  }
  // X is no type letter and the count is 0, so the first get fetches the first group of the
  // signature.
  d->run_letter = 'X';
  d->run_count = 0;
  std::size_t next = 0;
  r = walk_groups(normal, [&](char letter) {
    if (next >= values.size() || !matches(values[next], letter)) return status::mismatch;
    get_value(values[next++], *d);  // a failed get is kept in status; the walk goes on
    return status::ok;
  });
  if (r != status::ok) fb_fail(*d, r, &status);
  // Back to the first value, behind the signature and its zero byte, so that fb_get_ calls can go
  // through the same record again.
  d->signature_cursor = 0;
  d->cursor = d->signature.size() + 1;
  d->io_state = io_read;
  d->run_letter = 'X';
  d->run_count = 0;
  // The unit ends up numbered one past the record read: after record 1 it says 2.
  d->record_number += 1;
}

void rwseq_write(int unit, int& n, std::string_view description, int& status,
                 const std::vector<ValueRef>& values) {
  // Cleared first because rwseq_end writes status only on failure, and the append below tests it.
  status = status::ok;
  UnitDescriptor* d = enter_sequential(unit, status);
  if (!d) return;
  if (d->mode != static_cast<int>(OpenMode::create) &&
      d->mode != static_cast<int>(OpenMode::update)) {
    fb_fail(*d, status::wrong_mode, &status);
    return;
  }
  std::string signature;
  if (const int r = parse_description(description, signature); r != status::ok) {
    fb_fail(*d, r, &status);
    return;
  }
  std::size_t room = 0;
  RecordHead stored{};
  if (n >= 1) {
    int r = seek_record(*d, n);
    // read_record moves the position behind the record, while the rewrite has to start at its head
    // again.
    const std::int64_t kept = d->position;
    if (r == status::ok) r = read_record(*d, stored);
    if (r == status::ok) {
      // The values begin behind the signature and its zero byte, so both signatures must be
      // equally long. A record of 30 bytes with a signature of 15 has room for 30 - 15 - 1 = 14. A
      // record without room is refused, because room 0 stands for an append further down.
      const int stored_length = stored_signature_length(*d);
      if (stored_length < 0) r = stored_length;
      else if (static_cast<std::size_t>(stored_length) != signature.size()) r = status::mismatch;
      else if (stored.length - stored_length - 1 <= 0) r = status::no_room;
      else room = static_cast<std::size_t>(stored.length - stored_length - 1);
    }
    if (r != status::ok) {
      fb_fail(*d, r, &status);
      return;
    }
    d->position = kept;
  } else {
    rwseq_end(unit, status);
    if (status != status::ok) return;
  }
  // The signature is kept apart from the values, which fill the buffer from its start;
  // fb_write_record puts the two together.
  d->signature = signature;
  d->signature_cursor = 0;
  d->cursor = 0;
  std::size_t next = 0;
  const int r = walk_groups(signature, [&](char letter) {
    if (next >= values.size() || !matches(values[next], letter)) return status::mismatch;
    const ValueRef& ref = values[next++];
    if (const auto* text = std::get_if<std::string*>(&ref); text && s_length(**text) > 255)
      return status::no_room;
    // In a room of 14, three characters and a text of ten fill 3 + 11 = 14 bytes; one letter more
    // is refused.
    const std::size_t total = d->cursor + value_size(ref, letter);
    if (room != 0 && total > room) return status::no_room;
    if (total + signature.size() + 1 > max_record_length) return status::no_room;
    if (d->buffer.size() < total + 1) d->buffer.resize(total + 1, 0);
    d->buffer_capacity = std::max(d->buffer_capacity, static_cast<int>(total + 1));
    store_value(ref, d->buffer.data() + d->cursor, d->foreign);
    d->cursor = total;
    return status::ok;
  });
  if (r != status::ok) {
    fb_fail(*d, r, &status);
    return;
  }
  if (n >= 1) {
    // The record keeps its length and its head; zeros fill what the new
    // values leave of its room.
    if (d->buffer.size() < room) d->buffer.resize(room, 0);
    std::fill(d->buffer.begin() + static_cast<std::ptrdiff_t>(d->cursor),
              d->buffer.begin() + static_cast<std::ptrdiff_t>(room), 0);
    // With the cursor at the full room, fb_write_record computes the stored length again and the
    // next head stays where the chain expects it.
    d->cursor = room;
    d->rewrite_in_place = true;
    d->next_head = {0, stored.previous};
  } else {
    d->record_number += 1;
    n = d->record_number;
  }
  d->record_length = static_cast<int>(d->cursor);
  // Nothing has reached the file up to here, so a refused value leaves the stored record as it
  // was.
  d->pending = true;
  // No run may be open now, or fb_write_record would add it to the finished signature.
  d->run_letter = 'X';
  d->run_count = 0;
  if (const int w = fb_write_record(*d); w != status::ok) status = w;
}

void rwseq_room(int unit, int n, int& room) {
  room = status::read_error;
  UnitDescriptor* d = set_current_unit(unit);
  if (!d || !d->open) {
    room = d ? status::not_open : status::no_slot;
    return;
  }
  if (const int r = seek_record(*d, n); r != status::ok) {
    room = r;
    return;
  }
  const std::int64_t kept = d->position;
  RecordHead head;
  if (read_record(*d, head) != status::ok) return;
  const int stored_length = stored_signature_length(*d);
  if (stored_length < 0) return;
  // The length byte of the text is still part of this number: 30 - 15 - 1 - 3 = 11 holds ten
  // characters.
  room = head.length - stored_length - 1 - zone_value_bytes;
  d->position = kept;
}

}  // namespace records
