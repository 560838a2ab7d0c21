/*
 * Keeps a journal file per tool through one shared ToolJournal object, which serves one tool at a
 * time. A call that names a tool makes it the requested one, either by setting requested directly
 * or through enter, which also trades the memory table when that belongs to another tool.
 * CodedBase then does the record work and comes back through the overrides for the paths, the lock
 * and the check on a journal kept open. Where a call takes n, a failed trade leaves its status
 * there. Storing and closing the memory table take no tool and go by table_tool.
 */
#include "records/tool_journal.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "records/coded_base.h"
#include "records/zone_base.h"
#include "services/library_profile.h"
#include "services/lock_files.h"
#include "services/status.h"
#include "services/tool_names.h"

namespace records {
namespace {

namespace status = services::status;

const CodedLayout& journal_layout() {
  static const CodedLayout layout = [] {
    // Both signatures begin with a state character and the two-character code; what follows is a
    // text or two integers.
    constexpr std::string_view text = "001C 002C 001S ";
    constexpr std::string_view pair = "001C 002C 002I ";
    CodedLayout l;
    // The placed point groups state and code as one run of three characters.
    l.types = {{"??", text, ValueKind::none}, {"PP", "003C 001I 004R ", ValueKind::placed_point},
               {"IP", text, ValueKind::text}, {"ER", text, ValueKind::text},
               {"CO", pair, ValueKind::pair}, {"CS", pair, ValueKind::pair},
               {"CR", pair, ValueKind::pair}, {"00", text, ValueKind::text}};
    l.slot_type = journal_type::keyed;
    l.slot_key_refused = true;
    l.strict_keyed_buffer = true;
    l.keyed_write_sets_slot = false;
    return l;
  }();
  return layout;
}

// A slot keeps the path and token of its own lock, because lock_path is overwritten when another
// tool's paths are built.
struct LockSlot {
  int tool = -1;  // -1: free
  std::string path;
  std::time_t token = 0;
  int status = 0;
};

class ToolJournal final : public CodedBase {
 public:
  ToolJournal() : CodedBase(journal_layout()) {}

  // These four numbers can differ: while the journal of tool 5 is open, a call for tool 7 changes
  // requested at once, but current and locked still say 5.
  int requested = 0;      // the tool the running call names
  int current = 0;        // the tool whose journal is open
  int locked = 0;         // the tool whose lock the open took
  int table_tool = 0;     // the tool whose journal the memory table holds
  std::string lock_path;
  std::vector<LockSlot> slots;
  bool exit_registered = false;

  int build_paths() override {
    // The flag lasts for the process; reset_tool_journal leaves it set, so the handler is
    // registered once. Registration follows the construction of the shared object, so the handler
    // runs before that object is destroyed.
    if (!exit_registered) {
      exit_registered = true;
      std::atexit(journal_atexit);
    }
    const bool early = services::library_profile().zone_layer == services::ZoneLayer::early;
    const std::string directory = zone_dir();
    // For tool 12 this is "outil12". The early layer uses it for the base file, otherwise
    // crenom_name picks that name; the lock is outil12.lck in either case.
    const std::string raw = "outil" + std::to_string(requested);
    int r = data_base_path(directory, early ? raw + ".inf" : services::crenom_name(requested, ".inf"), path_);
    if (r == status::ok) r = data_base_path(directory, raw + ".lck", lock_path);
    return r;
  }

  // Slots are searched by tool in every layer: the tool number is no index.
  LockSlot* slot_of(int tool) {
    for (LockSlot& s : slots)
      if (s.tool == tool) return &s;
    return nullptr;
  }

  int lock(int tool) {
    if (slots.empty()) slots.resize(journal_lock_slots);
    if (tool != requested || lock_path.empty()) {
      requested = tool;
      if (const int r = build_paths(); r != status::ok) return r;
    }
    // Free slots carry tool -1, so this search finds the first free one. With none left, the lock
    // file is not touched.
    LockSlot* s = slot_of(-1);
    if (!s) return status::no_slot;
    s->tool = tool;
    if (!s->path.empty()) services::lock_release(s->path, s->status);
    s->path = lock_path;
    if (!services::lock_isheld(s->path, s->token)) s->token = services::lock_acquire(s->path, s->status);
    locked = tool;
    return status::ok;
  }

