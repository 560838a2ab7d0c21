#include "services/file_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "services/buffered_file.h"
#include "services/console.h"
#include "services/format_engine.h"
#include "services/list_directed.h"
#include "services/program_stop.h"
#include "services/record_fields.h"
#include "services/segmented_records.h"

namespace services {
namespace {

struct Unit {
  int number = 0;
  std::string path;  // empty for a scratch file
  Form form = Form::formatted;
  Access access = Access::sequential;
  // 0 for sequential units.
  std::size_t record_length = 0;
  std::unique_ptr<BufferedFile> file;
  std::int64_t pos = 0;   // offset of the next sequential record
  bool past_end = false;  // the last read met the end of the file
  // Reused for every record, so that records cost no allocation.
  Bytes record;
  RecordBuilder builder;
  // Holds the segmented blocks of a sequential write or the padded record of a direct one. It must
  // stay apart from the builder's bytes, which are read while this is filled.
  Bytes blocks;
};

// A map keeps its entries in place, so a Unit pointer stays valid while other units open and
// close, until its own unit is closed.
std::map<int, Unit>& units() {
  static std::map<int, Unit> table;
  return table;
}

// Shared by all units and not cleared by a success, so it is meaningful only right after a
// failure.
std::string last_reason;  // why the last statement failed, for the error line

// Notes the reason and returns the status in one expression, so that a failing statement can
// return the call itself.
IoStatus fail(std::string reason, IoStatus status = IoStatus::error) {
  last_reason = std::move(reason);
  return status;
}

void close_at_exit() {
  close_all_units();
  console_end_line();
}

void register_exit_handler() {
  // The table is made first, so that it still stands when the handler runs.
  units();
  // The initialiser of a static runs once, so the handler is registered once however many units
  // are opened.
  static const bool registered = (std::atexit(close_at_exit), true);
  (void)registered;
}

// The unit found last: a program reads or writes one unit many times in a
// row. Entries of the table stay where they are until erased.
Unit* last_found = nullptr;

Unit* find(int unit) {
  if (last_found != nullptr && last_found->number == unit) return last_found;
  const auto it = units().find(unit);
  if (it == units().end()) {
    last_reason = "unit not open";
    return nullptr;
  }
  return last_found = &it->second;
}

// Null means that the statement must fail, with last_reason already set.
Unit* sequential(int unit, Form form) {
  Unit* u = find(unit);
  if (u && (u->access != Access::sequential || u->form != form)) {
    last_reason = "statement does not suit the unit's form or access";
    return nullptr;
  }
  return u;
}

// An unformatted sequential file has its start byte at offset 0, so the first record begins at 1.
std::int64_t start_of(const Unit& u) { return u.form == Form::unformatted ? 1 : 0; }

// Writing a sequential record cuts the file behind it, as the records
// that followed are no longer valid after a rewrite.
IoStatus write_at(Unit& u, const std::uint8_t* data, std::size_t n, std::int64_t keep_after) {
  if (!u.file->write(u.pos, data, n)) return fail("write failed");
  u.pos += static_cast<std::int64_t>(n);
  // keep_after is the number of bytes behind the new position that survive the cut. With 0, a
  // 10-byte record written at the start of a 100-byte file leaves 10 bytes.
  const std::int64_t end = u.pos + keep_after;
  if (u.file->size() > end && !u.file->truncate(end)) return fail("write failed");
  // Writing after an end of file is allowed; a read that follows finds the end again by the
  // position.
  u.past_end = false;
  return IoStatus::ok;
}

std::string shown_name(const Unit& u) { return u.path.empty() ? "(scratch)" : u.path; }

// A read of the system that failed on the unit's file: bytes that are
// there could not be had. That is neither the end of the file nor a record
// that an error branch could judge, so it ends the run, whatever branches
// the statement has.
[[noreturn]] void stop_on_failed_read(const Unit& u) {
  run_time_error("read", u.number, shown_name(u), std::strerror(u.file->error_number()));
}

inline void check_read(const Unit& u) {
  if (u.file->failed()) [[unlikely]]
    stop_on_failed_read(u);
}

IoStatus write_text_record(Unit& u, std::string_view record) {
  std::string line;
  line.reserve(record.size() + 4);
  // A last line written without a line end gets one before a new line.
  if (u.pos > 0 && u.file->byte_at(u.pos - 1) != '\n') line = "\r\n";
  line.append(record).append("\r\n");
  return write_at(u, reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), 0);
}

IoStatus read_text_record(Unit& u, std::string& record) {
  record.clear();
  if (u.past_end || u.pos >= u.file->size()) {
    u.past_end = true;
    return fail("end of file", IoStatus::end_of_file);
  }
  u.pos = u.file->read_line(u.pos, record);
  check_read(u);
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return IoStatus::ok;
}

IoStatus write_segmented(Unit& u, std::span<const std::uint8_t> record) {
  if (u.pos == 1 && u.file->byte_at(0) != start_byte) {
    const std::uint8_t start = start_byte;
    if (!u.file->write(0, &start, 1)) return fail("write failed");
  }
  IoStatus s = IoStatus::ok;
  if (record.size() <= block_bytes) {
    // One block: its two length bytes around the record, then the end byte.
    std::uint8_t block[block_bytes + 3];
    const auto n = static_cast<std::uint8_t>(record.size());
    block[0] = n;
    if (n > 0) std::memcpy(block + 1, record.data(), n);
    block[n + 1] = n;
    block[n + 2] = end_byte;
    s = write_at(u, block, n + 3u, 0);
  } else {
    Bytes& blocks = u.blocks;
    blocks.clear();
    append_segmented_blocks(record, blocks);
    blocks.push_back(end_byte);
    s = write_at(u, blocks.data(), blocks.size(), 0);
  }
  if (s == IoStatus::ok) u.pos -= 1;  // the next record replaces the end byte
  return s;
}

IoStatus read_segmented_record(Unit& u, Bytes& record) {
  if (u.past_end) return fail("end of file", IoStatus::end_of_file);
  const IoStatus s = read_segmented(*u.file, u.pos, record, last_reason);
  check_read(u);
  u.past_end = s == IoStatus::end_of_file;
  return s;
}

// Finds a unit for a direct statement. Record numbers start at 1, and a lower one would give a
// negative offset.
Unit* direct(int unit, int record) {
  Unit* u = find(unit);
  if (u && u->access != Access::direct) {
    last_reason = "not a direct-access unit";
    return nullptr;
  }
  if (u && record < 1) {
    last_reason = "record number below 1";
    return nullptr;
  }
  return u;
}

bool finite(const InItem& field) {
  if (const auto* x = std::get_if<float*>(&field.target())) return std::isfinite(**x);
  if (const auto* x = std::get_if<double*>(&field.target())) return std::isfinite(**x);
  return true;
}

// A real read that is no finite number ends the run like a failed read: no
// job holds one, and an error branch would take it for the end of its input.
IoStatus read_fields(const Unit& u, InList fields) {
  RecordReader reader(u.record);
  for (const InItem& f : fields) reader.item(f);
  if (reader.failed()) return fail("read past the end of the record");
  for (const InItem& f : fields)
    if (!finite(f)) run_time_error("read", u.number, shown_name(u), "value is not a finite number");
  return IoStatus::ok;
}

// read_fields for float fields only, from the record's bytes.
inline IoStatus read_reals(const Unit& u, const std::uint8_t* record, std::size_t size, std::span<float> fields) {
  const std::size_t whole = std::min(fields.size(), size / sizeof(float));
  bool finite = true;
  for (std::size_t i = 0; i < whole; ++i) {
    float v;
    std::memcpy(&v, record + i * sizeof(float), sizeof(float));
    fields[i] = v;
    finite = finite && std::isfinite(v);
  }
  if (whole < fields.size()) {
    // Every field from the first that does not fit reads as zero.
    std::fill(fields.begin() + static_cast<std::ptrdiff_t>(whole), fields.end(), 0.0f);
    return fail("read past the end of the record");
  }
  if (!finite) [[unlikely]]
    run_time_error("read", u.number, shown_name(u), "value is not a finite number");
  return IoStatus::ok;
}

// The result refers to the unit's own builder and is valid until the next build on that unit.
const Bytes& build(Unit& u, OutList fields) {
  u.builder.clear();
  for (const OutItem& f : fields) u.builder.item(f);
  return u.builder.record();
}

// End of file counts as a failure here too; a caller that expects it must use the try_ form.
void require(IoStatus s, std::string_view operation, int unit) {
  if (s != IoStatus::ok) unit_error(operation, unit);
}

}  // namespace

