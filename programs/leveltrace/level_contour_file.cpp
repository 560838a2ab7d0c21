/*
 * Writes the pieces of one level as unformatted records and reads them back one piece at a time.
 * Points and markers share one stream: the writer puts out points and closes the piece with a
 * marker that carries the direction, and the reader tells the two apart by the size of x alone.
 */
#include "programs/leveltrace/level_contour_file.h"

#include <cstdint>

#include "services/console.h"
#include "services/file_units.h"
#include "services/real_to_int.h"
#include "services/record_fields.h"
#include "services/run_frame.h"
#include "services/text_helpers.h"
#include "services/text_numbers.h"

namespace leveltrace {
namespace {

constexpr float marker = 99999.0f;
constexpr std::int32_t mark_integer = 9999;
constexpr float lowest = -99999.0f;

}  // namespace

std::string level_contour_name(int k) {
  const std::string number = services::itoch(k);
  return "$TMP/c" + number.substr(0, static_cast<std::size_t>(services::lentrm(number)));
}

void write_contour_file_header(int unit, float value) {
  services::write_unformatted(unit, {value, std::int32_t{0}});
}

services::IoStatus read_contour_file_header(int unit, float& value) {
  std::int32_t zero = 0;
  return services::try_read_unformatted(unit, {value, zero});
}

void write_level_mark(int unit) { services::write_unformatted(unit, {marker, marker, marker, mark_integer}); }

void LevelContourWriter::point(const ContourPoint& p) {
  services::write_unformatted(unit_, {p.x, p.y, p.z, p.attribute});
}

void LevelContourWriter::piece_end(int direction, PieceEnd end) {
  const float dir = static_cast<float>(direction);
  if (end == PieceEnd::perpendicular_searched) {
    services::write_unformatted(unit_, {marker, marker, dir, mark_integer});
  } else {
    services::write_unformatted(unit_, {marker, marker, dir, marker});
  }
}

void LevelContourWriter::warning(std::string_view text) { services::console_list({text}); }

// done is only set here, not cleared, so the caller has to start it as false.
void read_contour_piece(int unit, ReadPiece& piece, bool& done) {
  piece.points.clear();
  piece.highest = {lowest, lowest, lowest, 0};
  piece.direction = 0;
  float last_z = 0.0f;
  for (;;) {
    // x, y, z and the attribute: the first 14 bytes of every record kind.
    ContourPoint p;
    if (services::try_read_unformatted(unit, {p.x, p.y, p.z, p.attribute}) != services::IoStatus::ok) {
      done = true;
      break;
    }
    // Taken before the marker test, so that at a piece end it holds the direction, which sits in
    // the place of z.
    last_z = p.z;
    // The bound lies just below the marker 99999.0; a real point must keep its x at or under
    // 99998.
    if (p.x > 99998.0f) {
      if (piece.points.empty()) continue;  // level marks, a marker after another
      break;
    }
    // Tested before the append: 150000 points fit and the next one raises the error.
    if (static_cast<int>(piece.points.size()) >= piece_capacity)
      services::trterr(100, "procedure section1 variable sec");
    piece.points.push_back(p);
    if (p.z > piece.highest.z) piece.highest = p;
  }
  if (!piece.points.empty()) piece.direction = services::real_to_int(last_z);
}

}  // namespace leveltrace
