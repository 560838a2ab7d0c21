/*
 * Writes the extra offset and the flat contours of the tool-centre surface to temporary files from
 * which the model section is later read. Each file is created anew; the contours then go to two
 * direct files in step, each header carrying the run-file record just before its contour's first
 * run. Record 1 of both direct files is filled last, when the final record numbers are known.
 */
#include "programs/levelcorners/model_files.h"

#include <algorithm>
#include <string>

#include "services/file_units.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace levelcorners {
namespace {

// A file of the temporary directory opened on a free unit, after any
// earlier file of the name is gone: an open keeps what lies past the
// records written.
int create(std::string_view name, services::Form form, int record_length) {
  services::delete_old_file(name);
  std::string path;
  services::resolve_or_stop(name, path);
  const int unit = services::freeunit();
  // A record length of 0 means a sequential file, anything above it a direct one.
  services::open_unit({.unit = unit,
                       .name = path,
                       .disposition = services::Disposition::unknown,
                       .form = form,
                       .access = record_length > 0 ? services::Access::direct : services::Access::sequential,
                       .record_length = record_length});
  return unit;
}

}  // namespace

// Without points the box stays inverted, 99999 below and -99999 above. write_flat_contours writes
// the box as it finds it, so it has to be filled beforehand.
void fit_box(FlatContour& contour) {
  contour.xmin = contour.ymin = contour.zmin = 99999.0f;
  contour.xmax = contour.ymax = contour.zmax = -99999.0f;
  for (const auto& run : contour.runs)
    for (const Point3& p : run) {
      contour.xmin = std::min(contour.xmin, p.x), contour.xmax = std::max(contour.xmax, p.x);
      contour.ymin = std::min(contour.ymin, p.y), contour.ymax = std::max(contour.ymax, p.y);
      contour.zmin = std::min(contour.zmin, p.z), contour.zmax = std::max(contour.zmax, p.z);
    }
}

void write_extra_offset(float first, float offset) {
  const int unit = create(extra_offset_file, services::Form::formatted, 0);
  services::write_list(unit, {first, offset});
  services::close_unit(unit);
}

std::vector<std::int32_t> write_flat_contours(const std::vector<FlatContour>& contours) {
  const int headers = create(flat_header_file, services::Form::unformatted, flat_header_length);
  const int runs = create(flat_run_file, services::Form::unformatted, flat_run_length);
  std::vector<std::int32_t> starts;
  // The last record used; record 1 is kept for the total. A first contour with one run of 4 points
  // gets start 1, its count in record 2, the points in 3 to 6 and the closing 0 in 7, so the next
  // contour's start is 7.
  std::int32_t record = 1;
  std::int32_t header = 1;
  for (const FlatContour& c : contours) {
    starts.push_back(record);
    services::write_direct(headers, ++header, {c.xmin, c.xmax, c.ymin, c.ymax, c.zmin, c.zmax, record});
    for (const auto& run : c.runs) {
      services::write_direct(runs, ++record, {static_cast<std::int32_t>(run.size())});
      for (const Point3& p : run) services::write_direct(runs, ++record, {p.x, p.y, p.z});
    }
    services::write_direct(runs, ++record, {std::int32_t{0}});
  }
  services::write_direct(headers, 1, {header});
  services::write_direct(runs, 1, {record});
  services::close_unit(headers);
  services::close_unit(runs);
  return starts;
}

}  // namespace levelcorners