IoStatus try_open_unit(const UnitRequest& request) {
  register_exit_handler();
  if (unit_is_open(request.unit)) try_close_unit(request.unit);
  if (request.access == Access::direct && (request.record_length <= 0 || request.form != Form::unformatted))
    return fail("direct access needs unformatted records of a positive length");
  std::string reason;
  std::unique_ptr<BufferedFile> file;
  switch (request.disposition) {
    case Disposition::scratch:
      file = BufferedFile::open_scratch(reason);
      break;
    case Disposition::old_file:
      file = BufferedFile::open(request.name, BufferedFile::Opening::existing, reason);
      break;
    case Disposition::new_file:
      file = BufferedFile::open(request.name, BufferedFile::Opening::create_new, reason);
      break;
    case Disposition::unknown:
      file = BufferedFile::open(request.name, BufferedFile::Opening::either, reason);
      break;
  }
  if (!file) {
    last_reason = "open: " + reason;
    return IoStatus::error;
  }
  Unit u;
  u.number = request.unit;
  u.path = request.disposition == Disposition::scratch ? std::string() : request.name;
  u.form = request.form;
  u.access = request.access;
  u.record_length = static_cast<std::size_t>(request.access == Access::direct ? request.record_length : 0);
  u.file = std::move(file);
  u.pos = start_of(u);
  if (u.form == Form::unformatted && u.access == Access::sequential && u.file->created()) {
    // A new file is at once a valid empty one: 75, 130. An empty file that
    // was there is another writer's and stays as it is.
    const std::uint8_t empty[] = {start_byte, end_byte};
    u.file->write(0, empty, 2);
  }
  units()[request.unit] = std::move(u);
  return IoStatus::ok;
}

