#include "records/coded_base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "records/descriptor_records.h"
#include "records/file_bytes.h"
#include "records/typed_file.h"
#include "services/library_profile.h"
#include "services/name_expansion.h"
#include "services/platform.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

// The state byte of a record. find_room accepts only 'X', so a record turned to 'x' is not offered
// again before write_value rewrites it as live.
constexpr char live = ' ';
constexpr char deleted = 'X';
constexpr char reserved = 'x';
constexpr int read_mode = static_cast<int>(OpenMode::read);
constexpr int create_mode = static_cast<int>(OpenMode::create);
constexpr int update_mode = static_cast<int>(OpenMode::update);

bool is_live(char state) { return state != deleted && state != reserved; }

// Switches two things: how data_base_path forms the path, and which second tries open_file makes.
bool early_layer() { return services::library_profile().zone_layer == services::ZoneLayer::early; }

bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// A file too short to hold a header: what a run killed while it created
// the data base leaves behind.
bool too_short_for_a_base(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size < header_size;
}

// A file that an update open refused and that is plainly no data base of
// records: another kind of file, another magic, or too short to hold a
// header. Only such a file is set aside and replaced by an empty one.
bool plainly_not_a_base(int open_status, const std::string& path) {
  return open_status == status::bad_magic || open_status == status::wrong_mode || too_short_for_a_base(path);
}

// Renames the file to the first of "<path>.bad", "<path>.bad.1", ... that
// does not exist yet, so that no file set aside before is overwritten.
// The data base's lock keeps other processes of the zone away meanwhile.
bool set_aside(const std::string& path) {
  std::string target = path + ".bad";
  for (int k = 1; exists(target); ++k) target = path + ".bad." + std::to_string(k);
  return ::rename(path.c_str(), target.c_str()) == 0;
}

// One caller variable per value of a record of the kind.
std::vector<ValueRef> value_refs(ValueKind kind, char& state, char* code, CodedValue& v) {
  // State and the two code characters come first for every kind, then the values. The references
  // point into the caller's variables, which must outlive the read or write that uses them.
  std::vector<ValueRef> refs{&state, &code[0], &code[1]};
  switch (kind) {
    case ValueKind::text: refs.push_back(&v.text); break;
    case ValueKind::integer: refs.push_back(&v.ints[0]); break;
    case ValueKind::real: refs.push_back(&v.reals[0]); break;
    case ValueKind::pair: refs.insert(refs.end(), {&v.ints[0], &v.ints[1]}); break;
    case ValueKind::placed_point:
      refs.insert(refs.end(), {&v.ints[0], &v.reals[0], &v.reals[1], &v.reals[2], &v.reals[3]});
      break;
    case ValueKind::none: break;
  }
  return refs;
}

// Bytes of the value alone, 4 for each integer or real: a placed point is 1 integer and 4 reals,
// so 20. Text has no fixed size and gives 0; text_room measures it.
int fixed_room(ValueKind kind) {
  switch (kind) {
    case ValueKind::integer: case ValueKind::real: return 4;
    case ValueKind::pair: return 8;
    case ValueKind::placed_point: return 20;
    default: return 0;
  }
}

// Takes off the \x01 bytes that write_value appends. A text of nothing but padding becomes empty,
// and a text whose own last characters are \x01 loses them too.
void drop_padding(std::string& text) {
  const auto end = text.find_last_not_of('\x01');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

// Leaves at least one byte of padding: lengths 0 to 79 give 80, and 80 already gives 160.
int text_room(std::size_t length) { return static_cast<int>(length / 80 + 1) * 80; }

void fill_blanks_after(std::span<char> text, int n, int length) {
  // A negative length blanks the whole span, and one beyond its end blanks nothing.
  const std::size_t from = n <= 0 ? 0 : std::min(static_cast<std::size_t>(std::max(length, 0)), text.size());
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), ' ');
}

int data_base_path(std::string directory, std::string_view name, std::string& path) {
  // Blanks inside a directory name belong to it; only the padding goes.
  directory.erase(directory.find_last_not_of(' ') + 1);
  if (early_layer()) {
    if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) directory.pop_back();
    path = directory + "/" + std::string(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return services::path_fits_system(path) ? status::ok : status::too_long;
  }
  path = directory + "/" + std::string(name);
  const int r = services::expand_path_c(path, services::any_length);
  if (r == status::ok && !services::path_fits_system(path)) return status::too_long;
  return r == status::undefined ? status::ok : r;
}

