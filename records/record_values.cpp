/*
 * Moves values between caller variables and the buffer of a unit's record, and whole records
 * between that buffer and the file. fb_write and fb_writed only start a record; the puts then fill
 * it at the cursor, and it reaches the file when a later write or read call finds it pending, or
 * through fb_write_record directly. fb_read and fb_readd load a whole record, from which the gets
 * take values in order. The puts and gets name no unit but work on the current one. The run letter
 * and count tie the values of typed records to their signature.
 */
#include "records/record_values.h"

#include <functional>

#include "records/file_bytes.h"
#include "records/type_groups.h"
#include "services/status.h"

namespace records {
namespace {

namespace status = services::status;

// Null also when there is a current descriptor that is not open; the puts and gets answer both
// cases with not_open.
UnitDescriptor* active_unit() {
  UnitDescriptor* d = current_unit().descriptor;
  return d && d->open ? d : nullptr;
}

// For records from 1 on. Record 0 has a size of its own, so the others start behind it: with a
// record length of 100, record 3 lies 200 bytes after the end of record 0. The 64-bit record
// number keeps the product from overflowing an int.
std::int64_t direct_offset(const UnitDescriptor& d, std::int64_t record) {
  return std::int64_t{header_int(d, header_first_offset)} + record_zero_size + (record - 1) * d.record_length;
}

bool writable(const UnitDescriptor& d) {
  return d.mode == static_cast<int>(OpenMode::create) ||
         d.mode == static_cast<int>(OpenMode::update);
}

// A record being built exists only in the buffer. This must run before the buffer or the position
// is used for another record, or the values put so far would be lost.
int write_pending(UnitDescriptor& d) { return d.pending ? fb_write_record(d) : status::ok; }

// The letter X with a count of 0 stands for no run. No put uses that letter, so the first put of a
// sequential typed record begins a new run; in a direct typed record the zero count makes the
// first put fetch a group.
void start_record(UnitDescriptor& d) {
  d.pending = true;
  d.cursor = 0;
  d.signature_cursor = 0;
  d.run_letter = 'X';
  d.run_count = 0;
}

// Reads the record after record_number, which is the last one reached: with 3 records in the file,
// a unit at 2 reads record 3 and a unit at 3 gets not_found. The number goes up only at the end,
// once the record has been read.
void read_next(UnitDescriptor& d, int& status) {
  if (d.record_number >= header_int(d, header_record_count)) {
    fb_fail(d, status::not_found, &status);
    return;
  }
  if (write_pending(d) != status::ok) return;
  if (d.io_state == io_write) d.io_state = io_positioned;
  if (is_sequential(d)) {
    std::uint8_t head[4];
    if (!bytes::read_at(d.file, d.position, head, 4)) {
      fb_fail(d, status::read_error, &status);
      return;
    }
    const RecordHead read_head{bytes::load<std::int16_t>(head, d.foreign),
                               bytes::load<std::int16_t>(head + 2, d.foreign)};
    const int n = read_head.length;
    // A negative length would become a huge size in the cast for read_at below.
    if (n < 0) {
      fb_fail(d, status::read_error, &status);
      return;
    }
    // The buffer grows here but does not shrink. Dropping its old contents is harmless, because
    // the record body is read over them next.
    if (d.buffer_capacity < n) {
      d.buffer.assign(static_cast<std::size_t>(n) + 4, 0);
      d.buffer_capacity = n;
    }
    if (!bytes::read_at(d.file, d.position + 4, d.buffer.data(), static_cast<std::size_t>(n))) {
      fb_fail(d, status::read_error, &status);
      return;
    }
    d.current_head = read_head;
    // The length just read is kept as the previous length, the second field in the head of a
    // record written behind this one.
    d.next_head = {0, read_head.length};
    d.position += 4 + n;
    d.record_length = n;
    d.cursor = 0;
    d.signature_cursor = 0;
    if (is_typed(d)) {
      if (const int r = take_record_signature(d); r != status::ok) {
        fb_fail(d, r, &status);
        return;
      }
    }
  } else {
    // A record_number of -1 means that record 0 comes next, and its size differs from
    // record_length.
    const int size = d.record_number == -1 ? record_zero_size : d.record_length;
    if (!bytes::read_at(d.file, d.position, d.buffer.data(), static_cast<std::size_t>(size))) {
      fb_fail(d, status::read_error, &status);
      return;
    }
    d.position += size;
    d.cursor = 0;
    d.signature_cursor = 0;
  }
  d.io_state = io_read;
  d.run_letter = 'X';
  d.run_count = 0;
  d.record_number += 1;
  status = d.unit_status;
}

// Reserves n values of one letter at the cursor, by the rules of building
// (a sequential record, record 0) or checking (direct records from 1 on).
int reserve_put(UnitDescriptor& d, char letter, int n, std::size_t size) {
  const std::size_t need = static_cast<std::size_t>(n) * size;
  const bool sequential = is_sequential(d);
  if (sequential || d.record_number == 0) {
    // Size first: a refused put must not count its values into the run.
    if (!sequential && d.cursor + need > record_zero_size) return status::past_end;
    // Only the values are counted here. The signature of a typed record is added later, so
    // fb_write_record checks the full length again.
    if (sequential && d.cursor + need > max_record_length) return status::no_room;
    if (sequential && is_typed(d)) {
      // Puts of the same letter in a row merge: two characters and then three make one run of 5 C.
      // Another letter closes the run first, so that the signature lists the runs in the order of
      // the values.
      if (d.run_letter == letter) {
        d.run_count += n;
      } else {
        if (const int r = close_run(d); r != status::ok) return r;
        d.run_letter = letter;
        d.run_count = n;
      }
    }
    // Growing by need is enough as long as the cursor is within the capacity, and resize keeps the
    // values already put.
    if (static_cast<std::size_t>(d.buffer_capacity) < d.cursor + need) {
      d.buffer_capacity += static_cast<int>(need);
      if (d.buffer.size() < static_cast<std::size_t>(d.buffer_capacity))
        d.buffer.resize(static_cast<std::size_t>(d.buffer_capacity), 0);
    }
    return status::ok;
  }
  if (is_typed(d)) {
    if (d.run_count == 0) {
      if (const int r = next_group(d); r != status::ok) return r;
    }
    if (d.run_letter != letter) return status::mismatch;
    if (d.run_count < n) return status::no_room;
    d.run_count -= n;
  }
  if (d.cursor + need > static_cast<std::size_t>(d.record_length)) return status::past_end;
  return status::ok;
}

// Reserves before it fills, so a refused put leaves the buffer's bytes and the cursor as they
// were. The address for fill must be taken after reserve_put, which may reallocate the buffer. A
// count below 1 succeeds without storing anything.
int put_raw(char letter, int n, std::size_t size,
            const std::function<void(std::uint8_t*, bool foreign)>& fill) {
  UnitDescriptor* d = active_unit();
  if (!d) return status::not_open;
  if (n < 1) return status::ok;
  if (const int r = reserve_put(*d, letter, n, size); r != status::ok) return fb_fail(*d, r);
  fill(d->buffer.data() + d->cursor, d->foreign);
  d->cursor += static_cast<std::size_t>(n) * size;
  return status::ok;
}

// Checks n values of one letter at the cursor against the record's bounds
// and its signature; bytes is what they take in the record.
int check_get(UnitDescriptor& d, char letter, int n, std::size_t bytes_needed) {
  const std::size_t bound = std::min<std::size_t>(
      d.buffer.size(),
      d.record_number == 0 ? record_zero_size : static_cast<std::size_t>(d.record_length));
  // Record 0 is read without a type check. Asking for more values than the group has left gives
  // mismatch here, where a put gives no_room.
  if (d.record_number != 0 && is_typed(d)) {
    if (d.run_count == 0) {
      if (const int r = next_group(d); r != status::ok) return r;
    }
    if (d.run_letter != letter || d.run_count < n) return status::mismatch;
    d.run_count -= n;
  }
  return d.cursor + bytes_needed > bound ? status::past_end : status::ok;
}

int get_raw(char letter, int n, std::size_t size,
            const std::function<void(const std::uint8_t*, bool foreign)>& copy) {
  UnitDescriptor* d = active_unit();
  if (!d) return status::not_open;
  if (n < 1) return status::ok;
  const std::size_t need = static_cast<std::size_t>(n) * size;
  if (const int r = check_get(*d, letter, n, need); r != status::ok) return fb_fail(*d, r);
  copy(d->buffer.data() + d->cursor, d->foreign);
  d->cursor += need;
  return status::ok;
}

// The values go through bytes::store because the cursor may stand at any byte, for example after a
// single character, so the target need not be aligned for T.
template <typename T>
int put_numbers(char letter, std::span<const T> values) {
  return put_raw(letter, static_cast<int>(values.size()), sizeof(T),
                 [&](std::uint8_t* p, bool foreign) {
                   for (const T v : values) {
                     bytes::store(p, v, foreign);
                     p += sizeof(T);
                   }
                 });
}

template <typename T>
int get_numbers(char letter, std::span<T> values) {
  return get_raw(letter, static_cast<int>(values.size()), sizeof(T),
                 [&](const std::uint8_t* p, bool foreign) {
                   for (T& v : values) {
                     v = bytes::load<T>(p, foreign);
                     p += sizeof(T);
                   }
                 });
}

}  // namespace

void fb_write(int unit, int& status) {
  UnitDescriptor* d = fb_enter(unit, status);
  if (!d) return;
  if (!writable(*d)) {
    fb_fail(*d, status::wrong_mode, &status);
    return;
  }
  if (write_pending(*d) != status::ok) return;
  const std::int32_t count = header_int(*d, header_record_count);
  if (is_sequential(*d)) {
    // A sequential record is always added behind the last one, so that a
    // unit positioned inside the file never overwrites the records after it.
    // The record number cannot tell where the unit stands (a seek or a
    // descriptor read leaves it at the record after the one it reached), so
    // the end is found from the header's last record.
    if (count > 0) {
      std::uint8_t head[4];
      const std::int32_t last = header_int(*d, header_last_offset);
      if (!bytes::read_at(d->file, last, head, 4)) {
        fb_fail(*d, status::read_error, &status);
        return;
      }
      const std::int16_t length = bytes::load<std::int16_t>(head, d->foreign);
      // The stored length leaves out the 4 bytes of the head: a last record at offset 1000 with
      // length 50 puts the new one at 1054. A negative length counts as 0, so the position cannot
      // fall back into that head.
      d->position = std::int64_t{last} + 4 + std::max<std::int16_t>(length, 0);
      d->next_head = {0, length};
      d->io_state = io_positioned;
      d->record_number = count;
    }
    d->signature.clear();
  } else {
    // Values that are not put keep the contents of the null record. The buffer is also made large
    // enough for record 0, which fb_write_record writes with its own size.
    d->buffer.assign(d->null_record.begin(), d->null_record.end());
    d->buffer.resize(std::max<std::size_t>(d->buffer.size(), record_zero_size), 0);
  }
  d->record_number += 1;
  start_record(*d);
  status = d->unit_status;
}

void fb_writed(int unit, int record, int& status) {
  UnitDescriptor* d = fb_enter(unit, status);
  if (!d) return;
  if (!writable(*d) || is_sequential(*d)) {
    fb_fail(*d, status::wrong_mode, &status);
    return;
  }
  if (write_pending(*d) != status::ok) return;
  // Must come before the gap is filled: the loop below writes this buffer as it stands for the
  // records it skips.
  std::copy(d->null_record.begin(), d->null_record.end(), d->buffer.begin());
  if (record < 0) {
    fb_fail(*d, status::not_found, &status);
    return;
  }
  if (record == 0) {
    d->record_number = 0;
    d->position = header_int(*d, header_first_offset);
  } else {
    const std::int32_t count = header_int(*d, header_record_count);
    if (record > std::int64_t{count} + 1) {
      // The records skipped over are written at once as null records.
      d->record_number = count;
      d->position = direct_offset(*d, std::int64_t{count} + 1);
      // With 5 records in the file and record 9 asked for, this writes 6, 7 and 8. Each write
      // raises the header's count, which ends the loop, and moves the position on by one record,
      // so it stands at record 9 afterwards.
      while (header_int(*d, header_record_count) < record - 1) {
        d->record_number += 1;
        if (fb_write_record(*d) != status::ok) return;
      }
    } else {
      d->position = direct_offset(*d, record);
      d->io_state = io_positioned;
    }
    d->record_number = record;
  }
  start_record(*d);
  status = d->unit_status;
}

void fb_read(int unit, int& status) {
  if (UnitDescriptor* d = fb_enter(unit, status)) read_next(*d, status);
}

void fb_readd(int unit, int record, int& status) {
  UnitDescriptor* d = fb_enter(unit, status);
  if (!d) return;
  if (is_sequential(*d)) {
    fb_fail(*d, status::wrong_mode, &status);
    return;
  }
  if (write_pending(*d) != status::ok) return;
  if (record < 0 || record > header_int(*d, header_record_count)) {
    fb_fail(*d, status::not_found, &status);
    return;
  }
  // The number is set one below the wanted record because read_next adds 1. For record 0 that
  // gives -1, which also makes read_next use the size of record 0.
  if (record == 0) {
    d->record_number = -1;
    d->position = header_int(*d, header_first_offset);
  } else {
    d->record_number = record - 1;
    d->position = direct_offset(*d, record);
  }
  d->io_state = io_positioned;
  read_next(*d, status);
}

int fb_write_record(UnitDescriptor& d) {
  // Cleared before anything can fail, so a record that could not be written is dropped and the
  // next call does not try it again.
  d.pending = false;
  if (d.io_state == io_read) d.io_state = io_positioned;
  std::vector<std::uint8_t> out;
  if (is_sequential(d)) {
    const int values = static_cast<int>(d.cursor);
    int length = values;
    if (is_typed(d)) {
      if (d.run_count != 0) {
        if (const int r = close_run(d); r != status::ok) return fb_fail(d, r);
        d.run_letter = 'X';
        d.run_count = 0;
      }
      // The length covers the signature, its zero byte and the values, but not the head. A
      // signature of 15 characters with 6 bytes of values gives 22, and 26 bytes in the file.
      length += static_cast<int>(d.signature.size()) + 1;
    }
    if (length > max_record_length) return fb_fail(d, status::no_room);
    out.resize(4);
    bytes::store(out.data(), static_cast<std::int16_t>(length), d.foreign);
    bytes::store(out.data() + 2, d.next_head.previous, d.foreign);
    if (is_typed(d)) out.insert(out.end(), d.signature.c_str(), d.signature.c_str() + d.signature.size() + 1);
    out.insert(out.end(), d.buffer.begin(), d.buffer.begin() + values);
    if (!bytes::write_at(d.file, d.position, out.data(), out.size())) {
      d.rewrite_in_place = false;
      return fb_fail(d, status::write_error);
    }
    // A rewrite in place adds no record, so the header's count and last offset stay. The flag
    // serves for one write only and is cleared on failure too, or the next append would not be
    // counted.
    if (!d.rewrite_in_place) {
      set_header_int(d, header_last_offset, static_cast<std::int32_t>(d.position));
      set_header_int(d, header_record_count, header_int(d, header_record_count) + 1);
    }
    d.rewrite_in_place = false;
    d.next_head = {0, static_cast<std::int16_t>(length)};
    d.position += static_cast<std::int64_t>(out.size());
  } else {
    const int size = d.record_number == 0 ? record_zero_size : d.record_length;
    if (!bytes::write_at(d.file, d.position, d.buffer.data(), static_cast<std::size_t>(size)))
      return fb_fail(d, status::write_error);
    d.position += size;
    const std::int32_t count = header_int(d, header_record_count);
    // Only a record directly behind the last one extends the file's count. Rewriting an existing
    // record, or record 0, leaves the header as it is.
    if (d.record_number != 0 && d.record_number == std::int64_t{count} + 1) {
      set_header_int(d, header_record_count, count + 1);
      set_header_int(d, header_last_offset, header_int(d, header_last_offset) + d.record_length);
    }
  }
  d.io_state = io_write;
  return status::ok;
}

int fb_put_l(int value) { return fb_put_ln(std::span<const int>(&value, 1)); }
int fb_put_r(float value) { return fb_put_rn(std::span<const float>(&value, 1)); }
int fb_put_d(double value) { return fb_put_dn(std::span<const double>(&value, 1)); }
int fb_put_i(std::int32_t value) { return fb_put_in(std::span<const std::int32_t>(&value, 1)); }
int fb_put_w(std::int16_t value) { return fb_put_wn(std::span<const std::int16_t>(&value, 1)); }
int fb_put_c(std::string_view text) { return fb_put_cn(text.substr(0, 1)); }

// The lowest bit decides the truth value: 2 is stored as 0 and 3 as 1. fb_get_ln, in contrast,
// takes any nonzero byte as 1.
int fb_put_ln(std::span<const int> values) {
  return put_raw('L', static_cast<int>(values.size()), 1, [&](std::uint8_t* p, bool) {
    for (const int v : values) *p++ = (v & 1) ? 1 : 0;
  });
}
int fb_put_rn(std::span<const float> values) { return put_numbers('R', values); }
int fb_put_dn(std::span<const double> values) { return put_numbers('D', values); }
int fb_put_in(std::span<const std::int32_t> values) { return put_numbers('I', values); }
int fb_put_wn(std::span<const std::int16_t> values) { return put_numbers('W', values); }

int fb_put_cn(std::string_view text) {
  return put_raw('C', static_cast<int>(text.size()), 1, [&](std::uint8_t* p, bool) {
    std::copy(text.begin(), text.end(), p);
  });
}

// A text counts as one S value in the signature whatever its length, which is stored in the byte
// before the characters; hence the limit of 255. The text "AB" followed by two blanks is trimmed
// and takes 3 bytes.
int fb_put_s(std::string_view text) {
  UnitDescriptor* d = active_unit();
  if (!d) return status::not_open;
  if (text.size() > 255) return fb_fail(*d, status::no_room);
  text = bytes::trim_trailing(text);
  return put_raw('S', 1, text.size() + 1, [&](std::uint8_t* p, bool) {
    *p = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), p + 1);
  });
}

