// The reader of the number field of a parameter line, edit descriptor
// "(f14.0)": blanks anywhere in the field are ignored and an empty field
// is 0; an optional sign, digits with at most one decimal point, then an
// optional exponent: a letter E, D or Q (either case) with an optional
// sign, or a bare sign, and at least one digit ("1.5D2", "1.5+3"). A sign
// or a point alone reads 0.
#pragma once

#include <string_view>

namespace geometry {

// false, value unchanged, when the field is not a number or its value lies
// beyond the range of a 32-bit real.
bool read_real_field(std::string_view field, float& value);

}  // namespace geometry
