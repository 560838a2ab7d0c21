// The engine of the two data bases of coded records, the work-zone data
// base "zone.inf" and the tool journals "outil<n>.inf". Both are sequential
// typed record files of records (state, two-character code, value), each
// access locked, opened, worked and closed; deleted records are marked and
// reused; a memory table can stand in for the file. The two differ in
// their record types, their paths and their locks: a data base supplies
// those (CodedLayout and the three lock hooks), the engine does the rest.
//
// n is the cursor and the result of every record routine: read: the next
// live record of the type after record n (0: from the first), returned as
// its number or a negative status; write: n >= 1 rewrites record n, 0
// appends, n < 0 reuses a deleted record found after record -n - 1; delete:
// record n, or every record of the type when 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace records {

struct UnitDescriptor;

enum class ValueKind { none, text, integer, real, pair, placed_point };

struct CodedType {
  std::string_view code;       // two characters; the keyed slot's is variable
  std::string_view signature;  // the record description, 15 characters
  ValueKind kind;
};

// One record value. integer: ints[0]; real: reals[0]; pair: ints; placed
// point: ints[0] its type, reals X, Y, Zmax, Zmin.
struct CodedValue {
  std::string text;
  std::int32_t ints[2]{};
  float reals[4]{};
};

struct CodedLayout {
  std::vector<CodedType> types;  // [0] "??" (no type), [slot_type] the keyed slot
  int slot_type = 0;
  bool slot_key_refused = false;   // key 100 + slot_type refused with syntax
  bool strict_keyed_buffer = false;  // keyed file reads need a buffer above the value's size
  bool memory_long_text_message = false;  // the memory read names a text too long
  bool keyed_write_sets_slot = true;       // the journal writes the code without it
  const char* memory_name = "";    // "MemZone", in that message
};

inline constexpr int text_limit = 256;       // room of a text value, and of its work area
inline constexpr int state_offset = 20;      // state byte behind the record head
inline constexpr int signature_length = 15;

// (len div 80 + 1) x 80
int text_room(std::size_t length);

// The blank fill of the computation-side text reads: from the end of the
// text delivered, or the whole text after a failed read (n <= 0).
void fill_blanks_after(std::span<char> text, int n, int length);

// The zone directory with its trailing blanks dropped, and for the early
// layer one trailing separator; then "directory/name", checked or fixed by
// the layer's rule into a path of at most 126 characters (else too_long).
int data_base_path(std::string directory, std::string_view name, std::string& path);

class CodedBase {
 public:
  explicit CodedBase(const CodedLayout& layout) : layout_(layout) {}
  virtual ~CodedBase() = default;
  CodedBase(const CodedBase&) = delete;
  CodedBase& operator=(const CodedBase&) = delete;

  // The access cycle. open returns true on success; a failed open leaves
  // nothing open, and the close after it closes nothing.
  bool open(int& status);
  void close(int& status);
  void open_keep(int& status);
  void close_keep(int& status);
  bool keep_open() const { return keep_open_; }
  void at_exit();

  int unit() const { return unit_; }
  int open_mode() const { return mode_; }
  bool is_open() const { return opened_; }
  const std::string& path() const { return path_; }
  void set_written() { written_ = true; }

  // Types and codes.
  const CodedLayout& layout() const { return layout_; }
  ValueKind kind_of_type(int type) const;
  int code_type(std::string_view code) const;  // 0 when none
  std::array<char, 2> code_of_type(int type) const;
  void set_slot(int key);  // the two digits of key mod 100
  std::array<char, 2> slot() const { return slot_; }
  // The memory key of a record of the code: 100 + its type, or for the
  // slot's type and codes in no row the decimal value of the code.
  int key_of_code(std::string_view code) const;
  ValueKind kind_of_key(int key) const;
  int value_room(int key, std::size_t text_length) const;  // the memory rule

  // Records of the open data base.
  int find_next(int type, int& n, int& status);
  int read_record(int n, int type, int& status, char& state, CodedValue& value);
  int mark_deleted(int n);  // status

