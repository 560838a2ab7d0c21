/*
 * Tests the unit kind, part scale, length factor and zone gap against small data base images
 * written into a scratch zone. The kind and the scale sit in one process-wide cache that fills on
 * the first request, so a test that changes TSLUNITS or zone.inf must call reset_job_units before
 * the next reading can show the change. The gap bypasses that cache and is read from the data base
 * at each getgap. A stop of the run arrives here as a thrown RunStop, whose status tells a refused
 * data base from an input error.
 */
#include "services/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "records/zone_test_support.h"
#include "services/config_test_support.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/zone_unit_records.h"

namespace {

using namespace services;
using namespace services::testing_support;

class Units : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so TSLZONE can point into the scratch
  // directory. That directory starts without a zone.inf, which is the "no data base" case.
  Units() {
    reset_job_units();
    records::testing::ZoneScratch::reset_all();
    configuration_.environment.set("TSLZONE", configuration_.scratch.make_directory("zone"));
  }
  // The body runs before the members are destroyed, so cached units and zone state are dropped
  // while the scratch directory still exists, and the next test does not inherit them.
  ~Units() override {
    reset_job_units();
    records::testing::ZoneScratch::reset_all();
  }
  std::string zone_file() const { return configuration_.scratch / "zone/zone.inf"; }

  // Null removes the variable, which is a different case from setting it to an empty text.
  void set_units(const char* value) {
    if (value != nullptr) {
      configuration_.environment.set("TSLUNITS", value);
    } else {
      configuration_.environment.unset("TSLUNITS");
    }
  }

  // A variable that the process lacks is looked for in the configuration.
  Configuration configuration_;
  services::testing::ConsoleCapture console_;
};

TEST_F(Units, KindAndFactorsFollowTslunits) {
  const struct {
    const char* units;  // null: not set
    int kind;
    float factor;
    int code;
  } cases[] = {
      {"inch", unit_inch, 0.03937008f, 2},
      // The setting is a blank-padded text: trailing blanks do not count.
      {"inch ", unit_inch, 0.03937008f, 2},
      {"inch   ", unit_inch, 0.03937008f, 2},
      {" inch", unit_millimetre, 1.0f, 1},
      {"INCH", unit_millimetre, 1.0f, 1},
      {"Inch", unit_millimetre, 1.0f, 1},
      {"inches", unit_millimetre, 1.0f, 1},
      {"mm", unit_millimetre, 1.0f, 1},
      {"", unit_millimetre, 1.0f, 1},
      {nullptr, unit_millimetre, 1.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units != nullptr ? c.units : "(not set)");
    // Without this the first case's kind would answer for all the later ones.
    reset_job_units();
    set_units(c.units);
    int kind = 0;
    float scale = 0.0f, factor = 0.0f;
    units_get(kind, scale);
    // unitfactor goes through units_get again but finds the cache filled, so TSLUNITS is expanded
    // once per case. A second expansion would double the messages counted at the end.
    unitfactor(factor);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(kindfactor(kind), c.factor);
    EXPECT_EQ(kindcode(kind), c.code);
    // The zone holds no data base, so no scale.
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(factor, c.factor);
  }
  // An empty setting counts as unset: both say so.
  EXPECT_EQ(recorded_errors(), std::vector<std::string>(2, "Undefined variable : '$TSLUNITS'"));
}

TEST_F(Units, OnlyTheInchKindHasTheInchFactor) {
  for (const int kind : {-1, 0, 1, 3, 10}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(kindfactor(kind), 1.0f);
    EXPECT_EQ(kindcode(kind), 1);
  }
  EXPECT_EQ(kindfactor(unit_inch), 0.03937008f);
  EXPECT_EQ(kindcode(unit_inch), 2);
}

TEST_F(Units, KindIsReadOncePerProcess) {
  int kind = 0;
  set_units("inch");
  getunits(kind);
  set_units("mm");
  getunits(kind);
  // The cached inch kind outlives the change of TSLUNITS to mm.
  EXPECT_EQ(kind, unit_inch);
  reset_job_units();
  getunits(kind);
  EXPECT_EQ(kind, unit_millimetre);
}

