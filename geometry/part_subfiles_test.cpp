#include "geometry/part_subfiles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "geometry/part_model_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace {

using namespace geometry;
using namespace geometry::part_testing;
namespace status = services::status;

Record read_point(int n, int& err) {
  Record p(3, 0.0f);
  readvisu(n, p[0], p[1], p[2], err);
  return p;
}

// Starts at -1 so that a value left unset is not taken for a count of 0.
int header_field(int k) {
  int value = -1, err = 0;
  base_get_header(k, value, err);
  EXPECT_EQ(err, 0);
  return value;
}

TEST_F(PartZone, DisplayBlocksAreFramedByMarkers) {
  base_setmode(3);
  int id = 0, err = -99;
  base_add_entity(2, id, err);
  openvisu(err);
  EXPECT_EQ(err, 0);
  // Opening a new file already writes its marker and stores the count.
  EXPECT_EQ(header_field(8), 1);
  int count = 0;
  subfile_count(subfile_visu, count);
  EXPECT_EQ(count, 1);

  startvisu(id, err);
  EXPECT_EQ(err, 0);
  int start = 0;
  base_get_visu(id, start, err);
  EXPECT_EQ(start, 3);
  // The last z lies beyond no_point_limit, yet it is x = -7 that shows the record to be no marker.
  const std::vector<Record> points{{1, 2, 3}, {4, 5, 6}, {-7, 8, 95000}};
  for (const Record& p : points) addvisu(p[0], p[1], p[2]);
  updatevisu();
  closevisu(err);
  EXPECT_EQ(err, 0);
  // Closing adds no marker: two markers and three points make five records.
  EXPECT_EQ(bytes("basevisu.bas"), direct_image({marker, marker, points[0], points[1], points[2]}, 3));

  // Reopened for update, the last block gets its closing marker.
  openvisu(err);
  EXPECT_EQ(err, 0);
  subfile_count(subfile_visu, count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(header_field(8), 6);
  EXPECT_EQ(read_point(6, err), marker);
  EXPECT_EQ(read_point(4, err), points[1]);
  // All is closed before the mode changes, since opening a sub-file that is still open would
  // return at once without applying the new mode.
  base_close_all();

  // Reopened for reading, nothing is appended.
  base_setmode(1);
  openvisu(err);
  EXPECT_EQ(err, 0);
  subfile_count(subfile_visu, count);
  EXPECT_EQ(count, 6);
  base_close_all();
  // Only the length is compared, so six markers can stand for the actual six records.
  EXPECT_EQ(bytes("basevisu.bas").size(), direct_image(std::vector<Record>(6, marker), 3).size());
}

TEST_F(PartZone, EveryPointKindKeepsItsStartInItsField) {
  base_setmode(3);
  int id = 0, err = 0;
  base_add_entity(1, id, err);
  void (*starts[])(int, int&) = {startvisu, startusib, startusis, startface};
  void (*gets[])(int, int&, int&) = {base_get_visu, base_get_usib, base_get_usis, base_get_face};
  void (*adds[])(float, float, float) = {addvisu, addusib, addusis, addface};
  for (int k = 0; k < 4; ++k) {
    adds[k](0, 0, 0);  // an append before opening is lost
    starts[k](id, err);
    EXPECT_EQ(err, 0) << k;
    int start = 0;
    gets[k](id, start, err);
    EXPECT_EQ(start, 3) << k;
    EXPECT_EQ(header_field(8 + k), 1) << k;  // the header learns of the block marker at the update
  }
  const PartRecord rec = read_record(id, err);
  // The pair lies in fields 10 and 12, here rec[9] and rec[11]; a start of 3 leaves the second
  // part 0.
  EXPECT_EQ(rec[9], 3.0f);
  EXPECT_EQ(rec[11], 0.0f);
  for (const char* name : {"basevisu.bas", "baseusib.bas", "baseusis.bas", "baseface.bas"})
    EXPECT_TRUE(std::filesystem::exists(path(name))) << name;
}

class SubfileOrders : public PartZone, public ::testing::WithParamInterface<bool> {};

TEST_P(SubfileOrders, PointsAndBoxesOfAnotherMachineReadBack) {
  const bool foreign = GetParam();
  // The eighth header value, 4, must fit the points file below: a count above its four records
  // would be refused.
  write_model({Entity{.visu = 3}.record(), Entity{}.record()}, foreign, {0, 0, 0, 0, 0, 0, 0, 4});
  write_points("basevisu.bas", {marker, marker, {1.5f, -2, 3}, marker}, foreign);
  write("basedim.bas", direct_image({{1, 2, 3, 4, 5, 6}}, 6, foreign));
  int err = 0;
  openvisu(err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(read_point(3, err), (Record{1.5f, -2, 3}));
  EXPECT_EQ(err, 0);
  Box6 box{};
  readdim(1, box, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(box, (Box6{1, 2, 3, 4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SubfileOrders, ::testing::Bool());

// A work zone of 300 characters: the model and its sub-files are found,
// read and written there like in any other.
TEST_F(PartZone, AZoneOfAnyLengthHoldsTheModel) {
  zone = services::testing_support::make_long_directory(zone, 300);
  config.environment.set("TSLZONE", zone);
  write_model({Entity{.group = 12345, .visu = 3}.record()});
  write_points("basevisu.bas", {marker, marker, {1.5f, -2, 3}, marker});
  int err = -99;
  int group = 0;
  base_get_group(10, group, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(group, 12345);
  openvisu(err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(read_point(3, err), (Record{1.5f, -2, 3}));
  EXPECT_EQ(err, 0);
  base_close_all();

  reset_all();
  base_setmode(3);
  int id = 0;
  base_add_entity(1, id, err);
  startusib(id, err);
  EXPECT_EQ(err, 0);
  base_close_all();
  EXPECT_TRUE(std::filesystem::exists(path("baseusib.bas")));
}

// A model whose path the system cannot take is no missing model: the run
// stops naming the path.
TEST_F(PartZone, AModelPathTooLongStopsTheRun) {
  std::string deep = zone;
  while (deep.size() < 5000) deep += "/" + std::string(40, 'z');
  config.environment.set("TSLZONE", deep);
  config.environment.set("TSLTMPDIR", config.scratch.make_directory("tmp"));
  services::testing::ConsoleCapture console;
  int group = 0, err = 0;
  EXPECT_THROW(base_get_group(10, group, err), services::RunStop);
  EXPECT_NE(console.bytes().find("Path too long: " + deep + "/basepart.bas\n"), std::string::npos);
}

TEST_F(PartZone, MissingSubFilesInReadModeAreRefused) {
  write_model({Entity{}.record()});
  int err = 0;
  for (void (*open)(int&) : {openvisu, openusib, openusis, openface, opendim}) {
    open(err);
    EXPECT_EQ(err, 1);
  }
  // The point read does not open its file, so it finds it closed; readdim opens for itself and
  // passes on the 1 of the refused open.
  read_point(1, err);
  EXPECT_EQ(err, status::not_open);
  Box6 box{};
  readdim(10, box, err);
  EXPECT_EQ(err, 1);
  for (int kind : {7, 13, 0}) {
    subfile_open(kind, err);
    EXPECT_EQ(err, 1) << kind;
  }
  EXPECT_FALSE(std::filesystem::exists(path("basevisu.bas")));
}

TEST_F(PartZone, BoxesOfEntities) {
  base_setmode(3);
  int id = 0, err = 0;
  base_add_entity(1, id, err);
  base_add_entity(1, id, err);
  // Status 1 on both makes the later change of one entity to 2 visible.
  base_set_status(10, 1, err);
  base_set_status(11, 1, err);
  writedim(11, Box6{-1, 1, -2, 2, -3, 3}, err);
  EXPECT_EQ(err, 0);
  Box6 box{};
  readdim(10, box, err);  // skipped over: the null record
  EXPECT_EQ(err, 0);
  EXPECT_EQ(box[0], FLT_MAX);
  // Entity 11 was the highest id written, so record 12 lies past the end.
  readdim(12, box, err);
  EXPECT_EQ(err, status::not_found);
  readdim(11, box, err);  // a refused read leaves later reads alone
  EXPECT_EQ(err, 0);
  EXPECT_EQ(box, (Box6{-1, 1, -2, 2, -3, 3}));
  readdim(0, box, err);
  EXPECT_EQ(err, status::not_found);

  writedim(10, Box6{99999, -99999, 0, 0, 0, 0}, err);
  int value = 0;
  base_get_status(10, value, err);
  EXPECT_EQ(value, 2);
  base_get_status(11, value, err);
  EXPECT_EQ(value, 1);
}

TEST_F(PartZone, ReadOnlySubFileTakesNoPoints) {
  write_model({Entity{}.record()}, false, {0, 0, 0, 0, 0, 0, 0, 1});
  write_points("basevisu.bas", {marker});
  int err = 0;
  openvisu(err);
  // Refused before a record number is taken, which keeps the count at 1.
  addvisu(1, 2, 3);
  int count = 0;
  subfile_count(subfile_visu, count);
  EXPECT_EQ(count, 1);
  read_point(1, err);
  EXPECT_EQ(err, 0);
}

// A negative header count is a read error, and the sub-file stays closed.
TEST_F(PartZone, SubFileWithANegativeCountIsRefused) {
  for (int mode : {1, 3}) {
    reset_all();
    write_model({Entity{}.record()}, false, {0, 0, 0, 0, 0, 0, 0, 0, -2});
    write_points("baseusib.bas", {marker});
    base_setmode(mode);
    int err = 0;
    openusib(err);
    EXPECT_EQ(err, status::read_error) << "mode " << mode;
    int unit = -1;
    subfile_unit(subfile_usib, unit);
    EXPECT_EQ(unit, 0);
  }
}

// A header count beyond the sub-file: the records the file holds are read,
// and a file opened for writing is closed with a marker after them.
TEST_F(PartZone, SubFileCountsBeyondTheFileReadTheRecordsItHolds) {
  struct Case {
    const char* what;
    Record header;
    int kind;
  };
  const Case cases[] = {
      {"count beyond the file", {0, 0, 0, 0, 0, 0, 0, 5}, subfile_visu},
      {"pair beyond the file", {0, 0, 0, 0, 0, 0, 0, 0, 0, -5000, 0, 1}, subfile_usis},
  };
  const char* names[] = {"basevisu.bas", "baseusib.bas", "baseusis.bas"};
  for (const Case& c : cases) {
    for (int mode : {1, 3}) {
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      reset_all();
      write_model({Entity{}.record()}, false, c.header);
      write_points(names[c.kind - subfile_visu], {marker, marker, {1, 2, 3}});
      base_setmode(mode);
      int err = 0;
      subfile_open(c.kind, err);
      EXPECT_EQ(err, 0);
      Record p(3, 0.0f);
      subfile_read(c.kind, 3, p[0], p[1], p[2], err);
      EXPECT_EQ(err, 0);
      EXPECT_EQ(p, (Record{1, 2, 3}));
      int count = 0;
      subfile_count(c.kind, count);
      EXPECT_EQ(count, mode == 1 ? 3 : 4);
      base_close_all();
      if (mode == 3) {
        EXPECT_EQ(header_field(c.kind), 4);
        EXPECT_EQ(bytes(names[c.kind - subfile_visu]).size(), direct_image(std::vector<Record>(4, marker), 3).size());
      }
    }
  }
}

TEST_F(PartZone, SubFileWithHeaderCountZeroGetsItsMarkerWhenWritten) {
  write_model({Entity{}.record()});
  write_points("baseface.bas", {marker});
  base_setmode(3);
  int err = 0;
  openface(err);
  EXPECT_EQ(err, 0);
  // With no count in the header the file counts as empty, so the new marker becomes record 1 and
  // not record 2.
  EXPECT_EQ(header_field(11), 1);
}

TEST_F(PartZone, SubFileThatIsNoRecordFileIsRefused) {
  write_model({Entity{}.record()}, false, {0, 0, 0, 0, 0, 0, 0, 1});
  write("basevisu.bas", Bytes(300, 7));
  // A proper record file, but with three reals a record where a box needs six.
  write("basedim.bas", direct_image({{1, 2, 3}}, 3));
  int err = 0;
  openvisu(err);
  EXPECT_EQ(err, status::bad_magic);
  opendim(err);
  EXPECT_EQ(err, status::mismatch);
}

}  // namespace
