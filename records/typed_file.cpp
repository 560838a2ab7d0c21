#include "records/typed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "records/file_bytes.h"
#include "records/record_values.h"
#include "services/file_search.h"
#include "services/name_expansion.h"
#include "services/platform.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

constexpr int block_size = 16;
constexpr char magic[] = "TSLK";

// Holds units base + 1 to base + 16, so base 16 serves units 17 to 32.
struct Block {
  int base = 0;
  std::array<UnitDescriptor, block_size> slots;
};

// Each block is allocated on its own, so descriptor addresses stay valid while the vector grows;
// the current unit depends on that.
struct UnitTable {
  std::vector<std::unique_ptr<Block>> blocks;  // in order of creation; searched newest first
  CurrentUnit current;
};

UnitTable& table() {
  static UnitTable t;
  return t;
}

Block* find_block(int base) {
  for (auto& block : table().blocks)
    if (block->base == base) return block.get();
  return nullptr;
}

// Callers reach table() before coming here, so the static table is built before the handler is
// registered. Exit runs these in reverse order, and the units are therefore closed before the
// table is destroyed.
Block* create_block(int base) {
  static bool exit_handler_registered = false;
  if (!exit_handler_registered) {
    exit_handler_registered = true;
    std::atexit(fb_close_all);
  }
  table().blocks.push_back(std::make_unique<Block>());
  table().blocks.back()->base = base;
  return table().blocks.back().get();
}

// The computation side names its record files with variables ("$TSLZONE")
// and path lists: expand the name; a comma left in the result is a list of
// directories, searched by the resolver. An undefined variable still opens
// the expanded name.
std::string record_file_path(std::string_view name, int& status) {
  std::string path;
  status = services::expand_name(name, path);
  if (status != status::ok && status != status::undefined) return path;
  const auto last = path.find_last_not_of(" \t\r\n");
  path.erase(last == std::string::npos ? 0 : last + 1);
  if (path.find(',') == std::string::npos) {
    if (!services::path_fits_system(path)) status = status::too_long;
    return path;
  }
  std::string resolved;
  const int result = services::resolve_path(name, resolved);
  if (result != status::ok && !(result == status::undefined && resolved.find(',') == std::string::npos))
    status = result;
  return resolved;
}

// Releases the file without writing anything; a pending record is dropped. Name, header and unit
// status survive, so the reason for a failed open can still be read.
void close_file(UnitDescriptor& d) {
  if (d.file >= 0) ::close(d.file);
  d.file = -1;
  d.buffer = {};
  d.null_record = {};
  d.open = false;
  d.pending = false;
  d.rewrite_in_place = false;
  d.error_variable = nullptr;
}

// The header and the file position are left alone, because each open sets them afterwards. The
// letter 'X' stands for no run begun.
void reset_record_state(UnitDescriptor& d) {
  d.signature.clear();
  d.signature_cursor = 0;
  d.record_number = 0;
  d.null_record = {};
  d.buffer.assign(initial_buffer, 0);
  d.buffer_capacity = initial_buffer;
  d.cursor = 0;
  d.run_letter = 'X';
  d.run_count = 0;
  d.record_length = 0;
  d.current_head = {};
  d.next_head = {};
  d.pending = false;
  d.rewrite_in_place = false;
}

// Swaps the four-byte fields from the given offset through the one at 20. Reading starts at 4
// because the magic has already been turned round; writing starts at 0 to turn it as well.
void reverse_header_fields(std::array<std::uint8_t, header_size>& image, int from) {
  for (int offset = from; offset <= 20; offset += 4)
    std::reverse(image.begin() + offset, image.begin() + offset + 4);
}

// The magic itself tells the byte order: as written it means native, reversed it means foreign,
// and anything else is refused.
int header_read(UnitDescriptor& d) {
  if (!bytes::read_at(d.file, 0, d.header.data(), header_size)) return status::read_error;
  if (std::equal(magic, magic + 4, d.header.begin())) {
    d.foreign = false;
    return status::ok;
  }
  std::reverse(d.header.begin(), d.header.begin() + 4);
  if (!std::equal(magic, magic + 4, d.header.begin())) return status::bad_magic;
  d.foreign = true;
  reverse_header_fields(d.header, 4);
  return status::ok;
}