  // Whole accesses (open, work, close), file only.
  void read_value(int type, int& n, CodedValue& value);
  void write_value(int type, int& n, const CodedValue& value, std::array<char, 2> code);
  void delete_records(int& n, int type);
  void find_room(int key, int& room, int& n, bool reserve);
  void clear_after(int& n);
  void remove_file(int& status);  // closes and deletes the data base file

  // Text reads into a caller's buffer (the profile's fill, then the text
  // cut to size - 1 characters with a zero byte); typed value routines
  // that go to the memory table in memory mode.
  int read_text(int type, int& n, std::span<char> buffer);
  void read_typed(int type, int& n, CodedValue& value);
  void write_typed(int type, int& n, const CodedValue& value);
  void delete_typed(int& n, int type);

  // The keyed value layout in a caller's buffer.
  std::size_t keyed_size(ValueKind kind) const;
  void to_keyed(ValueKind kind, const CodedValue& value, std::span<char> out) const;
  CodedValue from_keyed(ValueKind kind, std::string_view bytes) const;

  // Access by numeric key: 101 to 100 + slot_type the coded types (the
  // last the slot as it stands), any other key from 0 up a text record
  // whose code is the two digits of key mod 100.
  int keyed_read(int& n, int key, std::span<char> buffer);  // the value's length
  void keyed_write(int& n, int key, std::string_view value);
  void keyed_delete(int& n, int key);  // key -1 is the data base's own
  void keyed_find(int& n, int key);
  void keyed_room(int& n, int& room);

  // The memory table.
  struct Entry {
    int key = -1;        // -1: free
    int room = 0;
    int file_key = -1;   // -1 unchanged since the load; else the key to rewrite or delete
    bool has_value = false;
    CodedValue value;
  };
  bool memory_mode() const { return memory_mode_; }
  bool memory_loaded() const { return loaded_; }
  const std::vector<Entry>& entries() const { return entries_; }
  void mem_open(int& status);
  void mem_load(int& status);
  void mem_store(int& status);
  void mem_close(int& status);
  void mem_free(int& status);
  int mem_read_key(int& n, int key, std::span<char> buffer);
  void mem_write_key(int& n, int key, std::string_view value);
  void mem_delete_key(int& n, int key);
  int mem_find_key(int n, int key) const;
  void mem_find_room(int key, int& room, int& n, bool reserve);
  void mem_list(const std::string& title) const;

  void reset();  // for tests: close for real, forget the table and the slot

 protected:
  // Builds the two paths of the next open into path_ (and the lock path);
  // returns a status.
  virtual int build_paths() = 0;
  virtual int acquire_lock() = 0;  // status
  virtual void release_lock() = 0;
  virtual bool lock_still_held() = 0;
  // Whether the kept-open data base serves this open (its lock still held).
  virtual bool keep_serves() { return lock_still_held(); }
  // After a real open and after a real close.
  virtual void opened_hook() {}
  virtual void closed_hook() {}

  std::string path_;

 private:
  bool open_file(int& status);
  void close_lost();  // keep-open mode after the lock went to another process
  bool header_changed(const UnitDescriptor& d) const;
  void note_header(const UnitDescriptor& d);
  void make_current(int& status);
  int read_raw(int n, std::vector<std::uint8_t>& data, bool& foreign, std::int64_t& at);
  void store_entries(int& status);

  const CodedLayout& layout_;
  int unit_ = 0;
  int mode_ = 0;
  bool opened_ = false;
  bool keep_open_ = false;
  bool written_ = false;
  int exit_sink_ = 0;  // error variable of a unit kept open between calls
  std::int32_t noted_count_ = 0;  // the header as the file holds it, keep-open mode
  std::int32_t noted_last_ = 0;
  std::array<char, 2> slot_{'0', '0'};

  std::vector<Entry> entries_;
  int file_records_ = 0;  // entries that stand for records of the file
  bool memory_mode_ = false;
  bool loaded_ = false;
  bool modified_ = false;
  bool rebuild_ = false;
};

}  // namespace records
