/*
 * Runs the name routines against real directories and files in a scratch area. The fixture makes
 * two directories, names them in the path list TXT through the environment, and records the trace
 * lines. The tests then write files in one directory or the other and check both the status and
 * the path that comes back, since a failed search also leaves a defined path.
 */
#include "services/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "services/config_test_support.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace {

using namespace services;
using namespace services::testing_support;
using services::testing_support::make_long_directory;

// The trace handler is a free function with no state of its own, so its lines gather in this
// global; SetUp empties it for each test.
std::vector<std::string> traces;
void recording_trace(const char* text) { traces.emplace_back(text); }

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    d1 = configuration.scratch.make_directory("d1");
    d2 = configuration.scratch.make_directory("d2");
    configuration.environment.set("TSLLANG", "fr");
    // The first directory ends in a backslash on purpose: the expansion turns it into "/", and
    // path_search drops it so that the candidate has a single separator.
    configuration.environment.set("TXTPATH", d1 + "\\;" + d2);
    traces.clear();
    message_handlers().trace = recording_trace;
  }

  Configuration configuration;
  std::string d1, d2;
};

TEST_F(FileSearch, SearchesTheDirectoriesOfAPathListInOrder) {
  configuration.scratch.write("d2/texte.fr", "");
  std::string path;
  // The blanks at the end are trimmed and the variable inside the file part is expanded, giving
  // "texte.fr".
  EXPECT_EQ(resolve_name_f("?TXT/texte.$TSLLANG  ", path, 200), status::ok);
  EXPECT_EQ(path, d2 + "/texte.fr");
  // The whole sequence is compared, so it fixes the order of work in path_search: file name first,
  // then the list, then the directories one by one.
  EXPECT_EQ(traces, (std::vector<std::string>{"  - TSLLANG = 'fr' from environment",
                                              "  - TXT = '" + d1 + "\\;" + d2 + "' from environment 'TXTPATH'",
                                              "SEARCHING for 'texte.fr' in '" + d1 + "/;" + d2 + "'",
                                              "  -'" + d1 + "/texte.fr' -> Not found",
                                              "  -'" + d2 + "/texte.fr' -> Exists"}));

  // The second directory still holds the exact spelling, yet the first one wins with another case:
  // directory order counts before spelling.
  configuration.scratch.write("d1/TEXTE.FR", "");
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, 200), status::ok);
  EXPECT_EQ(path, d1 + "/TEXTE.FR");
}

TEST_F(FileSearch, FileInNoDirectoryGivesTheNameInTheFirst) {
  std::string path;
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, 200), status::missing);
  EXPECT_EQ(path, d1 + "/texte.fr");

  // A list of blanks and a separator gives no directories, so there is no first candidate and the
  // bare file name is left.
  configuration.environment.set("EMPTYPATH", " ; ");
  EXPECT_EQ(resolve_name_f("?EMPTY/texte.fr", path, 200), status::missing);
  EXPECT_EQ(path, "texte.fr");

  // "/texte.fr" has 9 characters, so the first candidate is exactly as long as the size given;
  // path_search keeps one place free and refuses it.
  EXPECT_EQ(resolve_name_f("?TXT/texte.fr", path, d1.size() + 9), status::no_room);
  EXPECT_EQ(resolve_name_f("?NOPE/texte.fr", path, 200), status::undefined);
}

TEST_F(FileSearch, NameWithoutPathListIsExpandedAndTested) {
  configuration.scratch.write("d1/Data.txt", "");
  configuration.environment.set("D", d1);
  std::string path;
  EXPECT_EQ(resolve_name_f("$D//data.txt", path, 200), status::ok);
  EXPECT_EQ(path, d1 + "/Data.txt");
  EXPECT_EQ(resolve_name_f("$D/none.txt", path, 200), status::missing);
  EXPECT_EQ(path, d1 + "/none.txt");
  // 384 characters reach the limit of resolve_name_f, which returns before it writes; the path of
  // the call before must still be there.
  EXPECT_EQ(resolve_name_f(std::string(384, 'a'), path, 400), status::too_long);
  EXPECT_EQ(path, d1 + "/none.txt");

  std::string name = "$D/?X";
  EXPECT_EQ(resolve_name(name, 200), status::query_in_last);
  name = "$D/data.txt";
  EXPECT_EQ(resolve_name(name, 200), status::ok);
  EXPECT_EQ(name, d1 + "/Data.txt");
  // Unlike a file that is not there, an undefined variable ends resolve_name before any lookup.
  name = "$NOPE/data.txt";
  EXPECT_EQ(resolve_name(name, 200), status::undefined);
}

TEST_F(FileSearch, ExistsExpandsAndTests) {
  configuration.scratch.write("d1/f", "");
  configuration.environment.set("D", d1);
  EXPECT_EQ(exists_f("$D/f   "), status::ok);
  EXPECT_EQ(exists_f("$D/g"), status::missing);
  EXPECT_EQ(exists_f("$NOPE/f"), status::undefined);
}

