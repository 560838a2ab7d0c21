// Formatted records: the edit descriptors Iw[.m], Fw.d, Ew.d[Ee], Dw.d,
// Aw, A, Lw, nX, quoted literals, "/", repeat counts on descriptors and
// groups, and format reversion. Parsed formats are cached.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/io_items.h"

namespace services {

// Gives the next input record; end_of_file when there is none.
using RecordSource = std::function<IoStatus(std::string& record)>;

// The records a write produces (more than one after "/" or reversion).
// An item that does not fit its descriptor, or a bad format, is an error.
IoStatus format_records(std::string_view format, OutList items, std::vector<std::string>& records);
IoStatus read_formatted_records(std::string_view format, const RecordSource& next, InList targets);

// Internal files: the text a one-record write gives, and a read from text.
// write_internal keeps the buffer's length (blank-padded), as a text variable.
std::string format_text(std::string_view format, OutList items);  // raises on error
IoStatus try_write_internal(std::string& buffer, std::string_view format, OutList items);
IoStatus try_read_internal(std::string_view text, std::string_view format, InList targets);
void read_internal(std::string_view text, std::string_view format, InList targets);

// Single fields, as the descriptors write them (too narrow: asterisks).
std::string edit_integer(long long value, int width, int min_digits = 0);
std::string edit_fixed(double value, int width, int decimals);
std::string printed_fixed(double value, int width, int decimals);  // edit_fixed through the C library's printing
std::string edit_exponent(double value, int width, int digits, int exponent_digits = 0, char letter = 'E');

void reset_format_cache();  // for tests

}  // namespace services
