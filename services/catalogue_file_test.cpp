/*
 * Runs the reader on small files written to a scratch directory and checks the values, messages
 * and origins that come out. The grammar is covered by one table of cases, each read by load,
 * which catches a fatal message so that its text can be compared; value_of then asks for a key of
 * section "var". Further tests look at the stored sections and entries themselves, and the last
 * ones take load_messages and load_from_dirs through missing, unopenable and merged files. Every
 * test makes a StateGuard before it loads anything, because the recorded errors and the library
 * profile are shared state.
 */
#include "services/catalogue_file.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"

namespace {

using namespace services;
using namespace services::testing_support;

// Variables the conditions of the test files see.
std::optional<std::string> condition_variable(std::string_view name) {
  if (name == "WINDOWS") return "1";
  if (name == "X") return "abc";
  // Names such as NOPE are undefined, which the cases with a skipped branch depend on.
  return std::nullopt;
}

// The path of a scratch file is known only at run time, so expected messages hold "{f}" in its
// place. The search starts over after each replacement, so path itself must not contain "{f}".
std::string replaced(std::string text, const std::string& path) {
  for (auto at = text.find("{f}"); at != std::string::npos; at = text.find("{f}"))
    text.replace(at, 3, path);
  return text;
}

std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// What a load leaves behind. The catalogue is made up front and filled in place, so it is there
// even when the reading ends early; `fatal` stays empty when there was no fatal message.
struct Loaded {
  CataloguePtr cat = catalogue_new();
  std::string path;
  std::string fatal;
};

// Loads base (when given) as a new catalogue, then text: merged into the
// base, or as a new catalogue of its own.
Loaded load(const ScratchDirectory& scratch, const char* base, const std::string& text) {
  Loaded loaded;
  // Set outside the try block, so that the path is known for the expected message when the load
  // fails.
  loaded.path = scratch.write("test.cfg", text);
  try {
    if (base) read_catalogue_file(*loaded.cat, true, scratch.write("base.cfg", base), condition_variable);
    // Without a base the file is read as fresh: lines are appended and a repeated key is not
    // replaced. With one it is merged, which is what gives "+" a previous version to refer to.
    read_catalogue_file(*loaded.cat, base == nullptr, loaded.path, condition_variable);
  } catch (const FatalMessage& fatal) {
    loaded.fatal = fatal.what();
  }
  return loaded;
}

std::optional<std::string> value_of(const Catalogue& cat, const char* key) {
  // Without a section "var" the index is -1, for which cat_value gives nothing, so a missing
  // section and a missing key look the same.
  return cat_value(cat, find_section(&cat, "var"), key);
}

TEST(CatalogueFile, ReadsTheGrammarOfSectionsEntriesConditionsAndReferences) {
  const struct {
    const char* title;
    const char* base;  // nullptr: the file is read as a new catalogue
    std::string file;
    // std::nullopt expects that no entry of the key was stored.
    std::optional<std::string> value;  // of key A in section var
    // The exact text with "{f}" for the path; left empty, no fatal message is expected.
    const char* fatal = "";
    // The one error expected to be recorded, written the same way; left empty, none may be
    // recorded.
    const char* error = "";
  } cases[] = {
      {"entry", nullptr, "[var]\nA = x\n", "x"},
      {"outer blanks and CR LF", nullptr, "  [var]\r\n\r\n   A = x  \r\n", "x"},
      {"lines before the first section", nullptr, "A = x\n[var]\nB = y\n", std::nullopt},
      {"comment", nullptr, "[var]\nA = x # note\n", "x "},
      {"line of a comment only", nullptr, "[var]\n# A = y\nA = x\n", "x"},
      {"two # stand for one", nullptr, "[var]\nA = a##b\n", "a#b"},
      {"backslash n", nullptr, "[var]\nA = a\\nb\\t\n", "a\nb\\t"},
      {"// is an ordinary line", nullptr, "[var]\n//A = 1\nA = 2\n", "2"},
      {"defined", nullptr, "[var]\n/if WINDOWS\nA = 1\n/else\nA = 2\n/endif\n", "1"},
      {"undefined", nullptr, "[var]\n/if NOPE\nA = 1\n/else\nA = 2\n/endif\n", "2"},
      {"equal", nullptr, "[var]\n/if X == abc\nA = 1\n/else\nA = 2\n/endif\n", "1"},
      {"not equal", nullptr, "[var]\n/if X != abc\nA = 1\n/else\nA = 2\n/endif\n", "2"},
      {"brackets and blanks", nullptr, "[var]\n/if   (X == abc) \nA = 1\n/endif\n", "1"},
      {"braces", nullptr, "[var]\n/if{WINDOWS}\nA = 1\n/endif\n", "1"},
      {"value with blanks", nullptr, "[var]\n/if X == a b\nA = 1\n/else\nA = 2\n/endif\n", "2"},
      {"undefined with an operator", nullptr, "[var]\n/if NOPE == 1\nA = 1\n/endif\n", std::nullopt, "",
       "load_messages: file '{f}' line 2, unknown variable : /if NOPE == 1\n"},
      {"nested in a skipped branch", nullptr,
       "[var]\n/if NOPE\n/if WINDOWS\nA = 1\n/else\nA = 2\n/endif\nA = 3\n/else\nA = 4\n/endif\n", "4"},
      {"else inside a taken branch", nullptr, "[var]\n/if WINDOWS\n/if NOPE\n/else\nA = 1\n/endif\n/endif\n", "1"},
      {"seven levels", nullptr, "[var]\n" + repeated("/if WINDOWS\n", 7) + "A = 7\n" + repeated("/endif\n", 7), "7"},
      {"an eighth level", nullptr, "[var]\n" + repeated("/if WINDOWS\n", 8), std::nullopt,
       "load_messages: file '{f}' line 9, too many nested conditions: /if WINDOWS\n"},
      {"else without if", nullptr, "[var]\n/else\n", std::nullopt,
       "load_messages: file '{f}', line 2: '/else' without '/if'\n"},
      {"endif without if", nullptr, "[var]\n/endif\n", std::nullopt,
       "load_messages: file '{f}', line 2: '/endif' without '/if'\n"},
      {"unknown keyword", nullptr, "[var]\n/include other\n", std::nullopt,
       "load_messages: file '{f}', line 2: Unknown keyword : '/include'\n"},
      {"invalid operator", nullptr, "[var]\n/if X < 1\n", std::nullopt,
       "load_messages: file '{f}' line 2, invalid condition: /if X < 1\n"},
      {"condition without a name", nullptr, "[var]\n/if\n", std::nullopt,
       "load_messages: file '{f}' line 2, invalid condition: /if\n"},
      {"open at the end", nullptr, "[var]\n/if WINDOWS\nA = 1\n", std::nullopt,
       "load_messages: file '{f}': '/if' without '/endif' at end of file.\n"},
      {"skipping to the end", nullptr, "[var]\n/if NOPE\nA = 1\n", std::nullopt,
       "load_messages: file '{f}', line 3 '/if' without '/endif'\n"},
      {"first entry of a key wins", nullptr, "[var]\nA = x\nA = + y\n", "x"},
      {"previous value", "[var]\nA = x\n", "[var]\nA = + y\n", "x y"},
      {"three versions", "[var]\nA = x\n", "[var]\nA = + y\nA = + z\n", "x y z"},
      {"two references to one version", "[var]\nA = x\n", "[var]\nA = +-+\n", "x-x"},
      {"plus plus", nullptr, "[var]\nA = a ++ b\n", "a + b"},
      {"no previous value", nullptr, "[var]\nA = +\n", "$(TSLNULL)"},
      {"no previous value when merged", "[var]\n", "[var]\nA = + y\n", "$(TSLNULL) y"},
      {"written reference refused", nullptr, "[var]\nB = x\nA = +(00000000)\n", "$(TSLNULL)(00000000)"},
      {"written reference refused when merged", "[var]\nB = x\n", "[var]\nA = +(00000000)\n",
       "$(TSLNULL)(00000000)"},
      {"merged section selected", "[var]\nA = x\n[path]\n", "[path]\nB = 1\n[var]\nA = y\n", "y"},
      {"merged line without =", "[var]\nA = x\n", "[var]\nA = y\nno value\n", "y", "fatal error loading file {f}\n",
       "load_messages: file '{f}', trying to modify a non-parameter message: [var] no value\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Made anew for each case, since the recorded errors are compared with what this case alone
    // should report.
    StateGuard state;
    ScratchDirectory scratch;
    const Loaded loaded = load(scratch, c.base, c.file);
    EXPECT_EQ(loaded.fatal, replaced(c.fatal, loaded.path));
    // A case that ends in a fatal message is judged by its messages; no value is compared.
    if (loaded.fatal.empty()) {
      EXPECT_EQ(value_of(*loaded.cat, "A"), c.value);
    }
    // The list is compared whole, so an error too many fails the case just as a missing one does.
    const std::vector<std::string> errors = *c.error ? std::vector{replaced(c.error, loaded.path)} : std::vector<std::string>{};
    EXPECT_EQ(recorded_errors(), errors);
  }
}

TEST(CatalogueFile, EarlyReaderKeepsBackslashN) {
  StateGuard state;
  ScratchDirectory scratch;
  // Has to come before the load, because the profile is asked while each line is cleaned.
  set_library_profile({.catalogue_newline_escape = false});
  const Loaded loaded = load(scratch, nullptr, "[var]\nA = a\\nb\n");
  // The backslash and the n both remain, where the table's "backslash n" case gets a line feed.
  EXPECT_EQ(value_of(*loaded.cat, "A"), "a\\nb");
}

TEST(CatalogueFile, NewCatalogueKeepsALineWithoutEqualsAsItStands) {
  StateGuard state;
  ScratchDirectory scratch;
  // The leading "##" becomes a plain "#" of the text, and the single "#" later on starts the
  // comment. The blank before it stays, hence the one at the end of the expected text.
  const Loaded loaded = load(scratch, nullptr, "[var]\n##not a comment #comment\n");
  ASSERT_EQ(loaded.cat->sections.size(), 1u);
  ASSERT_EQ(loaded.cat->sections[0].entries.size(), 1u);
  // Read straight from the entries, since a text without "=" has no key for a lookup to find.
  EXPECT_EQ(loaded.cat->entries[static_cast<std::size_t>(loaded.cat->sections[0].entries[0])].text,
            "#not a comment ");
}

TEST(CatalogueFile, CutsLongSectionNamesAndAddsSectionsOfANewCatalogueAlways) {
  StateGuard state;
  ScratchDirectory scratch;
  const std::string name(40, 's');
  // Gives three section lines: a name of 40 characters, one without its closing bracket, and "var"
  // again, which a fresh catalogue adds a second time.
  const Loaded loaded = load(scratch, nullptr, "[" + name + "]\n[var\n[var]\n");
  ASSERT_EQ(loaded.cat->sections.size(), 3u);
  EXPECT_EQ(section_name(*loaded.cat, 0), name.substr(0, 31));
  EXPECT_EQ(section_name(*loaded.cat, 1), "var");
  // Both sections 1 and 2 are called "var"; the search stops at the first.
  EXPECT_EQ(find_section(loaded.cat.get(), "var"), 1);
}

TEST(CatalogueFile, ReadsALongLineWholeAsOneEntry) {
  StateGuard state;
  ScratchDirectory scratch;
  const std::string value(700, 'v');
  const Loaded loaded = load(scratch, nullptr, "[var]\nA = " + value + "\n");
  EXPECT_EQ(value_of(*loaded.cat, "A"), value);
  // A line split in two would leave a second entry behind, even if the value looked right.
  EXPECT_EQ(loaded.cat->sections[0].entries.size(), 1u);
}

TEST(CatalogueFile, EntriesRecordTheirFileAndLine) {
  StateGuard state;
  ScratchDirectory scratch;
  const Loaded loaded = load(scratch, nullptr, "[var]\n\nA = x\n");
  const auto found = cat_lookup(*loaded.cat, 0, "A");
  ASSERT_TRUE(found);
  std::string origin;
  EXPECT_EQ(entry_origin(origin, *loaded.cat, found->entry), 0);
  EXPECT_EQ(origin, "from '" + loaded.path + "' line 3");
}

TEST(LoadMessages, MissingFileGivesTheCatalogueAsItWas) {
  StateGuard state;
  ScratchDirectory scratch;
  EXPECT_EQ(load_messages(nullptr, scratch / "none.cfg"), nullptr);
  auto cat = catalogue_new();
  // Taken before the move empties cat, to check that the very same object comes back and not a
  // copy.
  Catalogue* const before = cat.get();
  EXPECT_EQ(load_messages(std::move(cat), scratch / "none.cfg").get(), before);
}

TEST(LoadMessages, UnreadableFileThatExistsIsFatal) {
  StateGuard state;
  ScratchDirectory scratch;
  // A directory in the file's place exists but cannot be read as a file, without depending on
  // access rights.
  const std::string directory = scratch.make_directory("taken.cfg");
  EXPECT_THROW(
      {
        try {
          load_messages(nullptr, directory);
        } catch (const FatalMessage& fatal) {
          EXPECT_EQ(std::string(fatal.what()), "load_messages: Error opening file '" + directory + "', currently used ?");
          // Thrown again so that EXPECT_THROW sees the exception too: the inner catch checks the
          // text, the outer macro the type.
          throw;
        }
      },
      FatalMessage);
}

TEST(LoadFromDirs, MergesTheLastDirectoryFirstSoTheFirstWins) {
  StateGuard state;
  ScratchDirectory scratch;
  scratch.write("a/p.cfg", "[var]\nA = a\n");
  scratch.write("c/p.cfg", "[var]\nA = c\nC = c\n");
  // The list mixes both separators, a blank, a closing slash and a directory without the file. c
  // is read first as a new catalogue, then a replaces A, while C, which only c sets, remains.
  const std::string list = scratch / "a/" + ", " + (scratch / "b") + ";" + (scratch / "c");
  const CataloguePtr cat = load_from_dirs(nullptr, list, "p.cfg");
  ASSERT_TRUE(cat);
  EXPECT_EQ(value_of(*cat, "A"), "a");
  EXPECT_EQ(value_of(*cat, "C"), "c");
  // With no file found at all the result is an empty catalogue, where load_messages gives null.
  const CataloguePtr empty = load_from_dirs(nullptr, scratch / "b", "p.cfg");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->sections.empty());
}

}  // namespace