// Image of a new header in native order.
void header_new_image(UnitDescriptor& d, bool sequential, std::int32_t first_offset) {
  d.foreign = false;
  d.header.fill(0);
  std::copy(magic, magic + 4, d.header.begin());
  set_header_int(d, 4, -1);
  set_header_int(d, header_first_offset, first_offset);
  set_header_int(d, header_last_offset, sequential ? first_offset : first_offset + record_zero_size);
  set_header_int(d, header_record_count, 0);
  d.header[152] = 1;
  d.header[153] = 1;
  d.header[header_kind] = sequential ? 1 : 0;
  d.header[header_typed] = 1;
}

bool header_write(UnitDescriptor& d) {
  d.header[152] = 1;
  d.header[153] = 1;
  // The swap is done on a copy, so the descriptor's header stays in native order for header_int.
  auto image = d.header;
  if (d.foreign) reverse_header_fields(image, 0);
  return bytes::write_at(d.file, 0, image.data(), header_size);
}

struct DirectDescription {
  std::string signature;
  int record_length = 0;
};

// Tokens of up to three digits and a letter; neighbours of one letter merge
// into one type group.
int parse_direct_description(std::string_view text, DirectDescription& out) {
  // The text "3I,2I,R" gives "005I 001R ". Blank text is accepted and gives an empty signature
  // with a record length of 0.
  text = bytes::trim_trailing(text);
  char letter = 'X';
  int count = 0;
  int groups = 0;
  const auto close_group = [&]() -> bool {
    if (letter == 'X') return true;
    // Twelve groups of five characters make 60, which fits the limit of 63. A merged count above
    // 999 is refused, not split: "600I,500I" fails.
    if (count > 999 || ++groups > 12) return false;
    out.signature += bytes::group_text(count, letter);
    return true;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 32 || c == ',') {
      ++i;
      continue;
    }
    int digits = 0;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (++digits > 3) return status::syntax;
      value = value * 10 + (text[i++] - '0');
    }
    if (i == text.size()) return status::syntax;
    // The letter must follow its digits directly, so "3 I" is a syntax error. Without digits the
    // count is one.
    const char t = text[i++];
    if (std::string_view("LCWIRD").find(t) == std::string_view::npos) return status::syntax;
    if (digits == 0) value = 1;
    if (t != letter) {
      if (!close_group()) return status::syntax;
      letter = t;
      count = 0;
    }
    count += value;
    out.record_length += value * bytes::letter_size(t);
    // Testing after every token keeps the sum from overflowing, as one token adds at most 999
    // values.
    if (out.record_length > max_record_length) return status::syntax;
  }
  return close_group() ? status::ok : status::syntax;
}

// The null record: the largest value of each type group, true, "*".
std::vector<std::uint8_t> null_record_of(const UnitDescriptor& d) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(d.record_length), 0);
  std::size_t at = 0;
  for (std::size_t g = 0; g + 5 <= d.signature.size(); g += 5) {
    const int count = std::atoi(d.signature.substr(g, 3).c_str());
    const char letter = d.signature[g + 3];
    for (int k = 0; k < count; ++k) {
      // Values are packed without padding and stored in the file's byte order, so the header must
      // have been read or made before this runs.
      std::uint8_t* p = image.data() + at;
      switch (letter) {
        case 'L': *p = 1; break;
        case 'C': *p = '*'; break;
        case 'W': bytes::store<std::int16_t>(p, 32767, d.foreign); break;
        case 'I': bytes::store<std::int32_t>(p, INT_MAX, d.foreign); break;
        case 'R': bytes::store<float>(p, FLT_MAX, d.foreign); break;
        case 'D': bytes::store<double>(p, DBL_MAX, d.foreign); break;
      }
      at += static_cast<std::size_t>(bytes::letter_size(letter));
    }
  }
  return image;
}

