#include "records/zone_base.h"

#include <cstdlib>
#include <ctime>

#include "records/coded_base.h"
#include "services/lock_files.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

// The position in the table is the type number, so entries must stay in step with zone_type: entry
// 6 is EC, as zone_type::ec is 6. Entry 0 only fills the place below the first type. A new type
// also needs the signature and value kind that agree.
const CodedLayout& zone_layout() {
  static const CodedLayout layout = [] {
    constexpr std::string_view text = "001C 002C 001S ";
    constexpr std::string_view integer = "001C 002C 001I ";
    constexpr std::string_view real = "001C 002C 001R ";
    constexpr std::string_view pair = "001C 002C 002I ";
    CodedLayout l;
    l.types = {{"??", text, ValueKind::none},    {"PJ", text, ValueKind::text},
               {"PG", text, ValueKind::text},    {"CM", text, ValueKind::text},
               {"SU", text, ValueKind::text},    {"CN", integer, ValueKind::integer},
               {"EC", real, ValueKind::real},    {"TB", integer, ValueKind::integer},
               {"GE", text, ValueKind::text},    {"CB", pair, ValueKind::pair},
               {"RE", pair, ValueKind::pair},    {"DS", integer, ValueKind::integer},
               {"CH", integer, ValueKind::integer}, {"00", text, ValueKind::text}};
    l.slot_type = zone_type::keyed;
    l.memory_long_text_message = true;
    l.memory_name = "MemZone";
    return l;
  }();
  return layout;
}

// Holds the directory override, the lock and the exit hook. A token of 0 means that no lock is
// recorded, which the exit and reset paths test before they release.
class ZoneBase final : public CodedBase {
 public:
  ZoneBase() : CodedBase(zone_layout()) {}

  std::string override_dir;
  bool override_set = false;
  std::string lock_path;
  std::time_t token = 0;
  int lock_status = 0;
  bool exit_registered = false;

  int build_paths() override {
    if (!exit_registered) {
      // Registered once, and only after the static object exists: exit runs handlers and
      // destructors in reverse order, so zone_atexit still finds the object alive.
      exit_registered = true;
      std::atexit(zone_atexit);
    }
    // The directory is looked up anew on each call, so a changed override or TSLZONE takes effect
    // at the next build.
    const std::string directory = zone_dir();
    int r = data_base_path(directory, "zone.inf", path_);
    if (r == status::ok) r = data_base_path(directory, "zone.lck", lock_path);
    return r;
  }
  int acquire_lock() override {
    // A lock still held under the present token is kept; acquiring again would replace that token.
    if (!services::lock_isheld(lock_path, token)) token = services::lock_acquire(lock_path, lock_status);
    return status::ok;
  }
  void release_lock() override {
    services::lock_release(lock_path, lock_status);
    token = 0;
  }
  bool lock_still_held() override { return services::lock_isheld(lock_path, token) == 1; }
};

ZoneBase& zone() {
  static ZoneBase z;
  return z;
}

// A value of blanks only is as good as none: with its padding dropped it
// would put the data base at the root of the file system.
std::string environment_zone() {
  const char* value = std::getenv("TSLZONE");
  return value != nullptr && std::string_view(value).find_first_not_of(' ') != std::string_view::npos
             ? value
             : ".";
}

}  // namespace

void zone_dir_set(std::string_view directory) {
  zone().override_dir = std::string(directory);
  zone().override_set = true;
}

std::string zone_dir() { return zone().override_set ? zone().override_dir : environment_zone(); }

void zone_dir_reset() {
  // With the flag cleared, zone_dir reads the environment afresh; the text stored next is not
  // consulted.
  zone().override_set = false;
  zone().override_dir = environment_zone();
}

int zone_dir_isset() { return zone().override_set ? 1 : 0; }

int zone_paths() { return zone().build_paths(); }

const std::string& zone_base_path() { return zone().path(); }
const std::string& zone_lock_path() { return zone().lock_path; }

int zone_open(int& unit, int& status) {
  const bool opened = zone().open(status);
  // The unit is handed out after a failed open too, so callers must go by the result.
  unit = zone().unit();
  return opened ? 1 : 0;
}

void zone_close(int& status) { zone().close(status); }
void zone_open_keep(int& status) { zone().open_keep(status); }
void zone_close_keep(int& status) { zone().close_keep(status); }
void zone_open_keep_f(int& status) { zone_open_keep(status); }
void zone_close_keep_f(int& status) { zone_close_keep(status); }