int fb_get_l(int& value) { return fb_get_ln(std::span<int>(&value, 1)); }
int fb_get_r(float& value) { return fb_get_rn(std::span<float>(&value, 1)); }
int fb_get_d(double& value) { return fb_get_dn(std::span<double>(&value, 1)); }
int fb_get_i(std::int32_t& value) { return fb_get_in(std::span<std::int32_t>(&value, 1)); }
int fb_get_w(std::int16_t& value) { return fb_get_wn(std::span<std::int16_t>(&value, 1)); }
int fb_get_c(char& value) { return fb_get_cn(std::span<char>(&value, 1)); }

int fb_get_ln(std::span<int> values) {
  return get_raw('L', static_cast<int>(values.size()), 1, [&](const std::uint8_t* p, bool) {
    for (int& v : values) v = *p++ != 0 ? 1 : 0;
  });
}
int fb_get_rn(std::span<float> values) { return get_numbers('R', values); }
int fb_get_dn(std::span<double> values) { return get_numbers('D', values); }
int fb_get_in(std::span<std::int32_t> values) { return get_numbers('I', values); }
int fb_get_wn(std::span<std::int16_t> values) { return get_numbers('W', values); }

int fb_get_cn(std::span<char> text) {
  return get_raw('C', static_cast<int>(text.size()), 1, [&](const std::uint8_t* p, bool) {
    std::copy(p, p + text.size(), text.begin());
  });
}

// Works in two steps, since the size is known only from the length byte: check_get covers that
// byte and the type, then the characters are checked against the record's end. Room left over in
// text is filled with blanks.
int fb_get_s(std::span<char> text) {
  UnitDescriptor* d = active_unit();
  if (!d) return status::not_open;
  if (const int r = check_get(*d, 'S', 1, 1); r != status::ok) return fb_fail(*d, r);
  const std::size_t n = d->buffer[d->cursor];
  const std::size_t bound = d->record_number == 0 ? record_zero_size
                                                  : static_cast<std::size_t>(d->record_length);
  if (d->cursor + 1 + n > std::min(bound, d->buffer.size())) return fb_fail(*d, status::past_end);
  const std::uint8_t* p = d->buffer.data() + d->cursor + 1;
  const std::size_t kept = std::min(n, text.size());
  std::copy(p, p + kept, text.begin());
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), ' ');
  // The cursor passes the whole text even when only part of it was kept. With 10 characters stored
  // and room for 4, it moves 11 bytes and the result is no_room, so the next get still starts at
  // the following value.
  d->cursor += 1 + n;
  return n > text.size() ? fb_fail(*d, status::no_room) : status::ok;
}

}  // namespace records