// The steps both opens share: the name trimmed, the unit chosen, made
// current and checked free. Null on failure (status written).
UnitDescriptor* begin_open(int& unit, std::string_view& name, int& status) {
  name = bytes::trim_trailing(name);
  if (unit == 0) unit = fb_freeunit();
  UnitDescriptor* d = unit < 1 ? nullptr : set_current_unit(unit);
  if (!d) {
    status = status::no_slot;
    return nullptr;
  }
  // An open unit keeps its file, its status and its error variable.
  if (d->open) {
    status = status::already_open;
    return nullptr;
  }
  fb_register(*d, status);
  d->name = std::string(name);
  return d;
}

// Update and create need reading as well as writing, since an existing header is read before
// anything is added.
int open_flags(int mode) {
  return mode == static_cast<int>(OpenMode::read) ? O_RDONLY : O_RDWR;
}

int open_sequential(UnitDescriptor& d, int mode) {
  if (mode < 1 || mode > 3) return status::wrong_mode;
  const bool create = mode == static_cast<int>(OpenMode::create);
  d.file = bytes::open_file(d.name, open_flags(mode) | (create ? O_CREAT | O_TRUNC : 0));
  if (d.file < 0) return status::missing;
  reset_record_state(d);
  if (create) {
    header_new_image(d, true, header_size);
    if (!bytes::write_at(d.file, 0, d.header.data(), header_size)) return status::write_error;
    d.position = header_size;
    d.io_state = io_write;
    return status::ok;
  }
  if (const int r = header_read(d); r != status::ok) return r;
  if (!is_sequential(d)) return status::wrong_mode;
  std::uint8_t head[4];
  if (mode == static_cast<int>(OpenMode::read)) {
    d.position = header_int(d, header_first_offset);
    if (!bytes::read_at(d.file, d.position, head, 4)) return status::read_error;
  } else {
    d.position = header_int(d, header_last_offset);
    d.record_number = header_int(d, header_record_count);
    if (d.record_number != 0) {
      if (!bytes::read_at(d.file, d.position, head, 4)) return status::read_error;
      const std::int16_t length = bytes::load<std::int16_t>(head, d.foreign);
      if (length < 0) return status::read_error;
      d.next_head = {0, length};
      d.position += 4 + length;
    }
  }
  d.io_state = io_read;
  return status::ok;
}

// The stored signature must begin with the one asked for. When it goes
// on beyond it, the records are those of the stored signature: its record
// length and its signature are the unit's, so that records are read and
// written where they lie.
int check_stored_signature(UnitDescriptor& d) {
  if (!is_typed(d)) return status::ok;
  char stored[64];
  if (!bytes::read_at(d.file, header_size, stored, sizeof stored)) return status::read_error;
  if (d.signature.compare(0, d.signature.size(), stored, d.signature.size()) != 0) return status::mismatch;
  const std::string_view whole(stored, ::strnlen(stored, sizeof stored));
  if (whole.size() == d.signature.size()) return status::ok;
  DirectDescription own;
  if (parse_direct_description(whole, own) != status::ok || own.signature.compare(0, d.signature.size(), d.signature) != 0)
    return status::mismatch;
  d.signature = own.signature;
  d.record_length = own.record_length;
  return status::ok;
}

// The one check of the header words that place the records, against the
// file's length and in 64 bits: a first offset or a record count that
// puts record 0 or the last record past the end is a damaged file. Every
// record position computed later then stays inside the file or just
// behind its last record.
int check_direct_extent(const UnitDescriptor& d) {
  struct stat st{};
  if (::fstat(d.file, &st) != 0) return status::read_error;
  const std::int64_t first = header_int(d, header_first_offset);
  const std::int64_t count = header_int(d, header_record_count);
  if (first < header_size || count < 0) return status::read_error;
  const std::int64_t end = first + record_zero_size + count * std::int64_t{d.record_length};
  return end <= static_cast<std::int64_t>(st.st_size) ? status::ok : status::read_error;
}