  void unlock(int tool) {
    LockSlot* s = slot_of(tool);
    if (!s) return;
    services::lock_release(s->path, s->status);
    *s = LockSlot{};
  }

  int acquire_lock() override { return lock(requested); }
  // Releases by locked, not by requested: between the open and the close another call may have
  // changed requested.
  void release_lock() override { unlock(locked); }
  bool lock_still_held() override {
    const LockSlot* s = slot_of(current);
    return s && services::lock_isheld(s->path, s->token) == 1;
  }
  // With tool 5 kept open, a call for tool 7 is not served, and neither is one for 5 once its lock
  // is gone.
  bool keep_serves() override { return requested == current && lock_still_held(); }
  void opened_hook() override { current = requested; }
  void closed_hook() override { current = 0; }

  // The memory table made the tool's before a call for another tool.
  bool adopt(int tool, int& n) {
    requested = tool;
    // Without a loaded table or memory mode there is nothing to trade, and table_tool is left as
    // it is.
    if (!memory_loaded() && !memory_mode()) return true;
    if (table_tool == tool) return true;
    // The variable does not hide the namespace alias of the same name: before :: the language
    // looks only for namespaces, types and templates.
    int status = status::ok;
    // Read before the table goes back, which may change it, so that the new table comes up the
    // same way as the old one. With the table at tool 5 and a call for 7, requested goes to 7,
    // back to 5 for the close, then to 7 again.
    const bool mode = memory_mode();
    requested = table_tool;  // the table goes back into its own tool's journal
    if (mode) mem_close(status);
    else mem_free(status);
    status = status::ok;
    requested = table_tool = tool;
    if (mode) mem_open(status);
    else mem_load(status);
    if (status == status::ok) return true;
    n = status;
    return false;
  }
};

ToolJournal& journal() {
  static ToolJournal j;
  return j;
}

// Every routine that names a tool starts here.
bool enter(int tool, int& n) { return journal().adopt(tool, n); }

CodedValue pair_value(std::int32_t first, std::int32_t second) {
  CodedValue v;
  v.ints[0] = first;
  v.ints[1] = second;
  return v;
}

void read_pair(int type, int tool, int& n, std::int32_t& first, std::int32_t& second) {
  if (!enter(tool, n)) return;
  CodedValue v;
  journal().read_typed(type, n, v);
  // Only a positive n means that a record was read; otherwise first and second keep the caller's
  // values.
  if (n > 0) {
    first = v.ints[0];
    second = v.ints[1];
  }
}

void write_pair(int type, int tool, int& n, std::int32_t first, std::int32_t second) {
  if (enter(tool, n)) journal().write_typed(type, n, pair_value(first, second));
}

int read_text(int type, int tool, int& n, std::span<char> buffer) {
  if (!enter(tool, n)) return 0;
  return journal().read_text(type, n, buffer);
}

void read_text_f(int type, int tool, int& n, std::span<char> text) {
  const int length = read_text(type, tool, n, text);
  fill_blanks_after(text, n, length);
}

void write_text(int type, int tool, int& n, std::string_view text) {
  if (!enter(tool, n)) return;
  CodedValue v;
  v.text = std::string(text);
  journal().write_typed(type, n, v);
}

void delete_type(int type, int tool, int& n) {
  if (enter(tool, n)) journal().delete_typed(n, type);
}

}  // namespace

int journal_paths(int tool) {
  journal().requested = tool;
  return journal().build_paths();
}

const std::string& journal_base_path() { return journal().path(); }
const std::string& journal_lock_path() { return journal().lock_path; }
int journal_lock(int tool) { return journal().lock(tool); }
void journal_unlock(int tool) { journal().unlock(tool); }

// The position is counted from 1, so that 0 can mean the tool holds no slot.
int journal_slot(int tool) {
  const auto& slots = journal().slots;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].tool == tool) return static_cast<int>(i) + 1;
  return 0;
}

int journal_open(int& unit, int tool, int& status) {
  journal().requested = tool;
  const bool opened = journal().open(status);
  unit = journal().unit();
  return opened ? 1 : 0;
}

