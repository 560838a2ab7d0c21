// The memory table of a data base of coded records: entry i stands for
// record i of the file; reads, writes and deletes work on the table, and
// the changes go back to the file while the data base is still locked.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "records/coded_base.h"
#include "records/file_bytes.h"
#include "records/typed_file.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

// As key it marks an entry without a value; as file_key it tells store_entries that the file needs
// no change for this entry.
constexpr int free_key = -1;

// The room is kept so that the entry can be reused. file_key takes the deleted key, which later
// makes store_entries mark the record deleted.
void make_free(CodedBase::Entry& e, int file_key) {
  e.key = free_key;
  e.has_value = false;
  e.value = {};
  e.file_key = file_key;
}

// The value of a record from its bytes behind the state and the code.
CodedValue decode(ValueKind kind, const std::uint8_t* p, std::size_t size, bool foreign) {
  CodedValue v;
  const auto word = [&](std::size_t i) { return p + 4 * i; };
  const std::size_t words = size / 4;
  switch (kind) {
    case ValueKind::integer:
      if (words >= 1) v.ints[0] = bytes::load<std::int32_t>(word(0), foreign);
      break;
    case ValueKind::real:
      if (words >= 1) v.reals[0] = bytes::load<float>(word(0), foreign);
      break;
    case ValueKind::pair:
      for (std::size_t i = 0; i < 2 && i < words; ++i) v.ints[i] = bytes::load<std::int32_t>(word(i), foreign);
      break;
    case ValueKind::placed_point:
      if (words >= 5) {
        v.ints[0] = bytes::load<std::int32_t>(word(0), foreign);
        for (std::size_t i = 0; i < 4; ++i) v.reals[i] = bytes::load<float>(word(i + 1), foreign);
      }
      break;
    case ValueKind::text: {
      // The first byte holds the text's length, capped by the bytes that follow it. Trailing \x01
      // bytes are then dropped: length 5 with a, b and three \x01 gives "ab", and a text of
      // nothing but \x01 becomes empty.
      const std::size_t k = size > 0 ? std::min<std::size_t>(p[0], size - 1) : 0;
      v.text.assign(reinterpret_cast<const char*>(p + 1), k);
      const auto end = v.text.find_last_not_of('\x01');
      v.text.erase(end == std::string::npos ? 0 : end + 1);
      break;
    }
    case ValueKind::none: break;
  }
  return v;
}

}  // namespace

// memory_mode_ rises only after a complete load. open_keep comes first so that the data base is
// held from before the load; if the load fails, mem_load has already let go of it.
void CodedBase::mem_open(int& status) {
  memory_mode_ = false;
  open_keep(status);
  if (status != status::ok) return;
  mem_load(status);
  rebuild_ = false;
  if (status == status::ok) memory_mode_ = true;
}

void CodedBase::mem_load(int& status) {
  status = status::ok;
  modified_ = false;
  if (!open(status)) return;
  entries_.clear();
  loaded_ = false;
  rebuild_ = false;
  UnitDescriptor& d = *current_unit().descriptor;
  const std::int32_t count = header_int(d, header_record_count);
  slot_ = {'0', '0'};
  std::int64_t offset = header_int(d, header_first_offset);
  for (std::int32_t i = 1; i <= count && status == status::ok; ++i) {
    // Added before any check, so that deleted and unusable records also take an entry and the
    // numbering stays in step with the file.
    Entry& e = entries_.emplace_back();
    std::uint8_t head[4];
    if (!bytes::read_at(d.file, offset, head, 4)) {
      status = status::read_error;
      break;
    }
    const std::int16_t length = bytes::load<std::int16_t>(head, d.foreign);
    // One zero byte more than the record, so that strlen stops inside the vector even when the
    // record has no zero byte.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::int16_t>(length, 0)) + 1, 0);
    if (length < 0 || !bytes::read_at(d.file, offset + 4, data.data(), data.size() - 1)) {
      status = status::read_error;
      break;
    }
    offset += 4 + length;
    const std::size_t signature = std::strlen(reinterpret_cast<const char*>(data.data()));
    // Behind the signature come a zero byte, the state and two code characters. A record of 20
    // bytes with a signature of 3 has its value at data[7] and a room of 13.
    e.room = length - static_cast<int>(signature) - 4;
    if (signature + 4 > static_cast<std::size_t>(length)) continue;
    const char state = static_cast<char>(data[signature + 1]);
    if (state == 'X' || state == 'x') continue;
    const int key = key_of_code(std::string_view(reinterpret_cast<const char*>(&data[signature + 2]), 2));
    if (key == 100) continue;
    e.key = key;
    e.has_value = true;
    e.value = decode(kind_of_key(key), &data[signature + 4],
                     static_cast<std::size_t>(length) - signature - 4, d.foreign);
  }
  if (status == status::ok) {
    file_records_ = static_cast<int>(entries_.size());
    loaded_ = true;
    int closed = status::ok;
    close(closed);  // outside keep-open mode the load does not hold the lock
    return;
  }
  entries_.clear();
  file_records_ = 0;
  int ignored = status::ok;
  close_keep(ignored);
  loaded_ = false;
  memory_mode_ = false;
}

