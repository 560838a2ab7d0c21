/*
 * Stores catalogues to real files in a scratch directory and compares the result byte for byte,
 * CRLF line ends included. A case either loads site.cfg or builds its catalogue in memory, changes
 * it through the catalogue calls and stores it. Where the file is loaded again, the values must
 * survive the trip, which shows that references and escapes were written as the reader expects
 * them. The fixture's configuration supplies the directory, a reset process-wide state and
 * handlers that throw fatal messages and record errors.
 */
#include "services/catalogue_store.h"

#include <gtest/gtest.h>

#include "services/catalogue_file.h"
#include "services/config_test_support.h"
#include "services/text_streams.h"

namespace {

using namespace services;
using namespace services::testing_support;

// The destructor body runs before the members are destroyed, so the text streams are reset while
// the scratch directory still exists.
struct StoreFixture : ::testing::Test {
  ~StoreFixture() override { reset_text_streams(); }

  // The file written, then merged into a catalogue made from base.
  CataloguePtr loaded(const std::string& base_text) {
    // The base has to be loaded first, so that a "+" in the file at path finds an older version to
    // refer to. Each call overwrites base.cfg.
    auto cat = load_messages(nullptr, config.scratch.write("base.cfg", base_text));
    return load_messages(std::move(cat), path);
  }
  std::string value(const Catalogue& cat, const char* section, const char* key) {
    return cat_value(cat, find_section(&cat, section), key).value_or("<none>");
  }

  Configuration config;
  // Initialised from config, so it must stay declared after it.
  std::string path = config.scratch / "site.cfg";
};

TEST_F(StoreFixture, RoundTripKeepsTheValuesOfTheFile) {
  config.scratch.write("site.cfg",
                       "lost before any section = 1\n"
                       "# a comment\n"
                       "[var]\n"
                       "  A = + more\n"
                       "B = a ## b\n"
                       "/if WINDOWS\n"
                       "C = c\n"
                       "/endif\n"
                       "[path]\n"
                       "TXT = /t\n");
  auto cat = loaded("[var]\nA = old\n");
  const int var = find_section(cat.get(), "var");
  // The "++" is a literal plus and has to come back as "++"; a single "+" would be read as a
  // reference.
  cat_set(*cat, var, "D = set by the program ++");
  cat_set(*cat, var, "C = + again");
  ASSERT_EQ(cat_store(cat.get(), path), 0);

  EXPECT_EQ(read_text(path),
            "[var]\r\n"
            "A = + more\r\n"
            "B = a ## b\r\n"
            "C = + again\r\n"
            "D = set by the program ++\r\n"
            "[path]\r\n"
            "TXT = /t\r\n");
  EXPECT_FALSE(std::filesystem::exists(config.scratch / "messages.tmp"));

  // The entries written now come from their lines of the new file.
  std::string origin;
  entry_origin(origin, *cat, cat_lookup(*cat, var, "D")->entry);
  EXPECT_EQ(origin, "from '" + path + "' line 5");

  // The stored file holds only the newest version of C, "+ again". The base therefore supplies "C
  // = c", the text the file itself had before the program replaced it.
  auto reloaded = loaded("[var]\nA = old\nC = c\n");
  for (const char* key : {"A", "B", "C", "D"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(value(*reloaded, "var", key), value(*cat, "var", key));
  }
  EXPECT_EQ(value(*reloaded, "var", "A"), "old more");
  EXPECT_EQ(value(*reloaded, "var", "B"), "a # b");
  EXPECT_EQ(value(*reloaded, "path", "TXT"), "/t");
}

TEST_F(StoreFixture, NewestProgramVersionThatIsNotStorableHidesTheFileVersion) {
  config.scratch.write("site.cfg", "[var]\nA = 1\nB = 2\n");
  auto cat = load_messages(nullptr, path);
  // The flag is copied into an entry when it is made, so it can be set back before the store and
  // "A = 3" still stays out of the file. The search then stops at that version and does not fall
  // back to "A = 1".
  cat_storable(0);
  cat_set(*cat, 0, "A = 3");
  cat_storable(1);
  ASSERT_EQ(cat_store(cat.get(), path), 0);
  EXPECT_EQ(read_text(path), "[var]\r\nB = 2\r\n");
}

TEST_F(StoreFixture, WritesOnlyWhatBelongsToTheFile) {
  config.scratch.write("site.cfg", "[var]\nA = 1\nB = 2\nX = 5\n[other]\nO = 1\n");
  auto cat = loaded("[var]\nE = base\n[empty]\n");
  config.scratch.write("later.cfg", "[var]\nA = later\n");
  cat = load_messages(std::move(cat), config.scratch / "later.cfg");
  cat_delete(*cat, find_section(cat.get(), "var"), "B");
  cat_delete(*cat, find_section(cat.get(), "other"), "O");
  // Entries are matched by comparing path strings, so the store must be given the same spelling of
  // the path as the load.
  ASSERT_EQ(cat_store(cat.get(), path), 0);
  // A: the later file's version is passed over for the one of this file;
  // E belongs to the base file; the section left empty gets no line.
  EXPECT_EQ(read_text(path), "[var]\r\nA = 1\r\nX = 5\r\n");
}

TEST_F(StoreFixture, StoreAllWritesEverySectionAndEntry) {
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  add_section(*cat, "empty");
  cat_storable(0);
  cat_set(*cat, var, "A = x");
  cat_set(*cat, var, "A = +y");
  cat_storable(1);
  message_set(*cat, var, 1, "line # with\nbreak");
  // Storing everything ignores both origin and the storable flag, so "A = +y" is written although
  // it was set with the flag off. Only current versions go out: "A = x" is not in the file.
  ASSERT_EQ(cat_store_all(cat.get(), path), 0);
  EXPECT_EQ(read_text(path), "[var]\r\nA = +y\r\nline ## with\\nbreak\r\n[empty]\r\n");

  auto reloaded = load_messages(nullptr, path);
  EXPECT_EQ(message_get(*reloaded, 0, 1), "line # with\nbreak");
}

TEST_F(StoreFixture, FailuresLeaveTheOldFile) {
  EXPECT_EQ(cat_store(nullptr, path), -1);
  EXPECT_EQ(cat_store_all(nullptr, path), -1);

  auto cat = catalogue_new();
  add_section(*cat, "var");
  const std::string nowhere = config.scratch / "missing/site.cfg";
  // "/" binds tighter than "+", so the closing quote is joined on as part of the file name. The
  // temporary file is created beside the target, hence the failure on opening it in a directory
  // that does not exist.
  EXPECT_EQ(fatal_of([&] { cat_store(cat.get(), nowhere); }),
            "Store messages : error opening file '" + config.scratch / "missing/messages.tmp'");

  // A target that cannot be replaced: the temporary file goes, -1.
  const std::string directory = config.scratch.make_directory("taken");
  config.scratch.write("taken/x", "x");
  // Here the temporary file is written without trouble and it is the rename onto a directory that
  // fails. That is the one recorded error; the calls without a catalogue record none.
  EXPECT_EQ(cat_store_all(cat.get(), directory), -1);
  EXPECT_FALSE(std::filesystem::exists(config.scratch / "messages.tmp"));
  EXPECT_EQ(recorded_errors().size(), 1u);
}

}  // namespace
