// List-directed records. Output: one opening blank, a blank before each
// numeric item (except right after the opening one), texts at full length
// with nothing added, integers plainly, reals in the shortest form that
// reads back to the same value, always with a point or an exponent.
// Input: values separated by blanks or commas, over as many records as the
// items need; "/" ends the read; null values and r*c repeats.
#pragma once

#include <string>
#include <string_view>

#include "services/format_engine.h"
#include "services/io_items.h"

namespace services {

std::string list_directed_record(OutList items);
std::string shortest_real(float value);   // "12.5", "100.0", "1.5E+20"
std::string shortest_real(double value);
IoStatus read_list_directed(const RecordSource& next, InList targets);
IoStatus try_read_internal_list(std::string_view text, InList targets);

}  // namespace services