// Directories of 300 characters and more, named through a variable and
// through a path list: every routine takes the whole path, and only a path
// the system cannot take is too long.
TEST_F(FileSearch, NamesOfAnyLengthAreResolvedWhole) {
  const std::string l1 = make_long_directory(d1, 300);
  const std::string l2 = make_long_directory(d2, 300);
  configuration.environment.set("D", l2);
  configuration.environment.set("LONGPATH", l1 + ";" + l2);
  // The scratch area takes a path relative to itself, so its own path and the "/" behind it are
  // cut off.
  configuration.scratch.write(l2.substr(configuration.scratch.path().size() + 1) + "/Texte.fr", "");
  const struct {
    const char* name;
    int status;
    std::string path;
  } cases[] = {
      {"?LONG/texte.$TSLLANG", status::ok, l2 + "/Texte.fr"},
      {"$D/texte.fr", status::ok, l2 + "/Texte.fr"},
      {"$D//./texte.fr  ", status::ok, l2 + "/Texte.fr"},
      {"?LONG/other", status::missing, l1 + "/other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    EXPECT_EQ(resolve_path(c.name, path), c.status);
    EXPECT_EQ(path, c.path);
  }
  EXPECT_EQ(exists_f("$D/texte.fr"), status::ok);
  NameListHandle list;
  ASSERT_EQ(name_list_open(list, "$D/*.fr"), status::ok);
  std::string name;
  EXPECT_EQ(name_list_next(list, name, 1000), status::ok);
  EXPECT_EQ(name, l2 + "/Texte.fr");
  std::string fixed = "$D/a";
  EXPECT_EQ(path_fix(fixed), status::ok);
  EXPECT_EQ(fixed, l2 + "/a");

  // The directories are never made. Each turn adds 41 characters until the path is past the 4096
  // bytes Linux takes, and resolve_path must refuse it without a lookup but still hand it back
  // whole.
  std::string deep = l2;
  while (deep.size() < 5000) deep += "/" + std::string(40, 'p');
  std::string path;
  EXPECT_EQ(resolve_path(deep + "/f", path), status::too_long);
  EXPECT_EQ(path, deep + "/f");
  // Here a single component of 300 characters is too long, beyond the usual 255 for one file name,
  // although its directory exists.
  EXPECT_EQ(resolve_path(l2 + "/" + std::string(300, 'n'), path), status::too_long);
}

TEST_F(FileSearch, DeletesByExpandedOrSearchedName) {
  configuration.environment.set("D", d1);
  const std::string plain = configuration.scratch.write("d1/f", "");
  EXPECT_EQ(file_delete_f("$D/f"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(plain));
  EXPECT_EQ(file_delete_f("$D/f"), status::missing);

  // The comma sends file_delete_f through resolve_path, which must pass over the first directory
  // to find the file in the second.
  configuration.environment.set("LISTPATH", d1 + "," + d2);
  const std::string listed = configuration.scratch.write("d2/g", "");
  EXPECT_EQ(file_delete_f("?LIST/g"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(listed));
}

// A name that was missing when last looked for, then made by another
// process, is deleted all the same; one missing in every case is not.
TEST_F(FileSearch, DeletesANameMadeByAnotherProcessSinceItWasMissing) {
  configuration.environment.set("D", d1);
  // Both calls look for the name while it is absent, so a remembered absence would make the later
  // deletion fail.
  EXPECT_EQ(file_delete_f("$D/made"), status::missing);
  EXPECT_EQ(exists_f("$D/made"), status::missing);
  const std::string made = d1 + "/MADE";
  // The shell makes the file, so nothing in this process is told of it; the capitals also require
  // a match that ignores case.
  ASSERT_EQ(std::system(("touch '" + made + "'").c_str()), 0);
  EXPECT_EQ(file_delete_f("$D/made"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_EQ(file_delete_f("$D/made"), status::missing);
}

TEST_F(FileSearch, DeletionTakesANameOfAnyLength) {
  // The directory is longer than the 384 characters resolve_name_f allows, so deletion must not
  // depend on that limit.
  configuration.environment.set("D", make_long_directory(d1, 500));
  std::string path;
  ASSERT_EQ(resolve_path("$D", path), status::ok);
  const std::string file = path + "/f";
  std::ofstream(file) << "x";
  EXPECT_EQ(file_delete_f("$D/f"), status::ok);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileSearch, ListsTheNamesThatMatchAPattern) {
  configuration.scratch.write("d1/a.par", "");
  configuration.scratch.write("d1/B.PAR", "");
  configuration.scratch.write("d1/c.txt", "");
  NameListHandle list;
  // Starting from -1 shows that the call itself sets the count to 0 without a listing.
  int count = -1;
  EXPECT_EQ(name_list_count(list, count), status::not_open);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(name_list_open(list, d1 + "/*.par"), status::ok);
  EXPECT_EQ(name_list_count(list, count), status::ok);
  EXPECT_EQ(count, 2);
  std::vector<std::string> names;
  std::string name;
  while (name_list_next(list, name, 200) == status::ok) names.push_back(name);
  // The test does not rely on the order of the listing. Sorted by bytes, "B.PAR" comes before
  // "a.par".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{d1 + "/B.PAR", d1 + "/a.par"}));
  // The call that ended the loop freed the list, so reading on and closing both report not_open.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(name_list_next(list, name, 200), status::not_open);
  EXPECT_EQ(name_list_close(list), status::not_open);

  ASSERT_EQ(name_list_open(list, d1 + "/c.*"), status::ok);
  // A name without room comes back empty but leaves the listing open, so the close below still
  // succeeds.
  EXPECT_EQ(name_list_next(list, name, 3), status::no_room);
  EXPECT_EQ(name, "");
  EXPECT_EQ(name_list_close(list), status::ok);
  EXPECT_EQ(name_list_open(list, "$NOPE/*"), status::undefined);
}

}  // namespace
