// Number tests and conversions between numbers and blank-padded texts of
// the computation side.
#pragma once

#include <string>
#include <string_view>

namespace services {

// 1 for a character 0 to 9, else 0.
int isdigit(char c);

// 1 when text (left-justified, upper case, at most 80 characters) is a
// number, else 0. real_flag 0: an optional sign and digits; otherwise also
// one "." before any exponent and one exponent letter D or E, which may be
// followed by a sign. A digit must occur before the exponent.
int isnumber(std::string_view text, int real_flag);

// The number of characters of value written in a field of nine, as one
// digit character; a value that does not fit counts as nine asterisks: '9'.
char ndigits(int value);

inline constexpr std::size_t itoch_length = 10;
inline constexpr std::size_t rtoch_length = 30;

// n left-justified in 10 characters; a value of 11 characters is ten asterisks.
std::string itoch(int n);

// x with d decimals and always a decimal point (d < 0 counts as 0), as
// realfmt writes it (exact ties away from zero), left-justified in 30
// characters; a value needing more than 29 characters is thirty asterisks.
std::string rtoch(float x, int d);

// The value of a hexadecimal text, from its last non-blank character to its
// first, each character in upper case counting as its code minus 55 from A
// to F and minus 48 otherwise, without further check.
int hextoi(std::string_view text);

}  // namespace services