// ---- the access cycle ----------------------------------------------------

bool CodedBase::open(int& status) {
  status = status::ok;
  if (keep_open_) {
    if (!keep_serves()) {
      // Another process took the lock: the file and its header may be
      // its own now. Let go of it without writing, and wait for the lock.
      close_lost();
      open_keep(status);
      return status == status::ok;
    }
    make_current(status);
    return status == status::ok;
  }
  // The unit table first, so that its exit handler runs after ours.
  const int unit = fb_freeunit();
  if (unit < 0) {
    status = status::no_slot;
    return false;
  }
  if (const int r = build_paths(); r != status::ok) {
    status = r;
    return false;
  }
  unit_ = unit;
  if (const int r = acquire_lock(); r != status::ok) {
    status = r;
    return false;
  }
  if (!open_file(status)) {
    release_lock();
    return false;
  }
  opened_ = true;
  opened_hook();
  make_current(status);
  return status == status::ok;
}

bool CodedBase::open_file(int& status) {
  struct stat st{};
  if (bytes::stat_file(path_, st) == 0) {
    mode_ = update_mode;
  } else if (errno == ENOENT || errno == ENOTDIR) {
    mode_ = create_mode;
  } else {
    // Not known to be missing: creating it would empty a data base that is there.
    status = status::read_error;
    return false;
  }
  int unit = unit_;
  fbopens(unit, path_, mode_, status);
  if (status == status::ok) return true;
  const auto retry = [&](int mode) {
    status = status::ok;
    mode_ = mode;
    fbopens(unit, path_, mode_, status);
    return status == status::ok;
  };
  if (early_layer()) {
    // A data base with a bad magic makes every access fail. A file that
    // exists is never created anew over a failed open: only one that went
    // away meanwhile is, or one left empty by a killed run, set aside.
    if (mode_ != update_mode) return false;
    if (too_short_for_a_base(path_)) return set_aside(path_) && retry(create_mode);
    return status == status::missing && !exists(path_) && retry(create_mode);
  }
  if (mode_ == update_mode) {
    if (plainly_not_a_base(status, path_)) {
      // Set aside, not truncated: what the file held stays for inspection.
      if (!set_aside(path_)) return false;
      if (retry(create_mode)) return true;
    } else if (status != status::missing) {
      return false;  // a data base that failed to read is left as it is
    }
  }
  return retry(read_mode);
}

// Registers the caller's status as the error variable of the unit, so that variable has to live
// until close registers another one.
void CodedBase::make_current(int& status) {
  UnitDescriptor* d = set_current_unit(unit_);
  if (!d) status = status::no_slot;
  else fb_register(*d, status);
}

void CodedBase::close(int& status) {
  status = status::ok;
  UnitDescriptor* d = opened_ ? set_current_unit(unit_) : nullptr;
  if (keep_open_) {
    // What the access appended is counted in the file at once, so that a
    // process that takes the lock from us later appends behind it.
    if (d && header_changed(*d)) {
      status = fb_write_header(unit_);
      note_header(*d);
    }
    // Between calls the kept unit reports into a variable of ours.
    if (d) fb_register(*d, exit_sink_);
    return;
  }
  if (!opened_) {
    status = status::not_open;
    return;
  }
  if (!d) {
    status = status::no_slot;
    return;
  }
  fb_register(*d, status);
  const std::int32_t count = header_int(*d, header_record_count);
  fb_close_f(unit_, status);
  // A data base that an access created and nothing wrote into does not stay.
  if (count == 0 && !written_) ::unlink(path_.c_str());
  written_ = false;
  path_.clear();
  release_lock();
  opened_ = false;
  closed_hook();
}

void CodedBase::close_lost() {
  keep_open_ = false;
  fb_release(unit_);
  written_ = false;
  path_.clear();
  release_lock();  // removes only a lock that is still ours
  opened_ = false;
  closed_hook();
}

bool CodedBase::header_changed(const UnitDescriptor& d) const {
  return d.pending || header_int(d, header_record_count) != noted_count_ ||
         header_int(d, header_last_offset) != noted_last_;
}

void CodedBase::note_header(const UnitDescriptor& d) {
  noted_count_ = header_int(d, header_record_count);
  noted_last_ = header_int(d, header_last_offset);
}

void CodedBase::open_keep(int& status) {
  keep_open_ = open(status);
  if (UnitDescriptor* d = keep_open_ ? fb_unit(unit_) : nullptr) note_header(*d);
}

