/*
 * Exercises the part model mostly through real files: apart from the integer pair test, a test
 * runs in a scratch zone whose shared state is reset before and after it. A test either lets the
 * model create basepart.bas itself or first writes a prepared image of it, then calls the model
 * functions and compares records, statuses or raw bytes. The model starts in read mode, so tests
 * that create or change a file set mode 3 or 2, or call a function that switches the mode itself.
 * Records 1 to 9 are the header and reserved records, which makes 10 the first entity id
 * throughout.
 */
#include "geometry/part_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "geometry/part_model_test_support.h"
#include "services/io_test_support.h"
#include "services/status.h"

namespace {

using namespace geometry;
using namespace geometry::part_testing;
namespace status = services::status;

// NaN compares unequal even to itself, so the tests that store it check the status or the decoded
// integer, not the stored real.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Reading a record in mode 3 is enough to create the missing file. Record 9 exists and is zero,
// while record 10 is refused until an entity has been added.
TEST_F(PartZone, NewModelIsNineRecordsCountedInTheHeader) {
  base_setmode(3);
  int err = -99;
  const PartRecord header = read_record(1, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(header, (PartRecord{9}));
  EXPECT_EQ(read_record(9, err), PartRecord{});
  EXPECT_EQ(err, 0);
  read_record(10, err);
  EXPECT_EQ(err, 1);

  int id = 0;
  base_add_entity(2, id, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(id, 10);
  // The header now counts 10 records; its second field counts the entities of type 1 and its third
  // those of type 2, hence 0 and 1.
  EXPECT_EQ(read_record(1, err), (PartRecord{10, 0, 1}));
  base_close_all();
  Record entity(12, 0.0f);
  entity[0] = 2;
  // The file is compared only after base_close_all, against an image built independently from the
  // layout, so a changed padding or header value shows up as well.
  EXPECT_EQ(bytes("basepart.bas"), direct_image(model_records({entity}, {0, 0, 1}), 12));
}

// Each call tries the missing file again and gives 1; the last check makes sure that none of these
// attempts left a file behind.
TEST_F(PartZone, MissingModelInReadModeIsRefusedAndNotMade) {
  int err = 0;
  base_open(err);
  EXPECT_EQ(err, 1);
  read_record(1, err);
  EXPECT_EQ(err, 1);
  int value = 5;
  base_get_header(1, value, err);
  EXPECT_EQ(err, 1);
  EXPECT_FALSE(std::filesystem::exists(path("basepart.bas")));
}

// The parameter says whether the model file is written in the foreign byte order.
class PartModelOrders : public PartZone, public ::testing::WithParamInterface<bool> {};

// Field numbers count from 1 while the vectors count from 0, so first[3] is field 4 and first[9]
// with first[11] are the pair in fields 10 and 12.
TEST_P(PartModelOrders, EntitiesReadBackFieldByField) {
  Record first = Entity{.type = 1, .status = 1, .group = 12345, .kind = 3, .value = 2.5f, .visu = 3}.record();
  first[3] = 7;          // attribute
  first[9] = -5000.0f;   // baseusis start 5,000,000 as a pair
  first[11] = 0.0f;
  const Record second = Entity{.type = 2, .status = 2, .usib = 4, .face = 6}.record();
  // The type counts of the header are wrong on purpose: they are counted anew.
  write_model({first, second}, GetParam(), {0, 5, 5, 0, 0, 0, 0, 17, 0, -5000, 11, 1});

  struct Case {
    void (*get)(int, int&, int&);
    int id;
    int expected;
  };
  // One table can hold all these getters because they share a signature; base_get_value returns a
  // real and is checked separately below.
  const Case cases[] = {
      {base_get_status, 10, 1}, {base_get_attribute, 10, 7}, {base_get_group, 10, 12345},
      {base_get_kind, 10, 3},   {base_get_visu, 10, 3},      {base_get_usis, 10, 5000000},
      {base_get_status, 11, 2}, {base_get_usib, 11, 4},      {base_get_face, 11, 6},
  };
  for (const Case& c : cases) {
    int value = -1, err = -99;
    c.get(c.id, value, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(value, c.expected) << "entity " << c.id;
  }
  float real = 0.0f;
  int err = -99;
  base_get_value(10, real, err);
  EXPECT_EQ(real, 2.5f);
  int value = 0;
  base_get_header(8, value, err);
  EXPECT_EQ(value, 17);
  // Header field 10 is read as a pair with field 12: -5000 and 1 give 5000 * 1000 + 1 = 5000001.
  base_get_header(10, value, err);
  EXPECT_EQ(value, 5000001);

  // An entity added to a model of the other byte order keeps its order and
  // counts the types of the records.
  closepart();
  // The mode is set after closepart, so that the model is opened again for update by the next
  // call.
  base_setmode(3);
  int id = 0;
  base_add_entity(1, id, err);
  EXPECT_EQ(id, 12);
  // The prepared header claimed 5 entities of each type. The records hold one of each and the new
  // one is type 1, so the counts become 2 and 1.
  EXPECT_EQ(read_record(1, err)[1], 2.0f);
  EXPECT_EQ(read_record(1, err)[2], 1.0f);
  base_close_all();
  const Bytes file = bytes("basepart.bas");
  // The first four bytes of the signature appear reversed in a foreign file, which shows that the
  // update did not turn the file to the native order.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), GetParam() ? "KLST" : "TSLK");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PartModelOrders, ::testing::Bool());

TEST_F(PartZone, UnknownEntityTypeIsRefusedWithItsLine) {
  base_setmode(3);
  services::testing::ConsoleCapture console;
  int id = 0, err = 0;
  base_add_entity(3, id, err);
  services::console_end_line();
  EXPECT_EQ(err, 1);
  EXPECT_EQ(console.bytes(), "Unknown entity type\n");
  // The refusal must come before anything is counted: the header still stands at the nine reserved
  // records.
  EXPECT_EQ(read_record(1, err), (PartRecord{9}));
}

// No mode is set, so the model opens in the starting read mode. After the refusal the header count
// is still 9 and record 10 still does not exist.
TEST_F(PartZone, ReadOnlyModelTakesNoEntity) {
  write_model({});
  int err = 0;
  base_open(err);
  ASSERT_EQ(err, 0);
  int id = 0;
  base_add_entity(1, id, err);
  EXPECT_EQ(err, status::wrong_mode);
  EXPECT_EQ(read_record(1, err)[0], 9.0f);
  read_record(10, err);
  EXPECT_EQ(err, 1);
}

TEST_F(PartZone, FieldsAndRecordsOutsideTheRecordAreRefused) {
  write_model({Entity{}.record()});
  int value = 0, err = 0;
  float real = 0.0f;
  // Valid fields are 1 to 12, so 0 and 13 are the nearest values outside. The model is in read
  // mode here, yet the write is expected to give 1, the answer for a bad field number.
  for (int k : {0, 13}) {
    base_get_field(10, k, value, real, err);
    EXPECT_EQ(err, 1) << k;
    base_set_field(10, k, 1.0f, err);
    EXPECT_EQ(err, 1) << k;
    base_get_header(k, value, err);
    EXPECT_EQ(err, 1) << k;
  }
  // The model holds one entity, record 10, so 11 is the first number past its end.
  for (int id : {0, -1, 11}) {
    read_record(id, err);
    EXPECT_EQ(err, 1) << id;
  }
}

// The stored values stay readable as reals; only a getter that must return an integer reports
// them.
TEST_F(PartZone, IntegerFieldThatHoldsNoIntegerIsAReadError) {
  Record entity = Entity{.value = 1e20f}.record();
  entity[2] = nan;
  entity[9] = -1e20f;  // a pair beyond 32 bits
  write_model({entity});
  int value = 0, err = 0;
  base_get_status(10, value, err);
  EXPECT_EQ(err, status::read_error);
  base_get_usis(10, value, err);
  EXPECT_EQ(err, status::read_error);
  float real = 0.0f;
  base_get_value(10, real, err);  // a large entity value is no fault
  EXPECT_EQ(err, 0);
  EXPECT_EQ(real, 1e20f);
}

TEST_F(PartZone, FieldWritesReachTheRecord) {
  base_setmode(3);
  int id = 0, err = 0;
  base_add_entity(1, id, err);
  base_set_status(id, 3, err);
  base_set_attribute(id, -4, err);
  base_set_group(id, 12345, err);
  base_set_kind(id, 6, err);
  base_set_value(id, 0.25f, err);
  base_set_pair(id, -12345.0f, 678.0f, err);
  EXPECT_EQ(err, 0);
  // This comparison also covers the earlier setters, whose err is overwritten by the next call.
  // The pair lands in fields 10 and 12, leaving field 11 at 0.
  EXPECT_EQ(read_record(id, err), (PartRecord{1, 0, 3, -4, 12345, 6, 0.25f, 0, 0, -12345, 0, 678}));
  int value = 0;
  base_get_usis(id, value, err);
  EXPECT_EQ(value, 12345678);
  int record = 0;
  // An entity id is its record number, with no offset between them.
  base_entity_rec(id, record, err);
  EXPECT_EQ(record, id);
}

TEST(PartIntegerPair, CodesAndDecodes) {
  struct Case {
    std::int32_t n;
    float a, b;
  };
  // Values below 5000000 are stored as they are with b = 0. From there on a is minus the thousands
  // and b the rest, as 12345678 gives -12345 and 678, which keeps both parts small enough for a
  // float to hold exactly.
  const Case cases[] = {
      {0, 0, 0}, {4999999, 4999999, 0}, {5000000, -5000, 0}, {12345678, -12345, 678}, {2147483647, -2147483, 647},
  };
  for (const Case& c : cases) {
    // Both start at 1, so a part that itopair left unset would fail where 0 is expected.
    float a = 1, b = 1;
    itopair(c.n, a, b);
    EXPECT_EQ(a, c.a) << c.n;
    EXPECT_EQ(b, c.b) << c.n;
    std::int32_t back = 0;
    pairtoi(a, b, back);
    EXPECT_EQ(back, c.n);
  }
  struct Decode {
    float a, b;
    std::int32_t n;
  };
  // A positive a is truncated and b ignored, so 7.9 and 3 give 7. With a negative a both parts are
  // truncated: -1.5 and 2.7 give 1 * 1000 + 2 = 1002. What fits no 32-bit integer gives -1, as
  // -3000000 would mean 3000000000.
  const Decode decodes[] = {
      {-5000, 0, 5000000}, {7.9f, 3, 7}, {-1.5f, 2.7f, 1002}, {nan, 0, -1}, {1e20f, 0, -1}, {-1e20f, 0, -1},
      {-3000000, 0, -1},
  };
  for (const Decode& d : decodes) {
    std::int32_t n = 0;
    pairtoi(d.a, d.b, n);
    EXPECT_EQ(n, d.n) << d.a << " " << d.b;
  }
}

TEST_F(PartZone, GroupUpdatesReachEveryEntityOfTheGroup) {
  // The group is the code divided by 1000 without the remainder: 12345 and 12999 belong to group
  // 12, 13000 to 13 and 11999 to 11. The codes sit on both edges of group 12 to catch rounding.
  write_model({Entity{.group = 12345}.record(), Entity{.group = 12999}.record(), Entity{.group = 13000}.record(),
               Entity{.group = 11999}.record()});
  set_group_value(12, 7.5f);
  // The group update moved the model from the starting read mode to update by itself.
  EXPECT_EQ(base_mode(), 3);
  disable_group(12);
  enable_group(13);
  const float values[] = {7.5f, 7.5f, 0, 0};
  const float statuses[] = {3, 3, 1, 1};
  int err = 0;
  for (int i = 0; i < 4; ++i) {
    const PartRecord rec = read_record(10 + i, err);
    EXPECT_EQ(rec[6], values[i]) << i;
    EXPECT_EQ(rec[2], statuses[i]) << i;
  }
}

// The two entities on disk are dropped: the first access in mode 2 starts over with nine records.
TEST_F(PartZone, ModeTwoMakesANewModel) {
  write_model({Entity{}.record(), Entity{}.record()});
  base_setmode(2);
  int err = 0;
  EXPECT_EQ(read_record(1, err), (PartRecord{9}));
  EXPECT_EQ(err, 0);
}

// Corrupt and truncated models give a negative status and stay closed.
TEST_F(PartZone, CorruptModelsAreRefused) {
  const Bytes good = direct_image(model_records({Entity{}.record(), Entity{}.record()}), 12);
  Bytes cut = good;
  // A record is 12 reals of 4 bytes, 48 in all, so cutting 30 bytes leaves 18 bytes of the last
  // entity the header counts.
  cut.resize(cut.size() - 30);
  Bytes garbage(400, 0x41);
  auto with_count = [](float count) {
    auto recs = model_records({Entity{}.record()});
    // Set after model_records, which would otherwise overwrite it with the true count of 10.
    recs[0][0] = count;
    return direct_image(recs, 12);
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int expected;
  };
  const Case cases[] = {
      {"count not a number", with_count(nan), status::read_error},
      {"count zero", with_count(0), status::read_error},
      {"count inside the reserved records", with_count(5), status::read_error},
      {"count negative", with_count(-3), status::read_error},
      {"count huge", with_count(3e9f), status::read_error},
      {"file cut inside an entity", cut, status::read_error},
      {"not a record file", garbage, status::bad_magic},
      {"records of three reals", direct_image({{10, 0, 0}}, 3), status::mismatch},
      {"empty file", Bytes{}, status::read_error},
  };
  for (const Case& c : cases) {
    reset_all();
    write("basepart.bas", c.bytes);
    int err = 0;
    base_open(err);
    EXPECT_EQ(err, c.expected) << c.what;
    // The failed open must not leave a half-open model: a later read meets the same status again.
    read_record(1, err);
    EXPECT_EQ(err, c.expected) << c.what << " (second try)";
  }
}

// A header that counts more records than the file holds: the entities the
// file holds are read and counted, those beyond it are not there.
TEST_F(PartZone, HeaderCountBeyondTheFileReadsTheRecordsItHolds) {
  // The file holds 11 records while the header claims 50. Record 11 can be read and record 12
  // cannot, in read as in update mode, and the header count itself is reported unchanged.
  for (const int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    reset_all();
    auto recs = model_records({Entity{.type = 1, .status = 1}.record(), Entity{.type = 2, .status = 3}.record()});
    recs[0][0] = 50.0f;
    write("basepart.bas", direct_image(recs, 12));
    base_setmode(mode);
    int err = 0;
    base_open(err);
    EXPECT_EQ(err, 0);
    PartRecord rec = read_record(11, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(rec[entity_field::status - 1], 3.0f);
    read_record(12, err);
    EXPECT_NE(err, 0);
    int count = 0;
    base_get_header(part_header::record_count, count, err);
    EXPECT_EQ(count, 50);
  }
}

TEST_F(PartZone, PartParametersWithoutRecordOrModelAreTheDefaults) {
  int p = 1, q = 2, r = 3, s = 4;
  // With neither source the values passed in are replaced, not kept.
  part_params_read(p, q, r, s);
  EXPECT_EQ((std::array{p, q, r, s}), (std::array{0, 0, 200, 3000}));
}

TEST_F(PartZone, PartParametersGoToTheZoneAndTheModel) {
  base_setmode(3);
  part_params_write(5, -6, 70, 800);
  int err = 0;
  EXPECT_EQ(read_record(2, err), (PartRecord{5, -6, 70, 800, 100}));
  int p = 0, q = 0, r = 0, s = 0;
  part_params_read(p, q, r, s);
  EXPECT_EQ((std::array{p, q, r, s}), (std::array{5, -6, 70, 800}));

  // A model that no longer agrees with the zone record.
  PartRecord rec{5, 9, 70, 1, 100};
  // Only record 2 changes, so the zone record still says 5, -6, 70, 800. The first and third
  // values agree and are kept; a differing second value reads as 100000 and a differing fourth as
  // 0.
  writepartrec(2, rec, err);
  part_params_read(p, q, r, s);
  EXPECT_EQ((std::array{p, q, r, s}), (std::array{5, 100000, 70, 0}));
}

// In the starting read mode the writer still reaches the model, whether
// it is there already or not, so the reader finds the values written.
TEST_F(PartZone, PartParametersWrittenInTheReadModeReadBack) {
  for (const bool model : {true, false}) {
    SCOPED_TRACE(model);
    // Brings the mode back to 1; otherwise the second pass would run in the update mode that
    // part_params_write set in the first.
    reset_part_model();
    std::filesystem::remove(path("basepart.bas"));
    if (model) write_model({});
    EXPECT_EQ(base_mode(), 1);
    part_params_write(5, -6, 70, 800);
    int err = 0;
    EXPECT_EQ(read_record(2, err), (PartRecord{5, -6, 70, 800, 100}));
    int p = 0, q = 0, r = 0, s = 0;
    part_params_read(p, q, r, s);
    EXPECT_EQ((std::array{p, q, r, s}), (std::array{5, -6, 70, 800}));
  }
}

TEST_F(PartZone, PartParametersOfAnOlderOrMalformedZoneRecord) {
  write_model({});
  const std::string model = path("basepart.bas");
  struct Case {
    const char* text;
    std::array<int, 4> expected;
  };
  // Record 2 of the model is all zeros. The text 1 2 3 is too short for five values and is read as
  // three with 3000 added, and none of them agrees with the zeros. Text that fails both reads
  // gives the defaults.
  const Case cases[] = {
      {"1 2 3", {100000, 100000, 0, 0}},
      {"0 0 0", {0, 0, 0, 0}},     // record 2 of zeros: s 3000 differs
      {"x y z", {0, 0, 200, 3000}},
  };
  for (const Case& c : cases) {
    records::reset_zone_base();
    int n = 0;
    records::zone_delete_key(n, -1);
    n = 0;
    records::zone_write_key_text(n, records::part_parameters_key, c.text);
    int p = 0, q = 0, r = 0, s = 0;
    part_params_read(p, q, r, s);
    EXPECT_EQ((std::array{p, q, r, s}), c.expected) << c.text;
  }
}

TEST_F(PartZone, PartParametersWithoutZoneRecordKeepTheCallersFirstTwo) {
  write_model({});
  base_setmode(3);
  int err = 0;
  PartRecord rec{4, 5, 6, 7, 100};
  writepartrec(2, rec, err);
  int p = 11, q = 12, r = 13, s = 14;
  // With no zone record, a first value other than 0 in record 2 (here 4) selects this case: the
  // caller's 11 and 12 stay, the other two become 0, and the values of the record are not
  // returned.
  part_params_read(p, q, r, s);
  EXPECT_EQ((std::array{p, q, r, s}), (std::array{11, 12, 0, 0}));
}

}  // namespace