void journal_close(int& status) { journal().close(status); }

void journal_open_keep(int tool, int& status) {
  journal().requested = tool;
  journal().open_keep(status);
}

void journal_close_keep(int& status) { journal().close_keep(status); }
void journal_open_keep_f(int& tool, int& status) { journal_open_keep(tool, status); }
void journal_close_keep_f(int& status) { journal_close_keep(status); }
void journal_atexit() { journal().at_exit(); }
void journal_exit() { journal_atexit(); }

int journal_code_type(std::string_view code) { return journal().code_type(code); }

int journal_find_next(int /*unit*/, int type, int& n, int& status) {
  return journal().find_next(type, n, status);
}

int journal_read_record(int n, int type, int& status, char& state) {
  CodedValue value;
  return journal().read_record(n, type, status, state, value);
}

// This call, journal_clear and journal_remove set requested without going through enter, so they
// do not trade the memory table themselves.
void journal_delete(int tool, int& n, int type) {
  journal().requested = tool;
  journal().delete_records(n, type);
}

void journal_clear(int tool, int& n) {
  journal().requested = tool;
  journal().clear_after(n);
}

void journal_remove(int tool) {
  journal().requested = tool;
  int status = status::ok;
  journal().remove_file(status);
}

void journal_find_room(int tool, int key, int& room, int& n, int reserve) {
  if (enter(tool, n)) journal().find_room(key, room, n, reserve != 0);
}

void journal_pp_read(int tool, int& n, float& x, float& y, float& zmax, float& zmin, std::int32_t& type) {
  if (!enter(tool, n)) return;
  CodedValue v;
  journal().read_typed(journal_type::pp, n, v);
  if (n <= 0) return;
  x = v.reals[0];
  y = v.reals[1];
  zmax = v.reals[2];
  zmin = v.reals[3];
  type = v.ints[0];
}

// The order x, y, zmax, zmin has to match journal_pp_read, as the record tells the four reals
// apart by place only.
void journal_pp_write(int tool, int& n, float& x, float& y, float& zmax, float& zmin, std::int32_t& type) {
  if (!enter(tool, n)) return;
  CodedValue v;
  v.ints[0] = type;
  v.reals[0] = x;
  v.reals[1] = y;
  v.reals[2] = zmax;
  v.reals[3] = zmin;
  journal().write_typed(journal_type::pp, n, v);
}

void journal_pp_delete(int tool, int& n) { delete_type(journal_type::pp, tool, n); }

int journal_ip_read(int tool, int& n, std::span<char> buffer) { return read_text(journal_type::ip, tool, n, buffer); }
void journal_ip_read_f(int tool, int& n, std::span<char> text) { read_text_f(journal_type::ip, tool, n, text); }
void journal_ip_write(int tool, int& n, std::string_view text) { write_text(journal_type::ip, tool, n, text); }
void journal_ip_write_f(int tool, int& n, std::string_view text) { write_text(journal_type::ip, tool, n, text); }
void journal_ip_delete(int tool, int& n) { delete_type(journal_type::ip, tool, n); }
int journal_er_read(int tool, int& n, std::span<char> buffer) { return read_text(journal_type::er, tool, n, buffer); }
void journal_er_read_f(int tool, int& n, std::span<char> text) { read_text_f(journal_type::er, tool, n, text); }
void journal_er_write(int tool, int& n, std::string_view text) { write_text(journal_type::er, tool, n, text); }
void journal_er_write_f(int tool, int& n, std::string_view text) { write_text(journal_type::er, tool, n, text); }
void journal_er_delete(int tool, int& n) { delete_type(journal_type::er, tool, n); }

void journal_co_read(int tool, int& n, std::int32_t& a, std::int32_t& b) { read_pair(journal_type::co, tool, n, a, b); }
void journal_co_write(int tool, int& n, std::int32_t& a, std::int32_t& b) { write_pair(journal_type::co, tool, n, a, b); }
void journal_co_delete(int tool, int& n) { delete_type(journal_type::co, tool, n); }
void journal_cs_read(int tool, int& n, std::int32_t& a, std::int32_t& b) { read_pair(journal_type::cs, tool, n, a, b); }
void journal_cs_write(int tool, int& n, std::int32_t& a, std::int32_t& b) { write_pair(journal_type::cs, tool, n, a, b); }
void journal_cs_delete(int tool, int& n) { delete_type(journal_type::cs, tool, n); }
void journal_cr_read(int tool, int& n, std::int32_t& a, std::int32_t& b) { read_pair(journal_type::cr, tool, n, a, b); }
void journal_cr_write(int tool, int& n, std::int32_t& a, std::int32_t& b) { write_pair(journal_type::cr, tool, n, a, b); }
void journal_cr_delete(int tool, int& n) { delete_type(journal_type::cr, tool, n); }

