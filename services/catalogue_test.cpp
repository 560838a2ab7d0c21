/*
 * Checks the catalogue in memory. A section lists the numbers of its current entries; replacing
 * one adds a new entry whose previous field links to the old one, and a value is resolved on
 * reading by following "+" references along that chain. The tests reach into these structures
 * where the calls alone cannot show the links or produce a bad reference. Each begins with a
 * StateGuard, because the storable flag, the handlers and the recorded errors are shared by the
 * whole process.
 */
#include "services/catalogue.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"

namespace {

using namespace services;
using namespace services::testing_support;

TEST(Catalogue, ProgramSettingsReplaceAndReferToThePreviousVersion) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  EXPECT_EQ(cat_set(*cat, var, "  A = x"), 0);
  EXPECT_EQ(cat_set(*cat, var, "A = +/y"), 0);
  EXPECT_EQ(cat_set(*cat, var, "A=+/z"), 0);
  EXPECT_EQ(cat_value(*cat, var, "A"), "x/y/z");
  // Three versions exist, but the section still has one slot, which names the newest.
  ASSERT_EQ(cat->sections[0].entries.size(), 1u);

  const auto found = cat_lookup(*cat, var, "A");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->rebuilt);
  std::string origin;
  EXPECT_EQ(entry_origin(origin, *cat, found->entry), 0);
  EXPECT_EQ(origin, "set by program");
  // An entry number out of range also clears the text left by the call before.
  EXPECT_EQ(entry_origin(origin, *cat, 99), -1);
  EXPECT_EQ(origin, "");
}

TEST(Catalogue, KeyWithPlusKeepsItsSpelling) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  cat_set(*cat, var, "A+B = x");
  // Only the "+" after the equals sign is a reference; the one in the key is plain text.
  cat_set(*cat, var, "A+B = +y");
  EXPECT_EQ(cat_value(*cat, var, "A+B"), "xy");
}

TEST(Catalogue, RefusesAReferenceToAnyTextButTheReplacedVersion) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  // B becomes entry 0 and A entry 1. The replacement below is entry 2, with entry 1 as its
  // previous version.
  append_entry(*cat, var, "B = secret", set_by_program, 0);
  append_entry(*cat, var, "A = x", set_by_program, 0);
  // A reference to an entry that A never replaced, and one past the end.
  replace_entry(*cat, var, 1, "A = ++(00000000)", set_by_program, 0);
  // "++" gives a literal plus, so the bracketed number after it stays ordinary text.
  EXPECT_EQ(cat_value(*cat, var, "A"), "+(00000000)");
  // Set directly, since the catalogue calls write the references themselves. Entry 0 exists but is
  // B, not the version A replaced; 7FFFFFFF is far past the end. Neither may yield the text of
  // another entry.
  cat->entries.back().text = "A = +(00000000) +(7FFFFFFF)";
  EXPECT_EQ(cat_value(*cat, var, "A"), "$(TSLNULL)(00000000) $(TSLNULL)(7FFFFFFF)");
}

// Each version refers twice to the one before, so the value doubles with
// every line of a file: a few dozen lines would take all memory.
TEST(Catalogue, ValueThatGrowsBeyondItsRoomIsRefused) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  cat_set(*cat, var, "A = x");
  for (int i = 0; i < 10; ++i) cat_set(*cat, var, "A = +-+");
  // "+-+" turns a length n into 2n + 1, so from 1 the lengths run 3, 7, 15 and so on, reaching
  // 2047 after ten steps.
  EXPECT_EQ(cat_value(*cat, var, "A")->size(), 2047u);
  EXPECT_TRUE(recorded_errors().empty());

  // Two more steps would give 4095 and then 8191 characters. The refusal is no value at all, not a
  // shortened one, and one error is recorded.
  for (int i = 0; i < 2; ++i) cat_set(*cat, var, "A = +-+");
  EXPECT_EQ(cat_value(*cat, var, "A"), std::nullopt);
  EXPECT_EQ(recorded_errors(),
            std::vector<std::string>{"cat_value: the value of 'A' is longer than " +
                                     std::to_string(catalogue_value_limit) + " characters"});
}

// A file of a hundred thousand lines "A = +" stacks as many versions, each
// referring to the one before.
TEST(Catalogue, LongChainOfVersionsResolvesWithoutExhaustingTheStack) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  cat_set(*cat, var, "A = x");
  for (int i = 0; i < 100000; ++i) cat_set(*cat, var, "A = +");
  // The bare "+" versions leave "x" unchanged, so the "y" added here shows that the whole chain
  // was followed down to the first version.
  cat_set(*cat, var, "A = +y");
  EXPECT_EQ(cat_value(*cat, var, "A"), "xy");
}

TEST(Catalogue, LookupPassesOverDeletedEntriesAndLinesWithoutEquals) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  // append_entry adds a slot even when the key is already there, which gives three candidates for
  // A: one without "=", one marked deleted below, and the one to be found.
  append_entry(*cat, var, "A", set_by_program, 0);
  append_entry(*cat, var, "A = old", set_by_program, 0);
  append_entry(*cat, var, "A = new", set_by_program, 0);
  cat->entries[1].deleted = true;
  EXPECT_EQ(cat_value(*cat, var, "A"), "new");
  EXPECT_EQ(cat_value(*cat, var, "B"), std::nullopt);
  EXPECT_EQ(cat_value(*cat, 5, "A"), std::nullopt);
}