TEST_F(Units, ScaleAndGapWithoutZoneRecords) {
  set_units("mm");
  // The gap starts at 7.0 so that the 0.0 expected below must have been written by getgap.
  float scale = 0.0f, gap = 7.0f;
  getscale(scale);
  getgap(gap);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(gap, 0.0f);
}

TEST_F(Units, ScaleAndGapComeFromTheZoneDataBase) {
  set_units("inch");
  records::testing::CodedImage image;
  // The EC record marked 'X' comes first and must be passed over: the scale is 2.0, not 9.5.
  image.real("EC", 9.5f, 'X').real("EC", 2.0f);
  image.write(zone_file());
  float scale = 0.0f, factor = 0.0f, gap = 7.0f;
  getscale(scale);
  unitfactor(factor);
  getgap(gap);
  EXPECT_EQ(scale, 2.0f);
  // 0.03937008 for inch divided by the scale 2.0.
  EXPECT_EQ(factor, 0.01968504f);
  EXPECT_EQ(gap, 0.0f);
}

// Only the first live EC record counts, and only when it is positive.
TEST_F(Units, AScaleThatIsNotPositiveCountsAsOne) {
  set_units("mm");
  for (const float stored : {0.0f, -2.0f}) {
    SCOPED_TRACE(stored);
    reset_job_units();
    records::testing::CodedImage image;
    // The second record holds a usable 3.0, so a result of 1.0 shows that the search does not go
    // on past a first scale that is not positive.
    image.real("EC", stored).real("EC", 3.0f);
    image.write(zone_file());
    float scale = 0.0f;
    getscale(scale);
    EXPECT_EQ(scale, 1.0f);
  }
}