// Writes the changed entries into the open data base. A rebuild starts the
// file afresh and appends every live entry; otherwise entries that stand
// for records are rewritten or marked deleted in place and new ones are
// appended, in table order.
void CodedBase::store_entries(int& status) {
  const bool saved_mode = memory_mode_;
  // With both flags down the calls below reach the file rather than the table. loaded_ stays down
  // on return; mem_store raises it again through mem_load.
  memory_mode_ = false;
  loaded_ = false;
  if (rebuild_) {
    int unit = unit_;
    fb_close_f(unit_, status);
    ::unlink(path_.c_str());
    written_ = false;
    status = status::ok;
    fbopens(unit, path_, static_cast<int>(OpenMode::create), status);
    if (status != status::ok) {
      // The unit is gone: leave keep-open mode and let go of the lock.
      keep_open_ = false;
      opened_ = false;
      release_lock();
      closed_hook();
      memory_mode_ = saved_mode;
      return;
    }
    // The new file is empty: every live entry now counts as new, and free ones need no deletion
    // mark.
    file_records_ = 0;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const int number = static_cast<int>(i) + 1;
    const bool in_file = number <= file_records_;
    int r = 0;
    if (e.has_value && e.key != free_key && e.key != 100) {
      if (in_file && e.file_key == free_key) continue;
      r = in_file ? number : 0;
      const int slot = layout_.slot_type;
      // A key from 101 to 99 + slot_type has a type of its own; the rest share the slot type and
      // carry their last two digits as code.
      const int type = e.key > 100 && e.key < 100 + slot ? e.key - 100 : slot;
      std::array<char, 2> code = code_of_type(type);
      if (type == slot) {
        const int k = e.key % 100;
        code = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
      }
      write_value(type, r, e.value, code);
    } else if (in_file && e.file_key != free_key) {
      if (open(r)) r = mark_deleted(number);
      int ignored = status::ok;
      close(ignored);
    }
    // The first failure is kept, and the loop goes on so that later entries are still tried.
    if (r < 0 && status == status::ok) status = r;
  }
  rebuild_ = false;
  memory_mode_ = saved_mode;
}

// A data base that was not kept open is opened here and closed again at the end. status reports a
// failure of the store first, then of the close, then of the reload.
void CodedBase::mem_store(int& status) {
  status = status::ok;
  const bool was_kept = keep_open_;
  if (!was_kept) {
    open_keep(status);
    if (status != status::ok) return;
  }
  store_entries(status);
  // Reload, so that entry numbers are record numbers again.
  const bool saved_mode = memory_mode_;
  int reload = status::ok;
  // After a rebuild that could not create its file keep_open_ is false: nothing is reloaded,
  // loaded_ stays down and memory mode ends.
  if (keep_open_) mem_load(reload);
  memory_mode_ = saved_mode && loaded_;
  if (!was_kept) {
    int closed = status::ok;
    close_keep(closed);
    if (status == status::ok) status = closed;
  }
  if (status == status::ok) status = reload;
}

