/*
 * Checks the keys, patterns, extensions and built paths of file kinds against a scratch work zone.
 * The fixture sets TSLZONE and TSLDATA before each test, so expected paths can be written out from
 * zone. Tests that need the earlier table or keyed parameters set these up themselves, and a
 * switch of profile takes effect at the next lookup.
 */
#include "geometry/file_kinds.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"
#include "services/library_catalogues.h"
#include "services/status.h"

namespace {

using namespace geometry;
using services::testing_support::Configuration;

struct KindFixture : ::testing::Test {
  KindFixture() {
    config.environment.set("TSLZONE", zone);
    config.environment.set("TSLDATA", "data");
  }
  void use_profile(services::MatrixLibrary form) {
    services::LibraryProfile profile;
    profile.matrix_library = form;
    services::set_library_profile(profile);
  }

  // config must stay ahead of zone, whose initializer makes its directory through config.scratch.
  Configuration config;
  std::string zone = config.scratch.make_directory("zone");
};

// Codes 999 and 0 are not in the table: their key is empty, and their pattern, a lone star without
// a point, is its own extension.
TEST_F(KindFixture, PatternsAndExtensions) {
  const struct {
    int code;
    const char* key;
    const char* pattern;
    const char* ext;
  } cases[] = {{101, "VIEW", "$TSLZONE/$TSLDATA/*.trn", "trn"},
               {105, "AXIS_SYSTEM", "$TSLDATA/*.ref", "ref"},
               {1012, "TOOL_PARAMETERS", "$TSLZONE/*.par", "par"},
               {1022, "OLBRIX_AXIS_SYSTEM", "$TSLZONE/transfo.dat", "dat"},
               {1026, "HOLDER", "$TSLZONE/*.hld", "hld"},
               {999, "", "*", "*"},
               {0, "", "*", "*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(kind_key(c.code), c.key);
    EXPECT_EQ(kind_pattern(c.code), c.pattern);
    EXPECT_EQ(kind_ext(c.code), c.ext);
  }
}

TEST_F(KindFixture, EarlierTableHasNoHolderKind) {
  use_profile(services::MatrixLibrary::without_rotation_and_holder);
  EXPECT_EQ(kind_key(1026), "");
  EXPECT_EQ(kind_pattern(1026), "*");
  // Kind 1025 stands just before the holder in the table and must still be found.
  EXPECT_EQ(kind_pattern(1025), "$TSLZONE/stock.res");
}

TEST_F(KindFixture, KeyedParametersOverrideThePattern) {
  config.scratch.write("params/kinds.cfg",
                       "[OLBRIX files names]\n"
                       "TOOL_PARAMETERS = $TSLZONE/tools/*.prm\n"
                       "VIEW =\n"
                       "HOLDER = $TSLZONE/*.hol\n");
  // The later checks rest on this file, so a failed load ends the test here.
  ASSERT_EQ(services::params_load("kinds.cfg", config.scratch / "params"), 0);
  EXPECT_EQ(kind_pattern(1012), "$TSLZONE/tools/*.prm");
  EXPECT_EQ(kind_ext(1012), "prm");
  EXPECT_EQ(kind_pattern(101), "$TSLZONE/$TSLDATA/*.trn");  // an empty value keeps the table's
  std::string path;
  EXPECT_EQ(kind_name(path, 1012, "outil3", 128), services::status::ok);
  EXPECT_EQ(path, zone + "/tools/outil3.prm");

  // The earlier table has no holder key to look up.
  use_profile(services::MatrixLibrary::without_rotation_and_holder);
  EXPECT_EQ(kind_pattern(1026), "*");
}

TEST_F(KindFixture, NamesOfFiles) {
  // The basepart pattern has no star, so its name is ignored; for code 999 the whole pattern is
  // the star, so the name alone becomes the path.
  const struct {
    int code;
    const char* name;
    std::size_t size;
    int status;
    std::string path;
  } cases[] = {
      {1012, "outil3", 128, services::status::ok, zone + "/outil3.par"},
      {101, "front", 128, services::status::ok, zone + "/data/front.trn"},
      {1020, "ignored", 128, services::status::ok, zone + "/basepart.bas"},
      {1012, "", 128, services::status::ok, zone + "/*.par"},
      {999, "plain.txt", 128, services::status::ok, "plain.txt"},
      // The pattern of 14 characters does not fit in 14, nor with the
      // name in 18; the path built must then fit its expansion too.
      {1012, "outil3", 14, services::status::too_long, "before"},
      {1012, "outil", 18, services::status::too_long, "before"},
      {1012, "outil", 19, services::status::too_long, "$TSLZONE/outil.par"},
      {1012, "outil", 20, services::status::no_room, "$TSLZONE/outil.par"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.name << " " << c.size);
    // The preset text shows how far a call came: the size checks of kind_name leave it as it is,
    // while a failed expansion leaves the built path with its variable unexpanded.
    std::string path = "before";
    EXPECT_EQ(kind_name(path, c.code, c.name, c.size), c.status);
    EXPECT_EQ(path, c.path);
  }
}

TEST_F(KindFixture, UndefinedVariableIsTheExpansionStatus) {
  // The pattern is still found without the variable; its expansion fails, and kind_name hands that
  // status on.
  config.environment.unset("TSLZONE");
  std::string path;
  EXPECT_EQ(kind_name(path, 1012, "outil3", 128), services::status::undefined);
}

}  // namespace
