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

// `section1` on records given by next, which sets x, y, z and the attribute
// of the next record (its first 14 bytes) and is false when there is none.
template <class Next>
void read_piece_from(Next next, ReadPiece& piece, bool& done) {
  piece.points.clear();
  piece.highest = {lowest, lowest, lowest, 0};
  piece.direction = 0;
  float last_z = 0.0f;
  for (;;) {
    ContourPoint p;
    if (!next(p)) {
      done = true;
      break;
    }
    last_z = p.z;
    if (p.x > 99998.0f) {
      if (piece.points.empty()) continue;  // level marks, a marker after another
      break;
    }
    if (static_cast<int>(piece.points.size()) >= piece_capacity)
      services::trterr(100, "procedure section1 variable sec");
    piece.points.push_back(p);
    if (p.z > piece.highest.z) piece.highest = p;
  }
  if (!piece.points.empty()) piece.direction = services::real_to_int(last_z);
}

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

void read_contour_piece(int unit, ReadPiece& piece, bool& done) {
  // x, y, z and the attribute: the first 14 bytes of every record kind.
  read_piece_from(
      [unit](ContourPoint& p) {
        return services::try_read_unformatted(unit, {p.x, p.y, p.z, p.attribute}) == services::IoStatus::ok;
      },
      piece, done);
}

void LevelRecords::level_mark() { records_.push_back({Kind::level_mark, {}}); }

void LevelRecords::point(const ContourPoint& p) { records_.push_back({Kind::point, p}); }

void LevelRecords::piece_end(int direction, PieceEnd end) {
  records_.push_back({Kind::piece_end, {}, direction, end});
}

void LevelRecords::warning(std::string_view text) { services::console_list({text}); }

void LevelRecords::write(int unit) const {
  write_contour_file_header(unit, header_value_);
  LevelContourWriter file(unit);
  for (const Record& r : records_) {
    switch (r.kind) {
      case Kind::level_mark:
        write_level_mark(unit);
        break;
      case Kind::point:
        file.point(r.point);
        break;
      case Kind::piece_end:
        file.piece_end(r.direction, r.end);
        break;
    }
  }
}

void LevelRecords::read_piece(std::size_t& at, ReadPiece& piece, bool& done) const {
  // A level mark and a piece end read back with the marker as x; z is the
  // marker or the direction. A marker's attribute is never looked at.
  read_piece_from(
      [&](ContourPoint& p) {
        if (at == records_.size()) return false;
        const Record& r = records_[at++];
        switch (r.kind) {
          case Kind::level_mark:
            p = {marker, marker, marker, 0};
            break;
          case Kind::point:
            p = r.point;
            break;
          case Kind::piece_end:
            p = {marker, marker, static_cast<float>(r.direction), 0};
            break;
        }
        return true;
      },
      piece, done);
}

}  // namespace leveltrace
