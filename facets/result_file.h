// Result files: the text form of a finished tool path, read by the
// application outside the chain. Formatted sequential:
//   header   "(F10.2,2I10,I6)": a real and an integer (20 characters; a
//            writer with more values uses the same format)
//   points   "(3F10.3,I6)": x, y, z and the move kind, one line each; a
//            marker point (z of 90000 or more) or a far negative coordinate
//            (-10000 or less) takes two decimals, so it keeps to ten places
#pragma once

#include <string_view>

namespace facets {

inline constexpr std::string_view result_header_format = "(F10.2,2I10,I6)";
inline constexpr std::string_view result_suffix = ".res";

// The format of the point line of (x, y, z): "(3F10.3,I6)" or "(3F10.2,I6)".
std::string_view result_point_format(float x, float y, float z);

// Creates name on unit (an old file of the name is deleted; an open failure
// is the fatal message of opensq) and writes the header line: r, then n.
void crfres(int unit, std::string_view name, int n, float r);
// One point line; a failed write is fatal.
void ecores(int unit, float x, float y, float z, int kind);
// A value that does not fit its field (it would be written as asterisks,
// or is no finite number) stops the run with a message naming the file,
// before crfres or ecores writes anything. Writers of a header line of
// their own check r and n with this.
void require_header_fit(int unit, float r, int n);
// Opens an existing result file on unit and reads r, then n, from its
// header line. Never stops: a failed open or read gives n = -1 and
// r = -1.0, and the unit closed. After a success the unit is left open at the
// first point line.
void openres(int unit, std::string_view name, int& n, float& r);

// The same on the tool result file of tool (its tool file name with ".res").
void openresn(int unit, int tool, int& n, float& r);
void crfresn(int unit, int tool, int n, float r);

// The next point line: eof 0 when read, 1 at the end of the file or on an
// unreadable line (the values are then left as they were).
void readres(int unit, float& x, float& y, float& z, int& kind, int& eof);

// The next point line read by its columns, as it is written (a value that
// fills its ten columns leaves no blank before it, so it is no list of
// values): false at the end of the file or on an unreadable line, the
// values then left as they were.
bool read_result_point(int unit, float& x, float& y, float& z, int& kind);

// The point lines of the result file name, read by their columns, from
// its first to an end of file or an unreadable line, written on unit after
// what it holds: a path made in parts, one result file each, ends up in
// one. Nothing when the file does not open.
void append_result_points(std::string_view name, int unit);

// The point lines on unit in, from where it stands to an end of file or an
// unreadable line, written on unit out as read_result_point and ecores
// would write them. A line that ecores would write again byte for byte is
// copied as it stands, without reading its numbers.
void copy_result_points(int in, int out);

// True when the point line is one that read_result_point and ecores give
// back unchanged: three fields of ecores' own form whose values read back
// to the same decimals, and a kind as I6 writes it.
bool rewrites_as_it_stands(std::string_view line);

}  // namespace facets
