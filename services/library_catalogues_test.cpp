/*
 * Checks the parameter and message catalogues through load, lookup and unload, and the reload of
 * the variables after env_unload. The tests write small files into a scratch directory, point
 * variables at it and compare what the getters return.
 */
#include "services/library_catalogues.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"
#include "services/environment.h"

namespace {

using namespace services;
using namespace services::testing_support;

TEST(LibraryCatalogues, AbsentUntilLoaded) {
  StateGuard state;
  EXPECT_EQ(params_catalogue(), nullptr);
  EXPECT_EQ(msgs_catalogue(), nullptr);
  EXPECT_EQ(params_get("OLBRIX files names", "VIEW"), std::nullopt);
  EXPECT_EQ(msgs_get("texts", 0), std::nullopt);
  // The empty name returns before the list is expanded, so an undefined list does no harm.
  EXPECT_EQ(params_load("", "?NOWHERE"), 0);
  EXPECT_EQ(params_catalogue(), nullptr);
}

// The first directory of the list wins: its file is merged last.
TEST(LibraryCatalogues, ParametersMergeFromEveryDirectoryOfTheList) {
  Configuration config;
  config.scratch.write("one/params.cfg", "[OLBRIX files names]\nVIEW = one/*.trn\n");
  config.scratch.write("two/params.cfg", "[OLBRIX files names]\nVIEW = two/*.trn\nPOINTS = two/*.pnt\n");
  // One directory is given without a closing slash and one with it; both files must be found.
  config.environment.set("PARPATH", config.scratch / "one" + ";" + config.scratch / "two/");
  ASSERT_EQ(params_load("params.cfg", "?PAR"), 0);
  EXPECT_EQ(params_get("OLBRIX files names", "VIEW"), "one/*.trn");
  // POINTS stands only in the second file, so merging must keep keys that the first file lacks.
  EXPECT_EQ(params_get("OLBRIX files names", "POINTS"), "two/*.pnt");
  EXPECT_EQ(params_get("OLBRIX files names", "LEVELS"), std::nullopt);
  EXPECT_EQ(params_get("other", "VIEW"), std::nullopt);

  params_unload();
  EXPECT_EQ(params_catalogue(), nullptr);
  EXPECT_EQ(params_get("OLBRIX files names", "VIEW"), std::nullopt);
}

TEST(LibraryCatalogues, ParameterListThatDoesNotExpandFails) {
  Configuration config;
  EXPECT_EQ(params_load("params.cfg", "?UNDEFINEDLIST"), -1);
  // Here the list is good and the name fails, which exercises the second half of the check.
  EXPECT_EQ(params_load("$UNDEFINEDNAME", config.scratch.path()), -1);
  EXPECT_EQ(params_catalogue(), nullptr);
}

TEST(LibraryCatalogues, MessagesLoadFromOneDirectory) {
  Configuration config;
  config.scratch.write("texts/Msgs.cfg", "[texts]\nfirst\nsecond\n");
  config.environment.set("MSGDIR", config.scratch / "texts");
  // The name is resolved, so a spelling in another case is found too.
  ASSERT_EQ(msgs_load("msgs.cfg", "$MSGDIR"), 0);
  EXPECT_EQ(msgs_get("texts", 1), "second");
  EXPECT_EQ(msgs_get("texts", 2), std::nullopt);

  // Both refusals come before the loader is called, so "first" can still be read afterwards.
  EXPECT_EQ(msgs_load("absent.cfg", "$MSGDIR"), -1);
  // 200 + 183 + 2 is 385, one more than the buffer of 384.
  EXPECT_EQ(msgs_load(std::string(200, 'n'), std::string(183, 'd')), -1);
  EXPECT_EQ(msgs_get("texts", 0), "first");
  msgs_unload();
  EXPECT_EQ(msgs_get("texts", 0), std::nullopt);
}

TEST(LibraryCatalogues, UnloadedVariablesLoadAgainOnTheNextLookup) {
  Configuration config("[var]\nA = 1\n");
  EXPECT_EQ(env_get("A"), "1");
  ASSERT_NE(environment_catalogue(), nullptr);
  // Written after the first lookup, so the value 2 can come only from a fresh load.
  config.scratch.write("home/config/environ.cfg", "[var]\nA = 2\n");
  env_unload();
  EXPECT_EQ(environment_catalogue(), nullptr);
  EXPECT_EQ(env_get("A"), "2");
}

}  // namespace
