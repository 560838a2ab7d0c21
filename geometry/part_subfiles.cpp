/*
 * Opens, reads, extends and closes the sub-files that lie beside the part model, with one shared
 * OpenFile state per kind and the access mode taken from the part model. Opening a point file
 * settles its record count against the part header and the file; appends then raise that count in
 * memory only. subfile_header_update must therefore follow a run of appends, or the next open
 * starts from the old count and new records overwrite the last ones. The box file has no count or
 * markers: its records are addressed by entity id. The functions named after a file only fix the
 * kind.
 */
#include "geometry/part_subfiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "geometry/part_model.h"
#include "geometry/part_model_state.h"
#include "records/record_values.h"
#include "records/typed_file.h"
#include "services/file_search.h"
#include "services/status.h"

namespace geometry {

namespace status = services::status;
using namespace part_model_detail;

namespace {

// The description is the record layout handed to the record-file layer: three reals for a point,
// six for a box.
struct SubfileKind {
  const char* name;
  const char* description;
};

// The order is fixed by the kind numbers, since kind_of uses the kind as an index: kind 10 is
// entry 2, baseusis.bas.
constexpr std::array<SubfileKind, 5> kinds{{
    {"basevisu.bas", "3R"},
    {"baseusib.bas", "3R"},
    {"baseusis.bas", "3R"},
    {"baseface.bas", "3R"},
    {"basedim.bas", "6R"},
}};

// The box file is left out because it has no count field in the part header and no block markers.
bool point_kind(int kind) { return kind >= first_kind && kind <= last_point_kind; }
bool any_kind(int kind) { return kind >= first_kind && kind <= dim_kind; }

// Does no range check; the kind must have passed any_kind or point_kind first.
const SubfileKind& kind_of(int kind) { return kinds[static_cast<std::size_t>(kind - first_kind)]; }

// Closing a file that is not open succeeds. Only the open flag is cleared, even when the close
// fails, so the unit and record count keep their last values until the next open.
void close_subfile(int kind, int& err) {
  err = status::ok;
  OpenFile& file = subfile(kind);
  if (file.open) records::fb_close_f(file.unit, err);
  file.open = false;
}

// The record count of a point file comes from the part header, kept within
// the records the file holds. A file opened for writing whose last record
// is no marker gets one, so that its last block is closed.
int settle_point_file(int kind) {
  OpenFile& file = subfile(kind);
  int count = 0;
  int err = 0;
  // The kind is also the number of the header field that holds its count.
  base_get_header(kind, count, err);
  if (err != status::ok) return err;
  if (count < 0) return status::read_error;
  // With 40 in the header and 25 records in the file the count is 25, so a marker added below
  // becomes record 26. A header count of 20 would stand, and the marker would go to record 21.
  count = std::min(count, file_record_count(file.unit));
  file.record_count = count;
  float x = 0.0f;
  if (count > 0) {
    float y = 0.0f, z = 0.0f;
    subfile_read(kind, count, x, y, z, err);
    if (err != status::ok) return err;
  }
  // Comparing x is enough to recognise a marker. In read mode nothing can be written, so the file
  // is taken as it is.
  if ((count == 0 || x != block_marker) && state().mode != static_cast<int>(records::OpenMode::read)) {
    subfile_append(kind, block_marker, block_marker, block_marker);
    subfile_header_update(kind);
  }
  return status::ok;
}

}  // namespace

void subfile_open(int kind, int& err) {
  err = 1;
  if (!any_kind(kind)) return;
  err = status::ok;
  OpenFile& file = subfile(kind);
  // An open file is kept in the mode it was opened with; a new mode takes effect only after a
  // close.
  if (file.open) return;
  std::string path;
  if (const int r = part_file_path(kind_of(kind).name, path); r != status::ok) {
    err = r;
    return;
  }
  const int mode = state().mode;
  // Mode 2 asks for a new model: the open would empty an old file anyway.
  const bool fresh =
      services::exists_f(path) != status::ok || mode == static_cast<int>(records::OpenMode::create);
  // In read mode fresh can only mean that the file is missing, and it must not be created.
  if (fresh && mode == static_cast<int>(records::OpenMode::read)) {
    err = 1;
    return;
  }
  int unit = 0;
  records::fb_freeunit_f(unit, err);
  if (err != status::ok) return;
  // A missing file is opened in create mode even when the model is in update mode.
  records::fb_opend_f(unit, path, fresh ? static_cast<int>(records::OpenMode::create) : mode,
                      kind_of(kind).description, err);
  if (err != status::ok) return;
  // Must be set before the steps below: subfile_append and subfile_read refuse a file not marked
  // open, and numbering starts from count 0.
  file = {true, unit, 0, 0};
  if (!point_kind(kind)) return;
  // The first marker becomes record 1, and the header is brought to count 1 at once.
  if (fresh) {
    subfile_append(kind, block_marker, block_marker, block_marker);
    subfile_header_update(kind);
    return;
  }
  if (const int r = settle_point_file(kind); r != status::ok) {
    // The status of the close is dropped so that err reports why the file was refused.
    int ignored = 0;
    close_subfile(kind, ignored);
    err = r;
  }
}

void openvisu(int& err) { subfile_open(subfile_visu, err); }
void openusib(int& err) { subfile_open(subfile_usib, err); }
void openusis(int& err) { subfile_open(subfile_usis, err); }
void openface(int& err) { subfile_open(subfile_face, err); }
void opendim(int& err) { subfile_open(subfile_dim, err); }

void closevisu(int& err) { close_subfile(subfile_visu, err); }
void closeusib(int& err) { close_subfile(subfile_usib, err); }
void closeusis(int& err) { close_subfile(subfile_usis, err); }
void closeface(int& err) { close_subfile(subfile_face, err); }
void closedim(int& err) { close_subfile(subfile_dim, err); }

// Does not open the file itself, unlike readdim. The coordinates are assigned only after the whole
// record was read and decoded, so on failure the caller's values stay.
void subfile_read(int kind, int n, float& x, float& y, float& z, int& err) {
  err = 1;
  if (!point_kind(kind)) return;
  OpenFile& file = subfile(kind);
  err = status::not_open;
  if (!file.open) return;
  // Record 0 is the layer's own, never a point.
  err = record_readable(file.unit, n);
  if (err != status::ok) return;
  records::fb_readd(file.unit, n, file.io);
  err = file.io;
  if (err != status::ok) return;
  std::array<float, 3> point{};
  err = records::fb_get_rn(point);
  if (err != status::ok) return;
  x = point[0];
  y = point[1];
  z = point[2];
}

void readvisu(int n, float& x, float& y, float& z, int& err) { subfile_read(subfile_visu, n, x, y, z, err); }
void readusib(int n, float& x, float& y, float& z, int& err) { subfile_read(subfile_usib, n, x, y, z, err); }
void readusis(int n, float& x, float& y, float& z, int& err) { subfile_read(subfile_usis, n, x, y, z, err); }
void readface(int n, float& x, float& y, float& z, int& err) { subfile_read(subfile_face, n, x, y, z, err); }

// The entity id is the record number, so the box of entity 10 is record 10 and the records before
// it belong to no entity.
void readdim(int id, Box6& box, int& err) {
  subfile_open(subfile_dim, err);
  if (err != status::ok) return;
  OpenFile& file = subfile(subfile_dim);
  err = record_readable(file.unit, id);
  if (err != status::ok) return;
  records::fb_readd(file.unit, id, file.io);
  err = file.io;
  if (err == status::ok) err = records::fb_get_rn(box);
}

void writedim(int id, const Box6& box, int& err) {
  subfile_open(subfile_dim, err);
  if (err != status::ok) return;
  OpenFile& file = subfile(subfile_dim);
  err = id < 1 ? status::not_found : unit_writable(file.unit);
  if (err != status::ok) return;
  // The comparison is strict, so an xmin of exactly 90000 still counts as a box. The box is
  // written in either case, and a failure to mark the entity does not stop it.
  if (std::fabs(box[0]) > no_box_limit) {
    int ignored = 0;
    base_set_field(id, entity_field::status, static_cast<float>(entity_without_geometry), ignored);
  }
  // The record is selected first and its values are put into it after; the second step is skipped
  // when the first fails.
  records::fb_writed(file.unit, id, file.io);
  err = file.io;
  if (err == status::ok) err = records::fb_put_rn(box);
}

void subfile_count(int kind, int& value) { value = point_kind(kind) ? subfile(kind).record_count : 0; }

// Takes the next record number by raising the stored count, so each call uses one up.
void subfile_next(int kind, int& value) {
  value = 0;
  if (!point_kind(kind)) return;
  value = ++subfile(kind).record_count;
}

void subfile_unit(int kind, int& value) {
  // The open flag is tested because the unit number outlives a close.
  value = any_kind(kind) && subfile(kind).open ? subfile(kind).unit : 0;
}

void subfile_append(int kind, float x, float y, float z) {
  if (!point_kind(kind) || !subfile(kind).open) return;
  OpenFile& file = subfile(kind);
  // Tested before a number is taken, so a file that cannot be written keeps its count.
  if (unit_writable(file.unit) != status::ok) return;
  int n = 0;
  subfile_next(kind, n);
  records::fb_writed(file.unit, n, file.io);
  if (file.io == status::ok) records::fb_put_rn(std::array<float, 3>{x, y, z});
}

void addvisu(float x, float y, float z) { subfile_append(subfile_visu, x, y, z); }
void addusib(float x, float y, float z) { subfile_append(subfile_usib, x, y, z); }
void addusis(float x, float y, float z) { subfile_append(subfile_usis, x, y, z); }
void addface(float x, float y, float z) { subfile_append(subfile_face, x, y, z); }

void subfile_block_start(int id, int kind, int& err) {
  err = 1;
  if (!point_kind(kind)) return;
  subfile_open(kind, err);
  if (err != status::ok) return;
  // The marker ends the block before. With 40 records it becomes record 41 and the new block
  // starts at 42; in a newly made file it is record 2 and the first block starts at 3.
  subfile_append(kind, block_marker, block_marker, block_marker);
  const int start = subfile(kind).record_count + 1;
  // The start for this kind is split over two fields, since one real cannot hold every large
  // integer exactly: 5000000 is stored as -5000 and 0. For the other kinds the kind is the field
  // number.
  if (kind == subfile_usis) {
    float a = 0.0f, b = 0.0f;
    itopair(start, a, b);
    base_set_pair(id, a, b, err);
  } else {
    base_set_field(id, kind, static_cast<float>(start), err);
  }
}

void startvisu(int id, int& err) { subfile_block_start(id, subfile_visu, err); }
void startusib(int id, int& err) { subfile_block_start(id, subfile_usib, err); }
void startusis(int id, int& err) { subfile_block_start(id, subfile_usis, err); }
void startface(int id, int& err) { subfile_block_start(id, subfile_face, err); }

// Reads the whole header record, changes only the count of this kind and writes it back, so the
// other counts survive. Kind 8 goes to index 7, as fields count from 1.
void subfile_header_update(int kind) {
  if (!point_kind(kind)) return;
  PartRecord header{};
  int err = 0;
  readpartrec(1, header, err);
  if (err != status::ok) return;
  const int count = subfile(kind).record_count;
  if (kind == subfile_usis) {
    itopair(count, header[entity_field::usis_start - 1], header[entity_field::usis_low - 1]);
  } else {
    header[static_cast<std::size_t>(kind - 1)] = static_cast<float>(count);
  }
  writepartrec(1, header, err);
}

void updatevisu() { subfile_header_update(subfile_visu); }
void updateusib() { subfile_header_update(subfile_usib); }
void updateusis() { subfile_header_update(subfile_usis); }
void updateface() { subfile_header_update(subfile_face); }

}  // namespace geometry