// An unmodified table is dropped without writing. The table and the flags are cleared even when
// the write-back fails, so status is the one sign that changes did not reach the file.
void CodedBase::mem_close(int& status) {
  status = status::ok;
  if (modified_) {
    if (!keep_open_) open_keep(status);
    // Written back before the lock is let go, so no other process can
    // change the file between the load and the write-back.
    if (status == status::ok) store_entries(status);
  }
  int closed = status::ok;
  if (opened_ || keep_open_) close_keep(closed);
  if (status == status::ok) status = closed;
  int ignored = status::ok;
  if (loaded_ || memory_mode_) mem_free(ignored);
  memory_mode_ = modified_ = rebuild_ = false;
}

// Drops the table without writing it back. memory_mode_ is left alone, which mem_delete_key relies
// on when it empties the whole table.
void CodedBase::mem_free(int& status) {
  status = status::ok;
  if (!loaded_ && !memory_mode_) {
    status = status::wrong_mode;
    return;
  }
  entries_.clear();
  file_records_ = 0;
  rebuild_ = false;
  loaded_ = false;
}

// Reads the next entry with this key behind entry n, so passing n back in walks through the
// matches. n ends as the entry number or a status, and the length is 0 on failure.
int CodedBase::mem_read_key(int& n, int key, std::span<char> buffer) {
  const int from = std::max(n, 0);
  const int found = mem_find_key(from, key);
  if (found < 0) {
    n = found;
    return 0;
  }
  const Entry& e = entries_[static_cast<std::size_t>(found) - 1];
  const ValueKind kind = kind_of_key(key);
  int length = 0;
  int failure = status::ok;
  if (kind == ValueKind::none) {
    length = 0;
  } else if (kind != ValueKind::text) {
    length = static_cast<int>(keyed_size(kind));
    if (buffer.size() < static_cast<std::size_t>(length)) failure = status::too_long;
    else to_keyed(kind, e.value, buffer);
  } else if (e.value.text.size() > buffer.size()) {
    // Only a text longer than the buffer fails: 70 characters are refused by 69 bytes, come back
    // as 69 from 70 bytes, and in full from 71.
    if (layout_.memory_long_text_message)
      std::printf("(%s : WF_TOOLONG) nbcar = %d, chaine_len = %d\n", layout_.memory_name,
                  static_cast<int>(e.value.text.size()), static_cast<int>(buffer.size()));
    failure = status::too_long;
  } else if (!buffer.empty()) {
    // A text that fills the buffer exactly comes back as the file read
    // gives it: cut by one character, so that it ends with its zero byte.
    length = static_cast<int>(std::min(e.value.text.size(), buffer.size() - 1));
    std::memcpy(buffer.data(), e.value.text.data(), static_cast<std::size_t>(length));
    buffer[static_cast<std::size_t>(length)] = '\0';
  }
  if (failure != status::ok) {
    n = failure;
    return 0;
  }
  n = found;
  return length;
}

// n counts the entries to pass over: 0 starts at entry 1, and 1 starts at entry 2.
int CodedBase::mem_find_key(int n, int key) const {
  for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < entries_.size(); ++i)
    if (entries_[i].key == key) return static_cast<int>(i) + 1;
  return status::not_found;
}

// A positive n replaces that entry, 0 appends, and a negative n asks for the free entry of that
// rank with enough room: -2 takes the second one. With no such entry, or n beyond the table, the
// value is appended. n returns the entry number or a status.
void CodedBase::mem_write_key(int& n, int key, std::string_view value) {
  const ValueKind kind = kind_of_key(key);
  const int need = value_room(key, value.size());
  const auto count = static_cast<int>(entries_.size());
  if (n < 0) {
    int wanted = -n;
    n = 0;
    for (int i = 0; i < count; ++i) {
      const Entry& e = entries_[static_cast<std::size_t>(i)];
      if (e.key == free_key && e.room >= need && --wanted == 0) {
        n = i + 1;
        break;
      }
    }
  }
  if (n > count) n = 0;
  if (n > 0 && entries_[static_cast<std::size_t>(n) - 1].room < need) {
    n = status::no_room;
    return;
  }
  const bool appended = n == 0;
  if (appended) {
    entries_.emplace_back();
    n = static_cast<int>(entries_.size());
  }
  Entry& e = entries_[static_cast<std::size_t>(n) - 1];
  e.has_value = false;
  e.value = {};
  if (kind == ValueKind::none) {
    n = status::mismatch;
    if (appended) entries_.pop_back();
    else {
      // Key 100 is neither free nor live, and with file_key at free_key store_entries passes the
      // entry by.
      e.key = 100;
      e.file_key = free_key;
    }
    return;
  }
  e.key = key;
  e.value = from_keyed(kind, value);
  e.has_value = true;
  e.room = need;
  e.file_key = key;  // beyond the records of the file it is appended
  modified_ = true;
}