void open_unit(const UnitRequest& request) {
  if (try_open_unit(request) != IoStatus::ok)
    run_time_error("open", request.unit, request.disposition == Disposition::scratch ? "(scratch)" : request.name,
                   last_reason);
}

IoStatus try_close_unit(int unit, Keep keep) {
  const auto it = units().find(unit);
  if (it == units().end()) return IoStatus::ok;  // closing a unit not open does nothing
  Unit u = std::move(it->second);
  if (last_found == &it->second) last_found = nullptr;
  units().erase(it);
  const bool flushed = u.file->flush();
  u.file.reset();
  if (keep == Keep::delete_file && !u.path.empty() && ::unlink(u.path.c_str()) != 0)
    return fail("cannot delete the file");
  return flushed ? IoStatus::ok : fail("write failed");
}

void close_unit(int unit, Keep keep) {
  // Fetched before the close, after which the table no longer knows the name.
  const std::string path = unit_file_name(unit);
  if (try_close_unit(unit, keep) != IoStatus::ok) run_time_error("close", unit, path, last_reason);
}

IoStatus try_rewind_unit(int unit) {
  Unit* u = find(unit);
  if (!u) return IoStatus::error;
  // A direct unit has no sequential position to reset, so the call succeeds without moving
  // anything.
  if (u->access == Access::sequential) u->pos = start_of(*u);
  u->past_end = false;
  return IoStatus::ok;
}

void rewind_unit(int unit) { require(try_rewind_unit(unit), "rewind", unit); }

IoStatus try_backspace_unit(int unit) {
  Unit* u = find(unit);
  if (!u) return IoStatus::error;
  if (u->access != Access::sequential) return fail("backspace on a direct-access unit");
  if (u->past_end) {
    // Back over the end of the file: behind the last record.
    u->past_end = false;
    return IoStatus::ok;
  }
  if (u->form == Form::unformatted) {
    const bool stepped = step_back_segmented(*u->file, u->pos);
    check_read(*u);
    return stepped ? IoStatus::ok : fail("broken record before the position");
  }
  std::int64_t p = u->pos;
  if (p > 0 && u->file->byte_at(p - 1) == '\n') --p;
  while (p > 0 && u->file->byte_at(p - 1) != '\n') --p;
  check_read(*u);
  u->pos = p;
  return IoStatus::ok;
}

