// File units of the computation side: the one place that reads and writes
// the bytes of its formatted, unformatted sequential and direct files.
//
// Every statement has two forms: try_... returns the outcome for a
// statement with END= or ERR= branches; the plain form ends the run with
// the run-time I/O error (exit status 2) on an error or end of file. A
// read of the system that fails ends the run so in both forms: the bytes
// are there but cannot be had, which no branch may take for the end. There are no preconnected units: the console is its own
// channel (services/console.h).
#pragma once

#include <string>
#include <string_view>

#include "services/io_items.h"

namespace services {

enum class Form { formatted, unformatted };
enum class Access { sequential, direct };
enum class Disposition { old_file, new_file, unknown, scratch };
enum class Keep { keep, delete_file };

struct UnitRequest {
  int unit;
  std::string name{};  // ignored for scratch files
  Disposition disposition = Disposition::unknown;
  Form form = Form::formatted;
  Access access = Access::sequential;
  int record_length = 0;  // direct files: RECL in bytes
};

// Opening, closing, positioning. Opening an open unit closes it first.
IoStatus try_open_unit(const UnitRequest& request);
void open_unit(const UnitRequest& request);
IoStatus try_close_unit(int unit, Keep keep = Keep::keep);
void close_unit(int unit, Keep keep = Keep::keep);
IoStatus try_rewind_unit(int unit);
void rewind_unit(int unit);
IoStatus try_backspace_unit(int unit);  // one record back; at the start nothing
void backspace_unit(int unit);

// Inquiries.
bool unit_is_open(int unit);
bool inquire_exists(std::string_view path);
bool at_end_of_file(int unit);  // the next sequential read would meet the end
std::string unit_file_name(int unit);

// Formatted sequential records (lines written with CR LF; LF, CR LF and a
// last line without line end are read).
IoStatus try_write_formatted(int unit, std::string_view format, OutList items);
void write_formatted(int unit, std::string_view format, OutList items);
IoStatus try_read_formatted(int unit, std::string_view format, InList targets);
void read_formatted(int unit, std::string_view format, InList targets);
IoStatus try_write_list(int unit, OutList items);
void write_list(int unit, OutList items);
IoStatus try_read_list(int unit, InList targets);
void read_list(int unit, InList targets);
IoStatus try_write_line(int unit, std::string_view record);  // one record as it stands
IoStatus try_read_line(int unit, std::string& record);

// Unformatted sequential records, field by field (little-endian, no gaps),
// or as whole records of bytes (services/record_fields.h builds them).
IoStatus try_write_unformatted(int unit, OutList fields);
void write_unformatted(int unit, OutList fields);
IoStatus try_read_unformatted(int unit, InList fields);  // a field past the record is an error
void read_unformatted(int unit, InList fields);
// A record read into 32-bit reals only: the statement try_read_unformatted
// makes of the same float fields (the same outcomes, values, positions and
// stops), without an item list, for readers of millions of small records.
IoStatus try_read_reals(int unit, std::span<float> fields);
IoStatus try_write_record(int unit, std::span<const std::uint8_t> record);
IoStatus try_read_record(int unit, Bytes& record);

// Direct records: record n (from 1) at byte (n - 1) * RECL; a short record
// is padded with zero bytes; a record beyond the end is end of file.
IoStatus try_write_direct(int unit, int record, OutList fields);
void write_direct(int unit, int record, OutList fields);
IoStatus try_read_direct(int unit, int record, InList fields);
void read_direct(int unit, int record, InList fields);
IoStatus try_write_direct_record(int unit, int record, std::span<const std::uint8_t> bytes);
IoStatus try_read_direct_record(int unit, int record, Bytes& bytes);  // RECL bytes

// The run-time I/O error of a statement without the branch it needed:
// one console line naming the operation, the unit and its file; status 2.
[[noreturn]] void unit_error(std::string_view operation, int unit);

// Every way out of a run ends here: flushes and closes every unit (an
// unformatted file keeps its end byte). Registered to run at exit.
void close_all_units();
// The normal end of a run: closes every unit as close_unit does, so that
// the first that cannot be written whole is the run-time I/O error.
void close_every_unit_checked();
void reset_units();  // for tests: close every unit and forget the table

}  // namespace services