int journal_read_key(int tool, int& n, int key, std::span<char> buffer) {
  if (!enter(tool, n)) return 0;
  return journal().keyed_read(n, key, buffer);
}

void journal_read_key_f(int tool, int& n, int key, std::span<char> text) {
  const int length = journal_read_key(tool, n, key, text);
  fill_blanks_after(text, n, length);
}

void journal_write_key(int tool, int& n, int key, std::string_view value) {
  if (enter(tool, n)) journal().keyed_write(n, key, value);
}

void journal_write_key_text(int tool, int& n, int key, std::string_view text) {
  journal_write_key(tool, n, key, text);
}

void journal_delete_key(int tool, int& n, int key) {
  if (!enter(tool, n)) return;
  // Outside memory mode, key -1 stands for the whole journal and removes its file. In memory mode
  // the same key goes on to keyed_delete like any other.
  if (key == -1 && !journal().memory_mode()) {
    journal_remove(tool);
    return;
  }
  journal().keyed_delete(n, key);
}

void journal_find_key(int tool, int& n, int key) {
  if (enter(tool, n)) journal().keyed_find(n, key);
}

void journal_room(int tool, int& n, int& room) {
  if (enter(tool, n)) journal().keyed_room(n, room);
}

void journal_mem_open(int tool, int& status) {
  // Both numbers are set before the open, so the table is filled for the same tool that is noted
  // as its owner.
  journal().requested = journal().table_tool = tool;
  journal().mem_open(status);
}

void journal_mem_load(int tool, int& status) {
  journal().requested = journal().table_tool = tool;
  journal().mem_load(status);
}

void journal_mem_store(int& status) {
  // A call in between may have moved requested: with the table of tool 5 loaded, journal_open for
  // 7 leaves 7 there, and the store has to go back to 5.
  journal().requested = journal().table_tool;
  journal().mem_store(status);
}

void journal_mem_close(int& status) {
  journal().requested = journal().table_tool;
  journal().mem_close(status);
  // Cleared last, because the close above still needs it to find the table's own journal.
  journal().table_tool = 0;
}

void journal_mem_free(int& status) { journal().mem_free(status); }

int journal_mem_read_key(int& n, int key, std::span<char> buffer) {
  return journal().mem_read_key(n, key, buffer);
}

void journal_mem_read_key_f(int& n, int key, std::span<char> text) {
  const int length = journal_mem_read_key(n, key, text);
  fill_blanks_after(text, n, length);
}

void journal_mem_write_key(int tool, int& n, int key, std::string_view value) {
  if (enter(tool, n)) journal().mem_write_key(n, key, value);
}

void journal_mem_delete_key(int tool, int& n, int key) {
  if (!enter(tool, n)) return;
  journal().mem_delete_key(n, key);
  // enter leaves table_tool alone when no table is loaded, so after key -1 the owner is noted
  // here.
  if (key == -1) journal().table_tool = tool;
}

void journal_mem_list() { journal().mem_list(services::crenom_name(journal().table_tool, ".inf")); }

void reset_tool_journal() {
  ToolJournal& j = journal();
  j.reset();
  // The locks are released before the slots are cleared, since the slots hold their paths and
  // tokens. unlock rewrites a slot in place without resizing the vector, so the loop's reference
  // stays valid.
  for (LockSlot& s : j.slots)
    if (s.tool != -1) j.unlock(s.tool);
  j.slots.clear();
  j.requested = j.current = j.locked = j.table_tool = 0;
  // With requested back at 0, the empty lock_path is what makes a lock for tool 0 build its paths.
  j.lock_path.clear();
}

}  // namespace records
