// Access to a data base of coded records by numeric key, and the reads and
// writes that deliver values into callers' buffers.
#include <algorithm>
#include <cstring>

#include "records/coded_base.h"
#include "records/descriptor_records.h"
#include "services/library_profile.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

}  // namespace

// Keys 101 to 100 + slot_type name a type directly; any other key goes through the slot type,
// after set_slot(key) has run. With slot_type 5, key 103 reads type 3 and key 31 reads type 5. n
// ends positive for a record read, otherwise as a status.
int CodedBase::keyed_read(int& n, int key, std::span<char> buffer) {
  if (loaded_) return mem_read_key(n, key, buffer);
  const int slot = layout_.slot_type;
  // Refused before set_slot runs, so the slot chosen by earlier calls survives.
  if (key == 100 + slot && layout_.slot_key_refused) {
    n = status::syntax;
    return 0;
  }
  const bool fixed = key > 100 && key <= 100 + slot;
  if (!fixed) set_slot(key);
  const int type = fixed ? key - 100 : slot;
  const ValueKind kind = kind_of_type(type);
  if (kind == ValueKind::text) return read_text(type, n, buffer);
  std::fill(buffer.begin(), buffer.end(), '\0');
  CodedValue value;
  read_typed(type, n, value);
  const std::size_t size = keyed_size(kind);
  // A strict layout wants one byte more than the value: for the 20 bytes of a placed point, a
  // buffer of 20 is refused and 21 accepted. Too small a buffer turns n into no_room even after a
  // successful read.
  const bool fits = layout_.strict_keyed_buffer ? buffer.size() > size : buffer.size() >= size;
  if (!fits) n = status::no_room;
  else if (n > 0) to_keyed(kind, value, buffer);
  // The size comes back on failure too, so n alone tells whether the buffer holds a value.
  return static_cast<int>(size);
}

void CodedBase::keyed_write(int& n, int key, std::string_view value) {
  if (memory_mode_) {
    mem_write_key(n, key, value);
    return;
  }
  const int slot = layout_.slot_type;
  if (key == 100 + slot && layout_.slot_key_refused) {
    n = status::syntax;
    return;
  }
  const bool fixed = key > 100 && key <= 100 + slot;
  const int type = fixed ? key - 100 : slot;
  std::array<char, 2> code = code_of_type(type);
  if (!fixed) {
    // The code is the last two decimal digits of the key, with a leading zero: 45 gives '4' and
    // '5', 7 gives '0' and '7'.
    const int k = key % 100;
    code = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
    if (layout_.keyed_write_sets_slot) slot_ = code;
  }
  write_value(type, n, from_keyed(kind_of_type(type), value), code);
}

void CodedBase::keyed_delete(int& n, int key) {
  if (memory_mode_) {
    mem_delete_key(n, key);
    return;
  }
  const int slot = layout_.slot_type;
  if (key == 100 + slot && layout_.slot_key_refused) {
    n = status::syntax;
    return;
  }
  const bool fixed = key > 100 && key <= 100 + slot;
  // delete_records receives just n and the type, so the slot has to be set before the call.
  if (!fixed) set_slot(key);
  delete_records(n, fixed ? key - 100 : slot);
}

// The incoming n goes to find_next, and the result is the record number or the status. The outcome
// of the close is dropped so that it cannot hide that of the find.
void CodedBase::keyed_find(int& n, int key) {
  if (loaded_) {
    n = mem_find_key(n, key);
    return;
  }
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  const int slot = layout_.slot_type;
  const bool fixed = key > 100 && key <= 100 + slot;
  if (!fixed) set_slot(key);
  const int r = find_next(fixed ? key - 100 : slot, n, status);
  n = r > 0 ? r : status;
  int ignored = status::ok;
  close(ignored);
}

// From the table, n = 0 or less means the first entry and n = 3 means entries_[2]; past the end
// room becomes read_error while n stays as it was. From the file, a negative room is copied into n
// ahead of a failed close.
void CodedBase::keyed_room(int& n, int& room) {
  if (loaded_) {
    const std::size_t i = n <= 0 ? 0 : static_cast<std::size_t>(n) - 1;
    room = i < entries_.size() ? entries_[i].room : status::read_error;
    return;
  }
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  rwseq_room(unit(), n, room);
  int closed = status::ok;
  close(closed);
  if (room < 0) n = room;
  else if (closed != status::ok) n = closed;
}

// ---- reads into caller buffers and the typed routines -------------------