// The base finishes first, while the lock may still be needed. If it has released the lock itself,
// the token is 0 and no second release follows.
void zone_atexit() {
  zone().at_exit();
  // A lock of this process still recorded: nothing may wait for it.
  if (zone().token != 0) zone().release_lock();
}

void zone_exit() { zone_atexit(); }

int zone_code_type(std::string_view code) { return zone().code_type(code); }

int zone_find_next(int /*unit*/, int type, int& n, int& status) {
  return zone().find_next(type, n, status);
}

int zone_read_record(int n, int type, int& status, char& state) {
  CodedValue value;
  return zone().read_record(n, type, status, state, value);
}

int zone_read_string(int type, int& n, std::span<char> buffer) {
  return zone().read_text(type, n, buffer);
}

void zone_write_string(int type, int& n, std::string_view text) {
  CodedValue value;
  value.text = std::string(text);
  zone().write_typed(type, n, value);
}

void zone_read_int(int type, int& n, std::int32_t& value) {
  CodedValue v;
  zone().read_typed(type, n, v);
  // Without a record, n is not above 0 and the caller's value stays: a default of 5 is still 5.
  if (n > 0) value = v.ints[0];
}

void zone_write_int(int type, int& n, std::int32_t value) {
  CodedValue v;
  v.ints[0] = value;
  zone().write_typed(type, n, v);
}

void zone_read_real(int type, int& n, float& value) {
  CodedValue v;
  zone().read_typed(type, n, v);
  if (n > 0) value = v.reals[0];
}

void zone_write_real(int type, int& n, float value) {
  CodedValue v;
  v.reals[0] = value;
  zone().write_typed(type, n, v);
}

void zone_read_pair(int type, int& n, std::int32_t& first, std::int32_t& second) {
  CodedValue v;
  zone().read_typed(type, n, v);
  // Both integers are set or neither, so the caller never sees half a pair.
  if (n > 0) {
    first = v.ints[0];
    second = v.ints[1];
  }
}

void zone_write_pair(int type, int& n, std::int32_t first, std::int32_t second) {
  CodedValue v;
  v.ints[0] = first;
  v.ints[1] = second;
  zone().write_typed(type, n, v);
}

void zone_delete(int& n, int type) { zone().delete_typed(n, type); }

void zone_find_room(int key, int& room, int& n, int reserve) {
  zone().find_room(key, room, n, reserve != 0);
}

int zone_read_key(int& n, int key, std::span<char> buffer) { return zone().keyed_read(n, key, buffer); }

void zone_read_key_f(int& n, int key, std::span<char> text) {
  // The read has its own statement because it changes n, and the filling needs the new n.
  const int length = zone_read_key(n, key, text);
  fill_blanks_after(text, n, length);
}

void zone_write_key(int& n, int key, std::string_view value) { zone().keyed_write(n, key, value); }
void zone_write_key_text(int& n, int key, std::string_view text) { zone_write_key(n, key, text); }

void zone_delete_key(int& n, int key) {
  // Key -1 removes the file only outside memory mode; in memory mode it goes to keyed_delete like
  // other keys.
  if (key == -1 && !zone().memory_mode()) {
    zone().remove_file(n);
    return;
  }
  zone().keyed_delete(n, key);
}

void zone_find_key(int& n, int key) { zone().keyed_find(n, key); }
void zone_room(int& n, int& room) { zone().keyed_room(n, room); }

void zone_mem_open(int& status) { zone().mem_open(status); }
void zone_mem_load(int& status) { zone().mem_load(status); }
void zone_mem_store(int& status) { zone().mem_store(status); }
void zone_mem_close(int& status) { zone().mem_close(status); }
void zone_mem_free(int& status) { zone().mem_free(status); }
int zone_mem_read_key(int& n, int key, std::span<char> buffer) { return zone().mem_read_key(n, key, buffer); }

void zone_mem_read_key_f(int& n, int key, std::span<char> text) {
  const int length = zone_mem_read_key(n, key, text);
  fill_blanks_after(text, n, length);
}

void zone_mem_write_key(int& n, int key, std::string_view value) { zone().mem_write_key(n, key, value); }
void zone_mem_delete_key(int& n, int key) { zone().mem_delete_key(n, key); }
void zone_mem_list() { zone().mem_list("zone.inf"); }

// The base is reset before the lock is released. exit_registered stays set, since the handler
// remains registered and must not be added twice.
void reset_zone_base() {
  ZoneBase& z = zone();
  z.reset();
  if (z.token != 0) z.release_lock();
  z.override_dir.clear();
  z.override_set = false;
}

}  // namespace records