int open_direct(UnitDescriptor& d, int mode, const DirectDescription& description) {
  if (mode < 1 || mode > 3) return status::wrong_mode;
  reset_record_state(d);
  d.signature = description.signature;
  d.record_length = description.record_length;
  const bool create = mode == static_cast<int>(OpenMode::create);
  if (create) ::unlink(d.name.c_str());
  d.file = bytes::open_file(d.name, open_flags(mode));
  // Only a missing file is made: an existing one that failed to open (EIO,
  // a full file table) is an error of this open, never emptied by it.
  if (d.file < 0 && mode != static_cast<int>(OpenMode::read) && errno == ENOENT) {
    d.file = bytes::open_file(d.name, O_RDWR | O_CREAT | (create ? O_TRUNC : O_EXCL));
    if (d.file < 0) return status::missing;
    const auto first = static_cast<std::int32_t>(header_size + d.signature.size() + 1);
    header_new_image(d, false, first);
    const std::vector<std::uint8_t> record_zero(record_zero_size, 0);
    if (!bytes::write_at(d.file, 0, d.header.data(), header_size) ||
        !bytes::write_at(d.file, header_size, d.signature.c_str(), d.signature.size() + 1) ||
        !bytes::write_at(d.file, first, record_zero.data(), record_zero.size()))
      return status::write_error;
    d.position = first + record_zero_size;
    d.io_state = io_write;
  } else {
    if (d.file < 0) return status::missing;
    if (const int r = header_read(d); r != status::ok) return r;
    if (is_sequential(d)) return status::wrong_mode;
    if (const int r = check_stored_signature(d); r != status::ok) return r;
    if (const int r = check_direct_extent(d); r != status::ok) return r;
    const std::int64_t first = header_int(d, header_first_offset);
    const std::int32_t count = header_int(d, header_record_count);
    if (mode == static_cast<int>(OpenMode::update)) {
      d.position = first + record_zero_size + std::int64_t{count} * d.record_length;
      d.record_number = count;
    } else {
      d.position = first + record_zero_size;
    }
    d.io_state = io_positioned;
  }
  d.buffer.assign(static_cast<std::size_t>(std::max(d.record_length, initial_buffer)), 0);
  d.buffer_capacity = d.record_length;
  d.null_record = null_record_of(d);
  return status::ok;
}

// Ends an open: the unit open on success; closed, with the failure kept as
// its status, otherwise.
void finish_open(UnitDescriptor& d, int result, int& status) {
  // The caller's status is written only on failure; a success leaves whatever it held.
  if (result == status::ok) {
    d.unit_status = status::ok;
    d.pending = false;
    d.open = true;
    return;
  }
  close_file(d);
  d.unit_status = result;
  status = result;
}

}  // namespace

std::int32_t header_int(const UnitDescriptor& d, int offset) {
  return bytes::load<std::int32_t>(d.header.data() + offset, false);
}

void set_header_int(UnitDescriptor& d, int offset, std::int32_t value) {
  bytes::store(d.header.data() + offset, value, false);
}

UnitDescriptor* fb_unit(int unit) {
  if (unit < 1) return nullptr;
  // Unit 17 gives base 16 and slot 0; unit 16 gives base 0 and slot 15.
  const int base = (unit - 1) / block_size * block_size;
  Block* block = find_block(base);
  if (!block) block = create_block(base);
  return &block->slots[static_cast<std::size_t>((unit - 1) % block_size)];
}

// Nothing is reserved here: until the unit is opened, a second call can return the same number.
int fb_freeunit() {
  auto& blocks = table().blocks;
  if (blocks.empty()) create_block(0);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    for (int slot = 0; slot < block_size; ++slot)
      if (!(*it)->slots[static_cast<std::size_t>(slot)].open) return (*it)->base + slot + 1;
  // Bases may have gaps, because fb_unit creates a block for whatever number it is asked about, so
  // each candidate is looked up.
  int base = block_size;
  while (find_block(base)) base += block_size;
  create_block(base);
  return base + 1;
}

void fb_freeunit_f(int& unit, int& status) {
  unit = fb_freeunit();
  status = status::ok;
  if (unit < 0) {
    unit = 0;
    status = status::no_memory;
  }
}

CurrentUnit& current_unit() { return table().current; }

UnitDescriptor* set_current_unit(int unit) {
  // A unit below 1 still replaces the current one, with a null descriptor.
  table().current = {unit, fb_unit(unit)};
  return table().current.descriptor;
}

// Returns the code so that a caller can pass it straight on. The registered variable is written
// only while the unit is open, and a null status is allowed.
int fb_fail(UnitDescriptor& d, int code, int* status) {
  d.unit_status = code;
  if (status) *status = code;
  if (d.open && d.error_variable) *d.error_variable = code;
  return code;
}

