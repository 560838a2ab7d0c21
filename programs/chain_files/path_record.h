// Path records: the 18-byte record of one point of an ordered contour,
//   x, y, z (32-bit reals), move kind (32-bit integer), attribute (16-bit
//   integer: 1 steep, 0 shallow),
// one record of an unformatted sequential file. A record whose x, y and z
// are all 99999.0 carries no point.
//
// The path record file "$TMP/tslcon.sup" as the ordering stage leaves it
// for the corner stage: pieces, then one end record.
//   piece header  99999.0 three times, kind 999, attribute 1
//   piece point   x, y, the Z of the level, kind -1003, the point's attribute
//   end record    the same fields as a piece header, the last record
// The window file holds the number of pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/io_items.h"

namespace chain_files {

inline constexpr std::string_view path_record_name = "$TMP/tslcon.sup";
inline constexpr float path_marker = 99999.0f;

struct PathRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t kind = 0;
  std::int16_t attribute = 0;
  bool carries_point() const { return !(x == path_marker && y == path_marker && z == path_marker); }
  bool operator==(const PathRecord&) const = default;
};

// A piece header, which is also the end record of the file.
PathRecord piece_header();
// A point of a piece: kind -1003.
PathRecord path_point(float x, float y, float z, std::int16_t attribute);

// Record by record, on a unit the caller opened.
void write_path_record(int unit, const PathRecord& record);
services::IoStatus read_path_record(int unit, PathRecord& record);
void write_piece_header(int unit);
void write_end_record(int unit);

// A whole path record file of the ordering stage: the points of each piece.
struct ContourPath {
  std::vector<std::vector<PathRecord>> pieces;
  // False when the file stops without its end record (the writer died):
  // the points after the last header are then kept as the last piece.
  bool ended = true;
};

// Writes a header before each piece, its records as given, then the end
// record. False when the file cannot be created.
bool write_contour_path(const std::string& path, const std::vector<std::vector<PathRecord>>& pieces);
// Nothing when the file is missing or holds a record of another form: a
// short record, a point before the first header, a kind other than -1003
// and 999, or a record of kind 999 that carries a point.
std::optional<ContourPath> read_contour_path(const std::string& path);

}  // namespace chain_files
