/*
 * Writes ordered contour pieces record by record and reads them back into vectors. The whole-file
 * functions open a unit through OpenUnit and pass each record through the one-record functions,
 * which fix the field order. A piece header and the end record have the same fields, so the reader
 * cannot tell them apart when it meets one; it opens a piece at each and settles the matter at end
 * of file.
 */
#include "programs/chain_files/path_record.h"

#include "facets/move_kind.h"
#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

using services::IoStatus;
namespace move_kind = facets::move_kind;

PathRecord piece_header() { return {path_marker, path_marker, path_marker, move_kind::separator, 1}; }

PathRecord path_point(float x, float y, float z, std::int16_t attribute) {
  return {x, y, z, move_kind::cut, attribute};
}

void write_path_record(int unit, const PathRecord& r) {
  services::write_unformatted(unit, {r.x, r.y, r.z, r.kind, r.attribute});
}

// The fields must stand in the order write_path_record uses, since the record itself does not name
// them.
IoStatus read_path_record(int unit, PathRecord& r) {
  return services::try_read_unformatted(unit, {r.x, r.y, r.z, r.kind, r.attribute});
}

void write_piece_header(int unit) { write_path_record(unit, piece_header()); }

void write_end_record(int unit) { write_path_record(unit, piece_header()); }

bool write_contour_path(const std::string& path, const std::vector<std::vector<PathRecord>>& pieces) {
  const OpenUnit file(writing(path, services::Form::unformatted));
  if (!file.open()) return false;
  for (const auto& piece : pieces) {
    write_piece_header(file.unit());
    for (const PathRecord& r : piece) write_path_record(file.unit(), r);
  }
  write_end_record(file.unit());
  return true;
}

std::optional<ContourPath> read_contour_path(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::unformatted));
  if (!file.open()) return std::nullopt;
  ContourPath result;
  bool last_was_header = false;
  for (;;) {
    PathRecord r;
    const IoStatus s = read_path_record(file.unit(), r);
    if (s == IoStatus::error) return std::nullopt;
    if (s == IoStatus::end_of_file) break;
    if (r.kind == move_kind::separator && !r.carries_point()) {
      result.pieces.emplace_back();
      last_was_header = true;
    } else if (r.kind == move_kind::cut && !result.pieces.empty()) {
      result.pieces.back().push_back(r);
      last_was_header = false;
    } else {
      return std::nullopt;
    }
  }
  // The last header read was the end record; without one the file was cut short.
  result.ended = last_was_header;
  // The end record opened an empty piece, removed here: header, point, point, end record gives two
  // pieces, then one. A file without records has ended false, so pop_back has at least one piece
  // to remove.
  if (result.ended) result.pieces.pop_back();
  return result;
}

}  // namespace chain_files