UnitDescriptor* fb_enter(int unit, int& status) {
  UnitDescriptor* d = set_current_unit(unit);
  if (!d) {
    status = status::no_slot;
    return nullptr;
  }
  if (!d->open) {
    d->unit_status = status::not_open;
    status = status::not_open;
    return nullptr;
  }
  fb_register(*d, status);
  return d;
}

// Keeps the address, not the value: the variable must outlive the open unit, or be replaced by a
// later fb_enter, because fb_fail writes through it.
void fb_register(UnitDescriptor& d, int& status) { d.error_variable = &status; }

void fbopens(int& unit, std::string_view name, int mode, int& status) {
  UnitDescriptor* d = begin_open(unit, name, status);
  if (!d) return;
  d->mode = mode;
  finish_open(*d, open_sequential(*d, mode), status);
}

void fbopend(int& unit, std::string_view name, int mode, std::string_view description,
             int& status) {
  DirectDescription parsed;
  name = bytes::trim_trailing(name);
  if (const int r = parse_direct_description(description, parsed); r != status::ok) {
    status = r;
    return;
  }
  UnitDescriptor* d = begin_open(unit, name, status);
  if (!d) return;
  d->mode = mode;
  finish_open(*d, open_direct(*d, mode, parsed), status);
}

void fb_opend_f(int& unit, std::string_view name, int mode, std::string_view description,
                int& status) {
  status = status::ok;
  const std::string path = record_file_path(bytes::trim_trailing(name), status);
  // An undefined variable does not stop the open, and its status remains with the caller if the
  // open succeeds.
  if (status != status::ok && status != status::undefined) return;
  fbopend(unit, path, mode, description, status);
}

namespace {

// The open unit, its pending record written first; the status otherwise.
int open_unit_with_record_written(int unit, UnitDescriptor*& d) {
  d = fb_unit(unit);
  if (!d) return status::no_slot;
  if (!d->open) return status::not_open;
  if (d->pending) return fb_write_record(*d);
  return status::ok;
}

}  // namespace

int fb_close(int unit) {
  UnitDescriptor* d = nullptr;
  if (const int r = open_unit_with_record_written(unit, d); r != status::ok) return r;
  bool written = true;
  if (d->mode != static_cast<int>(OpenMode::read)) {
    written = header_write(*d);
    if (written && !is_sequential(*d) && is_typed(*d))
      written = bytes::write_at(d->file, header_size, d->signature.data(), d->signature.size());
  }
  const bool closed = ::close(d->file) == 0;
  d->file = -1;
  close_file(*d);
  return written && closed ? status::ok : status::write_error;
}

void fb_close_f(int unit, int& status) { status = fb_close(unit); }

int fb_write_header(int unit) {
  UnitDescriptor* d = nullptr;
  if (const int r = open_unit_with_record_written(unit, d); r != status::ok) return r;
  if (d->mode == static_cast<int>(OpenMode::read)) return status::ok;
  return header_write(*d) ? status::ok : status::write_error;
}

void fb_release(int unit) {
  if (UnitDescriptor* d = fb_unit(unit); d && d->open) close_file(*d);
}

void fb_close_all() {
  auto& t = table();
  for (auto it = t.blocks.rbegin(); it != t.blocks.rend(); ++it) {
    Block& block = **it;
    for (int slot = 0; slot < block_size; ++slot) {
      UnitDescriptor& d = block.slots[static_cast<std::size_t>(slot)];
      if (!d.open) continue;
      // Must be set before fb_close, which writes the header; a unit opened for reading never
      // stores it.
      d.header[header_closed_at_exit] = 1;
      fb_close(block.base + slot + 1);
      close_file(d);  // a close that failed on its pending record still lets go of the file
    }
  }
  // Destroys every descriptor, so pointers obtained from fb_unit end here and the current unit has
  // to be cleared with them.
  t.blocks.clear();
  t.current = {};
}

void fb_close_all_f() { fb_close_all(); }

// Ending through exit runs the registered handler, which closes the units still open.
void fb_stop() { std::exit(1); }

void reset_record_units() { fb_close_all(); }

}  // namespace records
