// Typed record files: the binary container of the work-zone data base, the
// tool journals, the part model and the facet base. A 160-byte header with
// the magic "TSLK", then variable-length sequential records or fixed-length
// direct records. A file keeps the byte order of the machine that made it;
// one whose magic reads "KLST" is converted value by value.
//
// Units are numbered from 1 and live in blocks of 16 descriptors; every
// open, positioning, read and write makes its unit the current unit, and
// the value routines (record_values.h) act on the current unit. The zone
// data base and the tool journal work on the current descriptor directly,
// so its fields are public.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

inline constexpr int header_size = 160;
inline constexpr int record_zero_size = 128;        // record 0 of a direct file
inline constexpr int initial_buffer = 128;
inline constexpr int max_record_length = 32767;     // record lengths are stored in 16 bits
inline constexpr int max_signature = 63;            // characters, without its zero byte

// Offsets of the header fields.
inline constexpr int header_last_offset = 8;    // sequential: head of the last record
inline constexpr int header_first_offset = 12;
inline constexpr int header_record_count = 16;
inline constexpr int header_kind = 154;         // 1 sequential, 0 direct
inline constexpr int header_typed = 155;        // 1 when records carry type signatures
inline constexpr int header_closed_at_exit = 156;

enum class OpenMode { read = 1, create = 2, update = 3 };

enum IoState { io_read = 0, io_write = 1, io_positioned = 2 };

struct RecordHead {
  std::int16_t length = 0;    // of what follows the head
  std::int16_t previous = 0;  // length of the record before
};

struct UnitDescriptor {
  int mode = 0;
  int unit_status = 0;              // last failure on the unit; cleared by an open
  int* error_variable = nullptr;    // caller's status of the latest call; none while closed
  int file = -1;                    // file descriptor
  std::string name;
  std::array<std::uint8_t, header_size> header{};  // native byte order while open
  std::int64_t position = 0;        // offset of the next read or write
  std::int32_t record_number = 0;
  int io_state = io_read;
  RecordHead current_head;
  RecordHead next_head;             // (0, length of the record last written or read)
  std::vector<std::uint8_t> buffer; // record buffer; size() >= buffer_capacity
  std::size_t cursor = 0;           // next value in the buffer
  std::vector<std::uint8_t> null_record;  // direct files only
  std::string signature;            // type signature of the file or the current record
  std::size_t signature_cursor = 0;
  int buffer_capacity = 0;
  char run_letter = 'X';
  int run_count = 0;
  int record_length = 0;            // direct record length, or data length of the last read
  bool open = false;
  bool foreign = false;             // the file has the other byte order
  bool pending = false;             // the buffer holds a record still to be written
  bool rewrite_in_place = false;    // the pending record replaces one inside the file
};

// Header fields of the image (native order while the unit is open).
std::int32_t header_int(const UnitDescriptor& d, int offset);
void set_header_int(UnitDescriptor& d, int offset, std::int32_t value);
inline bool is_sequential(const UnitDescriptor& d) { return d.header[header_kind] == 1; }
inline bool is_typed(const UnitDescriptor& d) { return d.header[header_typed] == 1; }

// The unit table.
UnitDescriptor* fb_unit(int unit);  // creates the unit's block; none below 1
int fb_freeunit();                  // first closed unit, or status::no_memory
void fb_freeunit_f(int& unit, int& status);

struct CurrentUnit {
  int number = 0;
  UnitDescriptor* descriptor = nullptr;
};
CurrentUnit& current_unit();
UnitDescriptor* set_current_unit(int unit);  // makes it current; its descriptor or none

// Opening and closing. The status is written only on failure.
void fbopens(int& unit, std::string_view name, int mode, int& status);
void fbopend(int& unit, std::string_view name, int mode, std::string_view description,
             int& status);
void fb_opend_f(int& unit, std::string_view name, int mode, std::string_view description,
                int& status);
int fb_close(int unit);
void fb_close_f(int unit, int& status);
// Writes the pending record and the header now; the unit stays open.
int fb_write_header(int unit);
// Lets go of the unit's file without writing anything into it.
void fb_release(int unit);
void fb_close_all();  // exit handler: marks, closes and forgets every unit
void fb_close_all_f();
[[noreturn]] void fb_stop();

// Internal steps shared with the value and descriptor layers.
int fb_fail(UnitDescriptor& d, int code, int* status = nullptr);  // returns code
void fb_register(UnitDescriptor& d, int& status);  // status becomes the error variable
// The start every positioning, read and write shares: the unit made
// current, open, and the caller's status registered. Null on failure.
UnitDescriptor* fb_enter(int unit, int& status);

void reset_record_units();  // for tests: close and forget every unit

}  // namespace records