// n = 0 frees every entry with the key, a positive n just that one. An entry that is already free
// gives n = 0, while one with another key gives mismatch.
void CodedBase::mem_delete_key(int& n, int key) {
  if (key == -1) {
    mem_free(n);
    // mem_free lowers loaded_ and rebuild_, so they are set after it. The empty table then stands
    // for an empty file until the next write-back.
    loaded_ = true;
    modified_ = true;
    rebuild_ = true;
    return;
  }
  if (n == 0) {
    for (Entry& e : entries_)
      if (e.key == key) make_free(e, key);
    modified_ = true;
  } else if (n < 0 || n > static_cast<int>(entries_.size())) {
    n = status::read_error;
  } else {
    Entry& e = entries_[static_cast<std::size_t>(n) - 1];
    if (e.key == key) {
      make_free(e, key);
      modified_ = true;
    } else {
      n = e.key == free_key ? 0 : status::mismatch;
    }
  }
  // True for an empty table too. rebuild_ then stays set, so an entry written afterwards goes into
  // the fresh file.
  if (std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.key == free_key; }))
    rebuild_ = true;
}

// room comes in as the need and goes out as the room of the entry found. The search starts behind
// entry n; without a match n is 0 and room keeps the need. Entries without room are passed over
// even for a need of 0.
void CodedBase::mem_find_room(int key, int& room, int& n, bool /*reserve*/) {
  const int need = room;
  const int from = std::max(n, 0);
  n = 0;
  (void)key;
  for (std::size_t i = static_cast<std::size_t>(from); i < entries_.size(); ++i) {
    if (entries_[i].key == free_key && entries_[i].room >= need && entries_[i].room > 0) {
      n = static_cast<int>(i) + 1;
      room = entries_[i].room;
      return;
    }
  }
}

void CodedBase::mem_list(const std::string& title) const {
  std::printf("\n%s : %d records\n\n", title.c_str(), static_cast<int>(entries_.size()));
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    const Entry& e = entries_[at];
    const int i = static_cast<int>(at) + 1;
    const int slot = layout_.slot_type;
    const bool fixed = e.key > 100 && e.key < 100 + slot;
    const std::string code(fixed ? layout_.types[static_cast<std::size_t>(e.key - 100)].code : "??");
    const CodedValue& v = e.value;
    if (e.key == free_key) {
      if (e.room > 0) std::printf("[%3d]  --  : (%d bytes)\n", i, e.room);
      else std::printf("[%3d]  --  : -\n", i);
    } else if (e.key >= 0 && e.key < 100) {
      std::printf("[%3d] '%.2d' : %s\n", i, e.key, v.text.c_str());
    } else if (!fixed) {
      std::printf("[%3d] '%s' (%d)\n", i, "??", e.key);
    } else {
      switch (kind_of_key(e.key)) {
        case ValueKind::text: std::printf("[%3d] '%s' : %s\n", i, code.c_str(), v.text.c_str()); break;
        case ValueKind::integer: std::printf("[%3d] '%s' : %d\n", i, code.c_str(), v.ints[0]); break;
        case ValueKind::real: std::printf("[%3d] '%s' : %.4f\n", i, code.c_str(), v.reals[0]); break;
        case ValueKind::pair:
          std::printf("[%3d] '%s' : %d %d\n", i, code.c_str(), v.ints[0], v.ints[1]);
          break;
        case ValueKind::placed_point:
          std::printf("[%3d] '%s' : type %d, X = %.4f, Y = %.4f, Zmax = %.4f, Zmin = %.4f\n", i,
                      code.c_str(), v.ints[0], v.reals[0], v.reals[1], v.reals[2], v.reals[3]);
          break;
        case ValueKind::none: break;
      }
    }
  }
  std::fflush(stdout);
}

}  // namespace records
