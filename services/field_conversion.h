// Conversions of one input field, shared by formatted and list-directed
// reads: Fortran number syntax and the storing of a value in a target.
#pragma once

#include <string>
#include <string_view>

#include "services/io_items.h"

namespace services {

// Blanks are ignored; an empty field is 0. A real without a point takes
// `implied_decimals` from its last digits; the exponent is E, D or Q with
// its digits, or a bare sign ("1.5+3").
bool parse_integer_field(std::string_view field, long long& value);
bool parse_real_field(std::string_view field, int implied_decimals, double& value, float& single);
// The same conversion, always through the text of the number handed to the
// C library; parse_real_field gives exactly its values, faster where the
// field is plain digits with at most a point.
bool parse_real_field_by_text(std::string_view field, int implied_decimals, double& value, float& single);
bool parse_logical_field(std::string_view field, bool& value);

// Stores a number, text or logical given as field text into the target;
// false when the text does not suit the target's type.
bool store_number(const InItem& target, std::string_view field, int implied_decimals);
bool store_logical(const InItem& target, std::string_view field);
// Text into a text variable: blank-padded or cut to its length (length 0:
// the text as it is). Aw input keeps the rightmost characters of a wider field.
bool store_text(const InItem& target, std::string_view text, bool keep_rightmost = false);

}  // namespace services