void CodedBase::close_keep(int& status) {
  if (keep_open_ && opened_ && !lock_still_held()) {
    status = status::ok;
    close_lost();
    return;
  }
  keep_open_ = false;
  close(status);
}

void CodedBase::at_exit() {
  int ignored = 0;
  if (keep_open_) close_keep(ignored);
  if (opened_) close(ignored);
}

void CodedBase::reset() {
  at_exit();
  int ignored = 0;
  if (loaded_ || memory_mode_) mem_free(ignored);
  memory_mode_ = modified_ = rebuild_ = loaded_ = false;
  written_ = false;
  slot_ = {'0', '0'};
}

// ---- types and codes -------------------------------------------------------

ValueKind CodedBase::kind_of_type(int type) const {
  if (type < 1 || type > layout_.slot_type) return ValueKind::none;
  return layout_.types[static_cast<std::size_t>(type)].kind;
}

std::array<char, 2> CodedBase::code_of_type(int type) const {
  // The slot's code is the variable pair of digits in slot_, not the code in its table row.
  if (type == layout_.slot_type) return slot_;
  if (type < 0 || type > layout_.slot_type) return {'?', '?'};
  const std::string_view code = layout_.types[static_cast<std::size_t>(type)].code;
  return {code[0], code[1]};
}

int CodedBase::code_type(std::string_view code) const {
  if (code.size() < 2) return 0;
  for (int t = 0; t <= layout_.slot_type; ++t) {
    const auto c = code_of_type(t);
    if (code[0] == c[0] && code[1] == c[1]) return t;
  }
  return 0;
}

void CodedBase::set_slot(int key) {
  // Only the last two digits count: key 7 gives "07" and key 345 gives "45".
  const int k = key % 100;
  slot_ = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
}

int CodedBase::key_of_code(std::string_view code) const {
  if (code == "??") return 100;
  const int t = code_type(code);
  if (t > 0 && t < layout_.slot_type) return 100 + t;
  int value = 0;
  for (std::size_t i = 0; i < code.size() && code[i] >= '0' && code[i] <= '9'; ++i)
    value = value * 10 + (code[i] - '0');
  return value;
}

// The slot's own key, 100 + slot_type, falls through to text like the plain number keys.
ValueKind CodedBase::kind_of_key(int key) const {
  if (key == 100) return ValueKind::none;
  if (key > 100 && key < 100 + layout_.slot_type) return kind_of_type(key - 100);
  return ValueKind::text;
}

int CodedBase::value_room(int key, std::size_t text_length) const {
  const ValueKind kind = kind_of_key(key);
  // Text takes one byte more than its padded length, so 10 characters need 81. Key 100, which has
  // no kind, is measured as text.
  return kind == ValueKind::text || kind == ValueKind::none ? text_room(text_length) + 1
                                                             : fixed_room(kind);
}

// ---- records of the open data base ---------------------------------------

int CodedBase::find_next(int type, int& n, int& status) {
  // Searches from the record after n. The search ends at a match or at the first seek or read that
  // fails.
  int r = n;
  status = status::ok;
  int found = 0;
  while (found != type) {
    if (status != status::ok) {
      r = 0;
      break;
    }
    ++r;
    rwseq_seek(unit_, r, status);
    if (status != status::ok) break;
    const UnitDescriptor& d = *current_unit().descriptor;
    // State and code are enough to decide, so these three bytes are read without decoding the
    // record.
    char peek[3];
    if (!bytes::read_at(d.file, d.position + state_offset, peek, sizeof peek)) {
      status = status::read_error;
      continue;
    }
    // Deleted and reserved records count as type 0, so they do not match a search for a real type.
    found = is_live(peek[0]) ? code_type(std::string_view(peek + 1, 2)) : 0;
  }
  // Only a match moves n. Every other ending, a read error included, is reported as not_found with
  // n unchanged.
  if (found == type && status == status::ok) {
    n = r;
    return r;
  }
  status = status::not_found;
  return 0;
}

// Decodes record n by the signature of the wanted type, but returns the type its stored code
// names, which can differ; delete_records compares the two. The state is handed out unchecked for
// the caller to judge.
int CodedBase::read_record(int n, int type, int& status, char& state, CodedValue& value) {
  const ValueKind kind = kind_of_type(type);
  if (kind == ValueKind::none) {
    status = status::mismatch;
    return 0;
  }
  char code[2] = {};
  const auto signature = layout_.types[static_cast<std::size_t>(type)].signature;
  rwseq_read(unit_, n, signature, status, value_refs(kind, state, code, value));
  if (status != status::ok) return 0;
  if (kind == ValueKind::text) drop_padding(value.text);
  return code_type(std::string_view(code, 2));
}

