/*
 * Keeps open stdio files in a fixed table and moves whole lines through them by slot number.
 * c2open fills a free entry and c2close empties it; between them c2read and c2write find the entry
 * with open_stream and call prepare before they touch the file. The variants ending in _f convert
 * blank-padded texts and leave the work to the plain routines. The table is shared by all callers
 * without a lock, so threads must take turns.
 */
#include "services/text_streams.h"

#include <array>
#include <cstdio>

#include "services/status.h"
#include "services/text_helpers.h"

namespace services {
namespace {

// stdio requires a positioning call between a read and a write on one
// stream; the entry remembers which came last.
enum class LastAccess { none, read, write };

// A null file marks a free entry; c2open searches for it and open_stream refuses it.
struct Stream {
  std::FILE* file = nullptr;
  LastAccess last = LastAccess::none;
};

std::array<Stream, text_stream_slots> table;

Stream* open_stream(int slot) {
  if (slot < 0 || slot >= text_stream_slots || table[slot].file == nullptr) return nullptr;
  return &table[slot];
}

void prepare(Stream& stream, LastAccess access) {
  // A seek by 0 moves nothing but meets the stdio rule when the direction changes. A freshly
  // opened stream needs none.
  if (stream.last != LastAccess::none && stream.last != access) std::fseek(stream.file, 0, SEEK_CUR);
  stream.last = access;
}

// The blank-padded argument as the zero-terminated routines take it.
std::string unpadded(std::string_view text) {
  // Cut first and trimmed second, so blanks that end up last after the cut are dropped as well.
  text = text.substr(0, text_line_buffer);
  const int length = lentrm(text);
  return length == 0 ? " " : std::string(text.substr(0, static_cast<std::size_t>(length)));
}

void drop_trailing_returns(std::string& line) {
  while (!line.empty() && line.back() == '\r') line.pop_back();
}

// The buffer is full. The line still fits when only carriage returns stand
// between it and its end; otherwise the stream goes back to the first
// character not stored, so that the next read returns the rest.
int finish_full_line(std::FILE* file, std::string& line) {
  // Taken before looking ahead, because this is where the next read must start if the line goes
  // on. With size 4 and "abcdef", "abc" is stored, d is looked at, and the stream returns to d.
  const auto mark = std::ftell(file);
  if (mark < 0) return status::read_error;
  int c = std::getc(file);
  while (c == '\r') c = std::getc(file);
  if (c == '\n' || (c == EOF && !std::ferror(file))) {
    // A carriage return may have been stored as the last character that fitted: "ab\r\n" with room
    // for 3 stores "ab\r" and must give "ab".
    drop_trailing_returns(line);
    return status::ok;
  }
  if (c == EOF) return status::read_error;
  if (std::fseek(file, mark, SEEK_SET) != 0) return status::read_error;
  return status::too_long;
}

}  // namespace

void c2open(int& slot, std::string_view name, int mode, int& status) {
  // Indexed by the absolute mode, so the order must match the stream_ constants. The b keeps stdio
  // from translating line ends.
  static constexpr const char* modes[] = {"r+b", "rb", "w+b", "a+b"};
  slot = -1;
  status = status::ok;
  // Widened before the sign is changed, since the negated smallest int does not fit an int.
  const long long m = mode < 0 ? -static_cast<long long>(mode) : mode;
  if (m >= 4) {
    status = status::wrong_mode;
    return;
  }
  // Takes the lowest free entry, and does so before fopen, because "w+b" empties a file as soon as
  // it is opened.
  int free_entry = 0;
  while (free_entry < text_stream_slots && table[free_entry].file != nullptr) ++free_entry;
  if (free_entry == text_stream_slots) {
    status = status::no_slot;
    return;
  }
  std::FILE* file = std::fopen(std::string(name).c_str(), modes[m]);
  if (file == nullptr) {
    status = m == stream_create ? status::create_failed : status::not_open;
    return;
  }
  table[free_entry] = Stream{file, LastAccess::none};
  slot = free_entry;
}

void c2open_f(int& slot, std::string_view name, int mode, int& status) {
  c2open(slot, unpadded(name), mode, status);
}

void c2read(int slot, std::string& line, int size, int& status) {
  line.clear();
  Stream* stream = open_stream(slot);
  if (stream == nullptr) {
    status = status::no_slot;
    return;
  }
  prepare(*stream, LastAccess::read);
  const std::size_t room = size > 1 ? static_cast<std::size_t>(size - 1) : 0;
  // Tells an empty line from the end of the file: for "\n" the line is empty too, but a byte was
  // read.
  bool any_byte = false;
  for (;;) {
    // Checked before the next byte is taken, so a line that fills the buffer exactly is also
    // settled by finish_full_line.
    if (line.size() == room) {
      status = finish_full_line(stream->file, line);
      return;
    }
    const int c = std::getc(stream->file);
    if (c == EOF) {
      if (std::ferror(stream->file)) {
        status = status::read_error;
        return;
      }
      if (!any_byte) {
        status = status::not_found;
        return;
      }
      break;
    }
    any_byte = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  drop_trailing_returns(line);
  status = status::ok;
}

void c2read_f(int slot, std::string& line, int& status) {
  std::string buffer;
  c2read(slot, buffer, text_line_buffer, status);
  // Done whatever the status: at the end of the file the text becomes blank, and after too_long it
  // receives the first part.
  assign_padded(line, buffer);
}

void c2write(int slot, std::string_view line, int& status) {
  Stream* stream = open_stream(slot);
  if (stream == nullptr) {
    status = status::no_slot;
    return;
  }
  prepare(*stream, LastAccess::write);
  std::string bytes(line);
  bytes += "\r\n";
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream->file);
  // fwrite may only have filled the stdio buffer, so a failure to reach the disk can show up
  // later, in the status of c2close.
  status = written < bytes.size() ? status::write_error : status::ok;
}

void c2write_f(int slot, std::string_view line, int& status) { c2write(slot, unpadded(line), status); }

void c2close(int slot, int& status) {
  Stream* stream = open_stream(slot);
  if (stream == nullptr) {
    status = status::no_slot;
    return;
  }
  const bool closed = std::fclose(stream->file) == 0;
  *stream = Stream{};
  status = closed ? status::ok : status::not_open;
}

void c2close_f(int slot, int& status) { c2close(slot, status); }

void reset_text_streams() {
  for (auto& stream : table) {
    if (stream.file != nullptr) std::fclose(stream.file);
    stream = Stream{};
  }
}

}  // namespace services