void backspace_unit(int unit) { require(try_backspace_unit(unit), "backspace", unit); }

bool unit_is_open(int unit) { return units().count(unit) != 0; }

bool inquire_exists(std::string_view path) {
  // The copy gives stat the terminated string it needs. A directory counts as existing too.
  struct stat st {};
  return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0;
}

bool at_end_of_file(int unit) {
  Unit* u = find(unit);
  // A unit that is not open or is direct is never at its end here.
  if (!u || u->access != Access::sequential) return false;
  if (u->past_end || u->pos >= u->file->size()) return true;
  // In an unformatted file the end byte still lies ahead when the records are used up, so the size
  // alone does not show the end.
  return u->form == Form::unformatted && u->file->byte_at(u->pos) == end_byte;
}

std::string unit_file_name(int unit) {
  const auto it = units().find(unit);
  if (it == units().end()) return "(not open)";
  return shown_name(it->second);
}

IoStatus try_write_line(int unit, std::string_view record) {
  Unit* u = sequential(unit, Form::formatted);
  return u ? write_text_record(*u, record) : IoStatus::error;
}

IoStatus try_read_line(int unit, std::string& record) {
  Unit* u = sequential(unit, Form::formatted);
  return u ? read_text_record(*u, record) : IoStatus::error;
}

IoStatus try_write_formatted(int unit, std::string_view format, OutList items) {
  Unit* u = sequential(unit, Form::formatted);
  if (!u) return IoStatus::error;
  // All records are formatted before the first is written, so a bad format leaves the file
  // unchanged. A write that fails part way leaves the records before it in the file.
  std::vector<std::string> records;
  if (format_records(format, items, records) != IoStatus::ok) return fail("bad format or item");
  for (const auto& r : records)
    if (const IoStatus s = write_text_record(*u, r); s != IoStatus::ok) return s;
  return IoStatus::ok;
}

void write_formatted(int unit, std::string_view format, OutList items) {
  require(try_write_formatted(unit, format, items), "write", unit);
}

IoStatus try_read_formatted(int unit, std::string_view format, InList targets) {
  Unit* u = sequential(unit, Form::formatted);
  if (!u) return IoStatus::error;
  const IoStatus s =
      read_formatted_records(format, [u](std::string& record) { return read_text_record(*u, record); }, targets);
  // An end of file passes through with its own reason; any other failure gets this general one.
  return s == IoStatus::error ? fail("bad field or format") : s;
}

void read_formatted(int unit, std::string_view format, InList targets) {
  require(try_read_formatted(unit, format, targets), "read", unit);
}

IoStatus try_write_list(int unit, OutList items) {
  Unit* u = sequential(unit, Form::formatted);
  return u ? write_text_record(*u, list_directed_record(items)) : IoStatus::error;
}

void write_list(int unit, OutList items) { require(try_write_list(unit, items), "write", unit); }

IoStatus try_read_list(int unit, InList targets) {
  Unit* u = sequential(unit, Form::formatted);
  if (!u) return IoStatus::error;
  // The callback lets a list of values run on over as many lines as it needs, each read moving the
  // unit's position.
  const IoStatus s = read_list_directed([u](std::string& record) { return read_text_record(*u, record); }, targets);
  return s == IoStatus::error ? fail("bad value") : s;
}

void read_list(int unit, InList targets) { require(try_read_list(unit, targets), "read", unit); }

IoStatus try_write_record(int unit, std::span<const std::uint8_t> record) {
  Unit* u = sequential(unit, Form::unformatted);
  return u ? write_segmented(*u, record) : IoStatus::error;
}

IoStatus try_read_record(int unit, Bytes& record) {
  Unit* u = sequential(unit, Form::unformatted);
  return u ? read_segmented_record(*u, record) : IoStatus::error;
}

IoStatus try_write_unformatted(int unit, OutList fields) {
  Unit* u = sequential(unit, Form::unformatted);
  return u ? write_segmented(*u, build(*u, fields)) : IoStatus::error;
}

void write_unformatted(int unit, OutList fields) { require(try_write_unformatted(unit, fields), "write", unit); }