// Changes the state byte alone. The record keeps its number and its size, which is what lets
// find_room offer it again.
int CodedBase::mark_deleted(int n) {
  int status = status::ok;
  rwseq_seek(unit_, n, status);
  if (status != status::ok) return status;
  const UnitDescriptor& d = *current_unit().descriptor;
  return bytes::write_at(d.file, d.position + state_offset, &deleted, 1) ? status::ok
                                                                         : status::write_error;
}

// Delivers what follows the 4-byte head, with its file position in at, so that the caller can
// write the bytes back to the same place.
int CodedBase::read_raw(int n, std::vector<std::uint8_t>& data, bool& foreign, std::int64_t& at) {
  int status = status::ok;
  rwseq_seek(unit_, n, status);
  if (status != status::ok) return status;
  const UnitDescriptor& d = *current_unit().descriptor;
  std::uint8_t head[4];
  if (!bytes::read_at(d.file, d.position, head, 4)) return status::read_error;
  // The length stands in the first two bytes of the head, in the byte order of the file.
  const std::int16_t length = bytes::load<std::int16_t>(head, d.foreign);
  if (length < 0) return status::read_error;
  // The extra zero byte at the end stops the signature scan in find_room inside the buffer even if
  // the record holds no zero.
  data.assign(static_cast<std::size_t>(length) + 1, 0);
  at = d.position + 4;
  foreign = d.foreign;
  return bytes::read_at(d.file, at, data.data(), static_cast<std::size_t>(length))
             ? status::ok
             : status::read_error;
}

// ---- whole accesses -------------------------------------------------------

void CodedBase::read_value(int type, int& n, CodedValue& value) {
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  int r = 0;
  // Checks that record n exists before searching behind it; 0 means from the start and needs no
  // check.
  if (n > 0) rwseq_seek(unit_, n, status);
  if (status == status::ok) r = find_next(type, n, status);
  char state = live;
  if (status == status::ok) read_record(r, type, status, state, value);
  n = status == status::ok ? r : status;
  int closed = status::ok;
  close(closed);
  // An error of the close replaces a good result only, so the first error is the one reported.
  if (n > 0 && closed != status::ok) n = closed;
}

void CodedBase::write_value(int type, int& n, const CodedValue& value, std::array<char, 2> code) {
  // Tells close to keep the file even when the header still counts no records.
  written_ = true;
  const ValueKind kind = kind_of_type(type);
  const int room = kind == ValueKind::text ? text_room(value.text.size()) : fixed_room(kind);
  if (n < 0) {
    // Turns the request into a starting record: -1 becomes 0 and searches from record 1, -5
    // becomes 4 and searches from record 5. find_room then sets n to the record it reserved, or to
    // 0, which appends. It runs an access of its own, so it must come before the open below.
    n = -n - 1;
    int wanted = kind == ValueKind::text ? room + 1 : room;
    find_room(type, wanted, n, true);
  }
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  if (kind == ValueKind::none) {
    status = status::mismatch;
  } else if (kind == ValueKind::text && room > text_limit) {
    status = status::too_long;
  } else {
    // A copy, because the text is padded and value_refs needs variables it may refer to without
    // const.
    CodedValue stored = value;
    if (kind == ValueKind::text) stored.text.resize(static_cast<std::size_t>(room), '\x01');
    // Also replaces the reserved mark of a record taken by find_room.
    char state = live;
    char codes[2] = {code[0], code[1]};
    const auto signature = layout_.types[static_cast<std::size_t>(type)].signature;
    rwseq_write(unit_, n, signature, status, value_refs(kind, state, codes, stored));
  }
  if (status != status::ok) n = status;
  int closed = status::ok;
  close(closed);
  if (n > 0 && closed != status::ok) n = closed;
}

void CodedBase::delete_records(int& n, int type) {
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  if (n != 0) {
    rwseq_seek(unit_, n, status);
    char state = live;
    CodedValue value;
    const int found = status == status::ok ? read_record(n, type, status, state, value) : 0;
    if (status == status::ok && is_live(state))
      status = found != type ? status::mismatch : mark_deleted(n);
  } else {
    // Record 1 is looked at first, then every later record of the type.
    int r = 0;
    if (find_next(type, r, status) > 0) {
      do status = mark_deleted(r);
      while (status == status::ok && find_next(type, r, status) > 0);
      if (status == status::not_found) status = status::ok;
    } else {
      // No live record of the type is success; an empty data base still
      // says that it has no record 1.
      status = status::ok;
      rwseq_seek(unit_, 1, status);
    }
    n = 0;
  }
  if (status != status::ok) n = status;
  int closed = status::ok;
  close(closed);
  if (n >= 0 && closed != status::ok) n = closed;
}