TEST(Catalogue, SectionsAndIndexChecks) {
  StateGuard state;
  auto cat = catalogue_new();
  EXPECT_EQ(get_section(*cat, "var"), 0);
  EXPECT_EQ(get_section(*cat, "var"), 0);
  // get_section returns an existing section of that name, while add_section makes a second one.
  EXPECT_EQ(add_section(*cat, "var"), 1);
  EXPECT_EQ(find_section(cat.get(), "path"), -1);
  EXPECT_EQ(find_section(nullptr, "var"), -1);
  EXPECT_EQ(section_name(*cat, 2), std::nullopt);
  EXPECT_EQ(append_entry(*cat, 2, "A = 1", set_by_program, 0), -1);
  EXPECT_EQ(replace_entry(*cat, 0, 0, "A = 1", set_by_program, 0), -1);
  EXPECT_EQ(cat_set(*cat, 0, "no value"), -1);
  // Only the text without "=" is reported as an error; the calls with a bad index just return -1.
  EXPECT_EQ(recorded_errors(),
            std::vector<std::string>{
                "set_parameter : The program is trying to modify a non-parameter message: [var] no value\n"});
  EXPECT_EQ(cat_free(cat), 0);
  EXPECT_EQ(cat, nullptr);
}

TEST(Catalogue, StorableFlagGoesIntoNewEntries) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  // The call returns the setting it replaces, so a caller can put it back afterwards.
  EXPECT_EQ(cat_storable(0), 1);
  cat_set(*cat, var, "A = 1");
  EXPECT_EQ(cat_storable(1), 0);
  cat_set(*cat, var, "B = 1");
  EXPECT_FALSE(cat->entries[0].storable);
  EXPECT_TRUE(cat->entries[1].storable);
}

TEST(NumberedMessages, SetAppendsReplacesAndFillsTheGap) {
  StateGuard state;
  auto cat = catalogue_new();
  const int texts = add_section(*cat, "texts");
  EXPECT_EQ(message_set(*cat, texts, 0, "first"), 0);
  // Only message 0 exists, so numbers 1 and 2 are filled with "undefined message" to let this one
  // land at 3. The "+" in a numbered message is not a reference.
  EXPECT_EQ(message_set(*cat, texts, 3, "fourth + more"), 0);
  EXPECT_EQ(message_set(*cat, texts, 1, "second"), 0);

  const struct {
    int k;
    std::optional<std::string> text;
  } cases[] = {{0, "first"}, {1, "second"}, {2, "undefined message"}, {3, "fourth + more"}, {4, std::nullopt},
               {-1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(message_get(*cat, texts, c.k), c.text);
  }
  // The replaced text stays as the previous version of entry 1.
  const int second = cat->sections[0].entries[1];
  ASSERT_GE(cat->entries[static_cast<std::size_t>(second)].previous, 0);
  EXPECT_EQ(cat->entries[static_cast<std::size_t>(cat->entries[static_cast<std::size_t>(second)].previous)].text,
            "undefined message");

  EXPECT_EQ(message_set(*cat, 7, 0, "x"), -1);
  EXPECT_EQ(message_set(*cat, texts, -1, "x"), -1);
  EXPECT_EQ(message_get(*cat, 7, 0), std::nullopt);
}

TEST(NumberedMessages, DeletedMessageReadsAsEmptyText) {
  StateGuard state;
  auto cat = catalogue_new();
  const int texts = cat_add_section(*cat, "texts");
  message_set(*cat, texts, 0, "keep");
  message_set(*cat, texts, 1, "drop me  ");
  // The trailing blanks of the stored text do not count in the match. The slot is kept, so message
  // 1 reads as empty and the numbers of other messages do not shift.
  EXPECT_EQ(cat_delete(*cat, texts, "drop me"), 0);
  EXPECT_EQ(message_get(*cat, texts, 1), "");
  EXPECT_EQ(message_get(*cat, texts, 0), "keep");
}

TEST(CatalogueDelete, KeyAndEveryEarlierVersionAreGone) {
  StateGuard state;
  auto cat = catalogue_new();
  const int var = add_section(*cat, "var");
  cat_set(*cat, var, "A = 1");
  cat_set(*cat, var, "A = +2");
  cat_set(*cat, var, "B = 3");
  // Only the key counts: the text from "=" on and the blanks before it are ignored.
  EXPECT_EQ(cat_delete(*cat, var, "A  = anything"), 0);
  EXPECT_EQ(cat_value(*cat, var, "A"), std::nullopt);
  EXPECT_EQ(cat_value(*cat, var, "B"), "3");
  // Goes through all versions, not just current ones: "A = 1" must be marked too, or the older
  // value could show again.
  for (const auto& entry : cat->entries) EXPECT_EQ(entry.deleted, entry.text.starts_with("A")) << entry.text;

  // -2 means that the section has no such key, -1 that there is no such section.
  EXPECT_EQ(cat_delete(*cat, var, "C"), -2);
  EXPECT_EQ(cat_delete(*cat, 4, "B"), -1);
  EXPECT_EQ(cat_delete(*cat, -1, "B"), -1);
}

}  // namespace
