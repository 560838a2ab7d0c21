/*
 * Moves the records of the pocket routines to and from their unformatted files and ends the run
 * when an input cannot be used. A reader opens its file with open_pocket_input, then passes the
 * status of each read through input_ended, which leaves the loop only two outcomes: a record or
 * the end.
 */
#include "programs/levelpath/pocket_files.h"

#include <string>

#include "services/file_units.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"

namespace levelpath {
namespace {

// The name as the messages show it: without the directory.
std::string_view shown(std::string_view name) { return name.substr(name.rfind('/') + 1); }

}  // namespace

void write_group_record(int unit, const GroupRecord& r) { services::write_unformatted(unit, {r.x, r.y, r.contour}); }

// The fields must stand in the order in which write_group_record puts them, as the record carries
// no names.
services::IoStatus read_group_record(int unit, GroupRecord& r) {
  return services::try_read_unformatted(unit, {r.x, r.y, r.contour});
}

void write_pocket_path_record(int unit, const PocketPathRecord& r) {
  services::write_unformatted(unit, {r.x, r.y, r.z, r.contour});
}

services::IoStatus read_pocket_path_record(int unit, PocketPathRecord& r) {
  return services::try_read_unformatted(unit, {r.x, r.y, r.z, r.contour});
}

void pocket_stop(std::string_view message) {
  services::trtmsg(message);
  services::program_stop();
}

int open_pocket_input(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 1, err);
  // pocket_stop does not return, so a caller that gets a unit back needs no check of its own.
  if (err != 0) pocket_stop("File " + std::string(shown(name)) + " not found !");
  return unit;
}

bool input_ended(services::IoStatus status, std::string_view name) {
  // The error is tested first: returned as false, it would make the caller use a record that was
  // not read.
  if (status == services::IoStatus::error) pocket_stop("Read error in " + std::string(shown(name)) + " !");
  return status == services::IoStatus::end_of_file;
}

}  // namespace levelpath
