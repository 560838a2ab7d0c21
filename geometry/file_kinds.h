// The kinds of files of the work zone: each a numbered kind with a key and
// a name pattern, "*" in a pattern standing for a name. The pattern of a
// kind can be replaced by the value of its key in the section "OLBRIX
// files names" of the keyed-parameter catalogue.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace geometry {

inline constexpr int kind_view = 101;          // VIEW, $TSLZONE/$TSLDATA/*.trn
inline constexpr int kind_axis_system = 105;   // AXIS_SYSTEM, $TSLDATA/*.ref
inline constexpr int kind_olbrix_axis_system = 1022;  // $TSLZONE/transfo.dat
inline constexpr int kind_holder = 1026;       // HOLDER, $TSLZONE/*.hld

inline constexpr const char* file_names_section = "OLBRIX files names";

// The key of a kind; empty for a kind the table does not hold.
std::string_view kind_key(int code);
// The pattern of a kind ("*" for a kind the table does not hold).
std::string kind_pattern(int code);
// The pattern's text after its last ".", the whole pattern without one.
std::string kind_ext(int code);

// The path of a file of a kind: the pattern with its first "*" replaced by
// name (when name is not empty), expanded in a text of size characters.
// The status of the expansion, or too_long when the pattern, or the
// pattern and the name together, do not fit in size.
int kind_name(std::string& path, int code, std::string_view name, std::size_t size);

}  // namespace geometry