// Only a data base without an EC record means scale 1.0: one that is there
// but cannot be read, or whose scale is no number, would run the whole job
// at the wrong scale.
TEST_F(Units, DataBaseThatCannotBeReadStopsTheRun) {
  set_units("mm");
  // The stop message is also looked for in tslerror.prg, which lands in this directory.
  configuration_.environment.set("TSLTMPDIR", configuration_.scratch.make_directory("tmp"));
  auto unreadable = records::testing::CodedImage().real("EC", 2.0f).bytes();
  unreadable[8] = 0x40;  // the header names a last record past the end
  unreadable[9] = 0x1f;
  const struct {
    const char* what;
    records::testing::Bytes image;
    const char* message;
  } cases[] = {
      {"record past the end", unreadable, "work-zone data base cannot be read"},
      {"scale not a number", records::testing::CodedImage().real("EC", std::nanf("")).bytes(),
       "part scale is not a finite number"},
      {"infinite scale", records::testing::CodedImage().real("EC", HUGE_VALF).bytes(),
       "part scale is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_job_units();
    // The capture keeps growing over the cases, so only the text after this point belongs to the
    // current one.
    const std::size_t before = console_.bytes().size();
    records::testing::write_bytes(zone_file(), c.image);
    float scale = 0.0f;
    try {
      getscale(scale);
      // Reached only when getscale returns instead of stopping.
      ADD_FAILURE() << "scale " << scale;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    const std::string console = console_.bytes().substr(before);
    EXPECT_NE(console.find(zone_file()), std::string::npos) << console;
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_NE(read_text(configuration_.scratch / "tmp/tslerror.prg").find(c.message), std::string::npos);
  }
}

TEST_F(Units, ZoneDirectoryWithoutDataBaseHasScaleOne) {
  set_units("mm");
  configuration_.environment.set("TSLZONE", configuration_.scratch / "no/such/zone");
  float scale = 0.0f;
  getscale(scale);
  EXPECT_EQ(scale, 1.0f);
  // Asking for the scale must not create the missing zone directory.
  EXPECT_FALSE(std::filesystem::exists(configuration_.scratch / "no/such/zone"));
}

// The data base as the application leaves it, in either byte order: the
// routines read it and leave it byte for byte, with no lock behind.
TEST_F(Units, ScaleAndGapReadFromEitherByteOrderLeaveTheFileAsItWas) {
  set_units("mm");
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    reset_job_units();
    records::testing::CodedImage image(foreign);
    std::string gap_text = "     1.250   gap";
    gap_text.resize(zone_gap_text_length, ' ');
    image.real("EC", 9.5f, 'X').real("EC", 2.5f).text("31", gap_text);
    image.write(zone_file());
    const auto before = records::testing::read_bytes(zone_file());
    float scale = 0.0f, gap = 0.0f;
    getscale(scale);
    getgap(gap);
    EXPECT_EQ(scale, 2.5f);
    EXPECT_EQ(gap, 1.25f);
    EXPECT_EQ(records::testing::read_bytes(zone_file()), before);
    EXPECT_FALSE(std::filesystem::exists(configuration_.scratch / "zone/zone.lck"));
  }
}

TEST_F(Units, StoredGapIsReadBackAndKeepsOneRecord) {
  set_units("mm");
  EXPECT_GT(gap_put(2.5f), 0);
  // The second call finds the record of the first and rewrites it in place.
  const int record = gap_put(0.75f);
  EXPECT_GT(record, 0);
  reset_job_units();
  float gap = 0.0f;
  getgap(gap);
  EXPECT_EQ(gap, 0.75f);
  int n = 0;
  std::vector<char> text(60);
  records::zone_read_key_f(n, records::zone_gap_key, text);
  // A search from 0 finds the first gap record, which must be the one the second gap_put reported.
  EXPECT_EQ(n, record);
}

// 2.0625 is an exact tie at three decimals and rounds away from zero, to 2.063. 123456.8f is
// stored as 123456.796875 and just fills the ten columns; 1.0e7 would need twelve, so the field is
// filled with asterisks.
TEST_F(Units, GapRecordText) {
  const struct {
    float gap;
    const char* start;
  } cases[] = {
      {1.5f, "     1.500"},
      {-0.25f, "    -0.250"},
      {0.0f, "     0.000"},
      {2.0625f, "     2.063"},
      {-2.0625f, "    -2.063"},
      {123456.8f, "123456.797"},
      {1.0e7f, "**********"},
  };
  // The label is right-justified in its twenty columns.
  const std::string label = std::string(17, ' ') + "gap" + std::string(30, ' ');
  // Ten columns of value, twenty of label and thirty blanks make up the 60 characters of the
  // record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(gap_record_text(c.gap), c.start + label);
  }
}

TEST_F(Units, GapIsTheFirstValueOfTheRecord) {
  const struct {
    const char* text;
    float gap;
  } cases[] = {
      {"     1.500                 gap", 1.5f},
      {"-2", -2.0f},
      {"  2.5e1, 7", 25.0f},
      {"1.5D0", 1.5f},
      {"+.5/", 0.5f},
      {"3*0.75", 0.75f},
      {",", 9.0f},
      {"2*", 9.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // 9.0 marks a gap left alone: "," and "2*" hold a null value and must keep it, while "3*0.75"
    // repeats a real value and gives 0.75.
    float gap = 9.0f;
    read_gap_record(c.text, gap);
    EXPECT_EQ(gap, c.gap);
  }
  float gap = 0.0f;
  read_gap_record(gap_record_text(0.1f), gap);
  EXPECT_EQ(gap, 0.1f);
}

TEST_F(Units, UnreadableGapIsAnInputError) {
  // read_gap_record ends the run alike for a text that runs out before a value and for a malformed
  // field, so one status covers the whole list.
  for (const char* text : {"gap", "", "   ", "1.5x", "1.2.3", "e5", "*1", "0*1", "1e"}) {
    SCOPED_TRACE(text);
    float gap = 0.0f;
    try {
      read_gap_record(text, gap);
      ADD_FAILURE() << "read";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, io_error_status);
    }
  }
}

}  // namespace
