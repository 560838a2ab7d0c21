// Access to a data base of coded records by numeric key.
#include <cstring>

#include "records/coded_base.h"
#include "records/descriptor_records.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

}  // namespace

int CodedBase::keyed_read(int& n, int key, std::span<char> buffer) {
  if (loaded_) return mem_read_key(n, key, buffer);
  const int slot = layout_.slot_type;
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
  const bool fits = layout_.strict_keyed_buffer ? buffer.size() > size : buffer.size() >= size;
  if (!fits) n = status::no_room;
  else if (n > 0) to_keyed(kind, value, buffer);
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
  if (!fixed) set_slot(key);
  delete_records(n, fixed ? key - 100 : slot);
}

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

}  // namespace records