// With a room above 0, takes the first deleted record that is large enough. With room 0, looks
// through all of them and ends at the largest, the later one among equals; nothing is reserved
// then. On return room holds the space really available, and n is 0 if nothing fitted.
void CodedBase::find_room(int key, int& room, int& n, bool reserve) {
  if (loaded_) {
    mem_find_room(key, room, n, reserve);
    return;
  }
  int r = n + 1;
  n = 0;
  const int wanted = room;
  const int slot = layout_.slot_type;
  // Accepts a memory key or a plain type number. With slot_type 9, both 103 and 3 give type 3,
  // while 45 gives the slot.
  const int t = key > 100 && key <= 100 + slot ? key - 100 : key < slot ? key : slot;
  if (t < 0) return;  // a key below 0 names no type: no record qualifies
  int status = status::ok;
  if (!open(status)) return;
  const std::string_view signature = layout_.types[static_cast<std::size_t>(t)].signature;
  // These two keys name no particular type, so any record with a signature of the usual length
  // qualifies.
  const bool any = key == 0 || key == 100;
  const std::int32_t count = header_int(*current_unit().descriptor, header_record_count);
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> taken;
  std::int64_t at = 0;
  std::int64_t taken_at = 0;
  bool foreign = false;
  bool stopped = false;
  for (; status == status::ok && r <= count; ++r) {
    status = read_raw(r, data, foreign, at);
    if (status != status::ok) break;
    // Ends at the first zero byte, which leaves just the signature.
    const std::string_view stored(reinterpret_cast<const char*>(data.data()));
    if (stored != signature && !(any && stored.size() == signature_length)) continue;
    // The state follows the signature's zero byte: 15 + 1 = 16 here, or 20 counted from the record
    // head, which is state_offset.
    const std::size_t state_at = stored.size() + 1;
    if (data.size() <= state_at || data[state_at] != deleted) continue;
    // Takes off the signature and 4 bytes for its zero, the state and the two code characters. A
    // record of 100 bytes leaves 81, just right for a text room of 80 plus one.
    const int available = static_cast<int>(data.size() - 1) - signature_length - 4;
    if (available < room) continue;
    n = r;
    room = available;
    if (reserve) data[state_at] = reserved;
    taken = data;
    taken_at = at;
    if (wanted != 0) {
      stopped = true;
      break;
    }
  }
  if (reserve && status == status::ok && stopped) {
    const UnitDescriptor& d = *current_unit().descriptor;
    // Writes the record back as it was read except for its state; size() - 1 leaves out the zero
    // added by read_raw.
    if (!bytes::write_at(d.file, taken_at, taken.data(), taken.size() - 1)) status = status::write_error;
  }
  int closed = status::ok;
  close(closed);
  if (closed != status::ok) n = 0;
}

// Marks all records behind n whatever their type, so n = 0 clears the whole base. The records stay
// in the file for reuse.
void CodedBase::clear_after(int& n) {
  int status = status::ok;
  if (!open(status)) {
    n = status;
    return;
  }
  int r = n;
  for (;;) {
    ++r;
    // A variable of its own, so that running past the last record does not count as a failure of
    // the access.
    int seek = status::ok;
    rwseq_seek(unit_, r, seek);
    if (seek != status::ok) break;  // past the last record: the end
    if ((status = mark_deleted(r)) != status::ok) break;
  }
  int closed = status::ok;
  close(closed);
  n = status != status::ok ? status : closed;
}

void CodedBase::remove_file(int& status) {
  if (!open(status)) return;
  // A kept base is given up as well. close is not used here, because it deletes the file only when
  // nothing was ever stored in it.
  keep_open_ = false;
  fb_close_f(unit_, status);
  ::unlink(path_.c_str());
  path_.clear();
  written_ = false;
  release_lock();
  opened_ = false;
  closed_hook();
}

// Gives 0 for text, whose length varies, and for no kind.
std::size_t CodedBase::keyed_size(ValueKind kind) const {
  return static_cast<std::size_t>(fixed_room(kind));
}

}  // namespace records