namespace {

// Reverse of the key mapping in keyed_read: the slot type gives the key that slot_ currently
// stands for, while type 3 gives 103.
int key_of_type(const CodedBase& base, int type) {
  if (type == base.layout().slot_type) return base.key_of_code(std::string_view(base.slot().data(), 2));
  return 100 + type;
}

// The text into the buffer, cut to size - 1 characters and a zero byte.
int deliver_text(const std::string& text, std::span<char> buffer) {
  // Without this test size() - 1 would wrap round to a huge unsigned value and the copy could run
  // past the buffer.
  if (buffer.empty()) return 0;
  const std::size_t kept = std::min(text.size(), buffer.size() - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept), buffer.begin());
  buffer[kept] = '\0';
  return static_cast<int>(kept);
}

}  // namespace

// The fill stays visible behind the text: with blanks, "ab" in five bytes becomes a, b, a zero
// byte and two blanks.
int CodedBase::read_text(int type, int& n, std::span<char> buffer) {
  const bool blanks = services::library_profile().zone_text_fill == services::ZoneTextFill::blanks;
  std::fill(buffer.begin(), buffer.end(), blanks ? ' ' : '\0');
  if (memory_mode_) return mem_read_key(n, key_of_type(*this, type), buffer);
  CodedValue value;
  read_value(type, n, value);
  return n > 0 ? deliver_text(value.text, buffer) : 0;
}

// In memory mode the value makes a detour through the keyed byte layout, so that mem_read_key
// serves typed reads as well; on that path value is assigned only when n comes back positive.
void CodedBase::read_typed(int type, int& n, CodedValue& value) {
  if (!memory_mode_) {
    read_value(type, n, value);
    return;
  }
  const ValueKind kind = kind_of_type(type);
  std::vector<char> raw(keyed_size(kind));
  mem_read_key(n, key_of_type(*this, type), raw);
  if (n > 0) value = from_keyed(kind, std::string_view(raw.data(), raw.size()));
}

void CodedBase::write_typed(int type, int& n, const CodedValue& value) {
  written_ = true;
  if (!memory_mode_) {
    write_value(type, n, value, code_of_type(type));
    return;
  }
  const ValueKind kind = kind_of_type(type);
  if (kind == ValueKind::none) {
    // As in the file: a type outside the table has no record to become.
    n = status::mismatch;
    return;
  }
  if (kind == ValueKind::text) {
    mem_write_key(n, key_of_type(*this, type), value.text);
    return;
  }
  // to_keyed lays out the bytes that from_keyed takes apart again in mem_write_key, so the two
  // must agree on every offset.
  std::vector<char> raw(keyed_size(kind));
  to_keyed(kind, value, raw);
  mem_write_key(n, key_of_type(*this, type), std::string_view(raw.data(), raw.size()));
}

void CodedBase::delete_typed(int& n, int type) {
  if (memory_mode_) mem_delete_key(n, key_of_type(*this, type));
  else delete_records(n, type);
}

// ---- the keyed layout -----------------------------------------------------

void CodedBase::to_keyed(ValueKind kind, const CodedValue& value, std::span<char> out) const {
  const auto put = [&](std::size_t at, const void* p, std::size_t size) {
    // A part that does not fit is left out whole: 16 bytes of room receive the four reals of a
    // placed point but not its type.
    if (at + size <= out.size()) std::memcpy(out.data() + at, p, size);
  };
  switch (kind) {
    case ValueKind::integer: put(0, &value.ints[0], 4); break;
    case ValueKind::real: put(0, &value.reals[0], 4); break;
    case ValueKind::pair: put(0, value.ints, 8); break;
    case ValueKind::placed_point:
      // Callers hand the reals first and the point's type last.
      put(0, value.reals, 16);
      put(16, &value.ints[0], 4);
      break;
    case ValueKind::text: deliver_text(value.text, out); break;
    case ValueKind::none: break;
  }
}

// Inverse of to_keyed for the numeric kinds. Bytes too short for a part leave that field as
// CodedValue sets it up, and a text takes the bytes in full, zero bytes included.
CodedValue CodedBase::from_keyed(ValueKind kind, std::string_view bytes) const {
  CodedValue value;
  const auto get = [&](std::size_t at, void* p, std::size_t size) {
    if (at + size <= bytes.size()) std::memcpy(p, bytes.data() + at, size);
  };
  switch (kind) {
    case ValueKind::integer: get(0, &value.ints[0], 4); break;
    case ValueKind::real: get(0, &value.reals[0], 4); break;
    case ValueKind::pair: get(0, value.ints, 8); break;
    case ValueKind::placed_point:
      get(0, value.reals, 16);
      get(16, &value.ints[0], 4);
      break;
    case ValueKind::text: case ValueKind::none: value.text = std::string(bytes); break;
  }
  return value;
}

}  // namespace records
