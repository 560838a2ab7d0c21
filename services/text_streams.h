// Text streams: a table of up to 100 open files through which the
// computation side reads and writes whole lines (parameter files, message
// texts). Files are opened in binary mode; lines are written with CR LF and
// read back whether they end in LF or CR LF. Every routine reports a status
// code of services/status.h.
#pragma once

#include <string>
#include <string_view>

namespace services {

inline constexpr int text_stream_slots = 100;  // slots 0 to 99
inline constexpr int text_line_buffer = 1024;  // a line holds at most 1023 characters

// Open modes; the absolute value of the mode counts.
inline constexpr int stream_update = 0;  // read and write an existing file
inline constexpr int stream_read = 1;    // read an existing file
inline constexpr int stream_create = 2;  // create or empty, read and write
inline constexpr int stream_append = 3;  // append, read

// Opens name as given. slot: the table entry (-1 on failure).
// status: 0; -13 mode 4 or more; -22 create failed; -12 other open failed;
// -11 all 100 entries taken (nothing is opened, so no file is emptied).
void c2open(int& slot, std::string_view name, int mode, int& status);
// The same for a blank-padded name (cut to 1024 characters, trailing blanks dropped).
void c2open_f(int& slot, std::string_view name, int mode, int& status);

// Reads one line into line (without its line end), storing at most size - 1
// characters. status: 0; -23 end of file; -25 read error (the line so far
// kept); -42 the line is longer: line holds its first size - 1 characters
// and the rest is left for the next read. A last line without a line end
// reads as an ordinary line.
void c2read(int slot, std::string& line, int size, int& status);
// c2read through the 1024-byte buffer into a blank-padded text: as many
// characters as fit in line.size(), the rest blanks.
void c2read_f(int slot, std::string& line, int& status);

// Writes the line and CR LF. status: 0, or -26 when fewer bytes are written.
void c2write(int slot, std::string_view line, int& status);
// The same for a blank-padded line (cut to 1024 characters, trailing blanks
// dropped; a line blank as a whole is written as one blank).
void c2write_f(int slot, std::string_view line, int& status);

// Closes the stream and frees its entry. status: 0, or -12 when the close
// failed (the stream is released all the same: it cannot be closed twice).
void c2close(int slot, int& status);
void c2close_f(int slot, int& status);

// A slot that is not open gives -11 in c2read, c2write and c2close.

void reset_text_streams();  // for tests: close every stream, empty the table

}  // namespace services
