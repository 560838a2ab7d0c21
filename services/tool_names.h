// Tool numbers and the names of a tool's files. A tool number is
// sub x 10000 + base: base (n mod 10000) is the tool, sub (n / 10000) a
// sub-number, 0 for most tools. Every file of a tool is "outil", the
// number's text and a suffix (".par", ".zma", ".res", ".mul", ".usi",
// ".niv", ".inf"), in the work zone; tool 0 is the job itself, whose files
// lie in the temporary directory.
#pragma once

#include <string>
#include <string_view>

namespace services {

// Text of a tool number: empty for 0, "12" for 12, "12.3" for 30012.
std::string crenom_text(int n);

// "outil" + crenom_text(n) + suffix: "outil.inf" for 0, "outil12.3.inf" for 30012.
std::string crenom_name(int n, std::string_view suffix = {});

// crenom_name in the work zone ("$TSLZONE/"), or for tool 0 in the
// temporary directory ("$TMP/"), expanded.
std::string crenom_path(int n, std::string_view suffix);

// The tool number read back from a path: the integers after "outil" in its
// last component, read as base "." sub; sub x 10000 + base. 0 when the path
// is empty or names no tool.
int crenom_number(std::string_view path);

// Path of a file of tool n, resolved: "$TMP/outil" + suffix for tool 0,
// else "$TSLZONE/outil" + the number + suffix. The number is written as
// crenom_text writes it, or whole under the profile's form without
// sub-number (which puts every tool below 1 in the temporary directory).
// Trailing blanks of the suffix do not count.
std::string toolfile(int n, std::string_view suffix);

// Text of a tool number with a chosen separator (its first two characters,
// blanks dropped): "12" for 12, "12.3" for 30012 with ".". Fields of five
// (whole number), three (base) and two (sub-number) characters; a value
// that does not fit its field shows as asterisks.
std::string tooltext(int n, std::string_view separator);

}  // namespace services
