// Contour reduction: the traced contours of the contour table
// "$TMP/tslcon.tab" and the contour point file "$TMP/tslcon.res" copied,
// thinned, into "$TMP/tsdcon.tab" and "$TMP/tsdcon.res" (same layouts).
// Contours of many records are first cut into pieces (through
// "$TMP/tsdcon.tmp"), then every run of points that share one point
// attribute is thinned by itself, so that the steep and shallow stretches
// of a contour keep their exact extent. levelpath and levelorder both
// reduce this way, each in its own form.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "programs/chain_files/contour_points.h"
#include "programs/chain_files/contour_table.h"

namespace levelpath {

inline constexpr std::string_view reduced_table_name = "$TMP/tsdcon.tab";
inline constexpr std::string_view reduced_points_name = "$TMP/tsdcon.res";
inline constexpr std::string_view cut_table_name = "$TMP/tsdcon.tmp";

// A contour spans at most piece_length + 1 records after cutting; the
// first piece of a cut contour has that many, the others piece_length.
inline constexpr int piece_length = 4000;

// What differs between the programs that reduce.
struct ReductionForm {
  float tolerance = 0.01f;                         // of the polyline reduction
  std::string_view missing_table = "tslcon.tab ?";  // the stop when the table does not open
  std::string_view missing_points = "tslcon.res ?";
  bool copy_header = true;  // record 1 of the point file copied to the reduced one
  bool blank_line = true;   // a line of five blanks before the progress bar
};

// levelpath's form.
inline constexpr ReductionForm levelpath_reduction{};

// The table lines of one contour after cutting: the line itself while it
// spans fewer than piece_length + 1 records, else consecutive pieces of
// the same level and direction that share no record.
std::vector<chain_files::ContourEntry> cut_contour(const chain_files::ContourEntry& entry);

// The points of one contour piece thinned run by run at the tolerance. The
// point that starts a new attribute opens the next run; a last point whose
// attribute differs from the point before it is left out.
std::vector<chain_files::StoredPoint> reduce_contour(std::span<const chain_files::StoredPoint> points, float tolerance);

// `redcont`: the whole reduction, files in and out. A table that does not
// open, or a point file that is missing, stops the run with the form's
// message; the reduced files are created by then.
void redcont(const ReductionForm& form);

}  // namespace levelpath