IoStatus try_read_unformatted(int unit, InList fields) {
  Unit* u = sequential(unit, Form::unformatted);
  if (!u) return IoStatus::error;
  const IoStatus s = read_segmented_record(*u, u->record);
  return s == IoStatus::ok ? read_fields(*u, fields) : s;
}

IoStatus try_read_reals(int unit, std::span<float> fields) {
  Unit* u = sequential(unit, Form::unformatted);
  if (!u) return IoStatus::error;
  // A record of one block that lies in the page at hand is taken where it
  // lies; any other (the first record, whose start byte is checked, one
  // across pages, a broken one, the end) the way every record is read.
  if (!u->past_end && u->pos > 1) {
    const std::span<const std::uint8_t> here = u->file->bytes_from(u->pos);
    if (!here.empty()) {
      const std::size_t n = here[0];
      if (n <= block_bytes && here.size() >= n + 2 && here[n + 1] == here[0]) {
        check_read(*u);
        u->pos += static_cast<std::int64_t>(n) + 2;
        return read_reals(*u, here.data() + 1, n, fields);
      }
    }
  }
  const IoStatus s = read_segmented_record(*u, u->record);
  return s == IoStatus::ok ? read_reals(*u, u->record.data(), u->record.size(), fields) : s;
}

void read_unformatted(int unit, InList fields) { require(try_read_unformatted(unit, fields), "read", unit); }

IoStatus try_write_direct_record(int unit, int record, std::span<const std::uint8_t> bytes) {
  Unit* u = direct(unit, record);
  if (!u) return IoStatus::error;
  // A longer record would run into the next one, so it is refused and not cut.
  if (bytes.size() > u->record_length) return fail("record longer than the record length");
  Bytes& padded = u->blocks;
  padded.assign(bytes.begin(), bytes.end());
  // A shorter record is filled with zeros, so each write covers its whole slot.
  padded.resize(u->record_length, 0);
  // Record 3 of length 100 starts at 200. Both factors are widened before the multiplication, so
  // large files do not overflow an int.
  const auto at = static_cast<std::int64_t>(record - 1) * static_cast<std::int64_t>(u->record_length);
  return u->file->write(at, padded.data(), padded.size()) ? IoStatus::ok : fail("write failed");
}

IoStatus try_read_direct_record(int unit, int record, Bytes& bytes) {
  Unit* u = direct(unit, record);
  if (!u) return IoStatus::error;
  const auto at = static_cast<std::int64_t>(record - 1) * static_cast<std::int64_t>(u->record_length);
  if (at >= u->file->size()) return fail("end of file", IoStatus::end_of_file);
  bytes.assign(u->record_length, 0);
  u->file->read(at, bytes.data(), bytes.size());
  check_read(*u);
  return IoStatus::ok;
}

IoStatus try_write_direct(int unit, int record, OutList fields) {
  Unit* u = direct(unit, record);
  // The unit is checked before build, which needs its builder; try_write_direct_record then
  // repeats the check.
  return u ? try_write_direct_record(unit, record, build(*u, fields)) : IoStatus::error;
}

void write_direct(int unit, int record, OutList fields) {
  require(try_write_direct(unit, record, fields), "write", unit);
}

IoStatus try_read_direct(int unit, int record, InList fields) {
  Unit* u = direct(unit, record);
  if (!u) return IoStatus::error;
  const IoStatus s = try_read_direct_record(unit, record, u->record);
  return s == IoStatus::ok ? read_fields(*u, fields) : s;
}

void read_direct(int unit, int record, InList fields) {
  require(try_read_direct(unit, record, fields), "read", unit);
}

void unit_error(std::string_view operation, int unit) {
  // Callers must come here straight after the failure, before another statement replaces the
  // reason.
  run_time_error(operation, unit, unit_file_name(unit), last_reason.empty() ? "input/output error" : last_reason);
}

// Takes the first entry again each time, since closing erases it. That happens even when the close
// fails, so the loop ends.
void close_all_units() {
  while (!units().empty()) try_close_unit(units().begin()->first);
}

void close_every_unit_checked() {
  while (!units().empty()) close_unit(units().begin()->first);
}

// The reason is cleared last, because closing may set it.
void reset_units() {
  close_all_units();
  last_reason.clear();
}

}  // namespace services
