// The example chain (scripts/run-chain: the example job and all seven
// programs) in a short root and in a root whose home, zone and temporary
// directory paths are each longer than 250 characters: every program ends
// normally and every file and console line is the same byte for byte,
// apart from the paths the files themselves hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "services/test_scratch_dir.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Every file under root by its path relative to root, with its bytes; the
// root's own path in them replaced by a mark.
std::map<std::string, std::string> tree_of(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = test_support::file_bytes(entry.path().string());
    for (auto at = bytes.find(root); at != std::string::npos; at = bytes.find(root, at))
      bytes.replace(at, root.size(), "<root>");
    files[fs::relative(entry.path(), root).string()] = bytes;
  }
  return files;
}

// Runs the chain in root (made afresh); its status, the console in console.
int run_chain(const std::string& root, const std::string& console) {
  const char* build = std::getenv("ZL_BINARY_DIR");
  const std::string command = std::string("'") + ZL_SOURCE_DIR + "/scripts/run-chain' '" +
                              (build != nullptr ? build : ".") + "' '" + root + "' >'" + console + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExampleChain, ALongZoneGivesTheSameResultsAsAShortOne) {
  const services::testing_support::ScratchDir scratch;
  const std::string short_root = scratch / "short";
  const std::string long_root = services::testing_support::make_long_directory(scratch / "long", 250);
  for (const std::string& dir : {long_root + "/home", long_root + "/zone", long_root + "/tmp"})
    ASSERT_GE(dir.size(), 250u);

  ASSERT_EQ(run_chain(short_root, scratch / "short.out"), 0) << test_support::file_bytes(scratch / "short.out");
  ASSERT_EQ(run_chain(long_root, scratch / "long.out"), 0) << test_support::file_bytes(scratch / "long.out");

  std::string short_console = test_support::file_bytes(scratch / "short.out");
  std::string long_console = test_support::file_bytes(scratch / "long.out");
  for (auto [text, root] : {std::pair{&short_console, short_root}, std::pair{&long_console, long_root}})
    for (auto at = text->find(root); at != std::string::npos; at = text->find(root, at)) text->replace(at, root.size(), "<root>");
  EXPECT_EQ(long_console, short_console);

  const auto short_files = tree_of(short_root);
  const auto long_files = tree_of(long_root);
  ASSERT_TRUE(short_files.count("tmp-upfinish/outil.res")) << "upfinish left no result";
  for (const auto& [name, bytes] : short_files) {
    SCOPED_TRACE(name);
    const auto found = long_files.find(name);
    ASSERT_NE(found, long_files.end()) << "missing in the long zone";
    EXPECT_TRUE(found->second == bytes) << "the files differ";
  }
  for (const auto& [name, bytes] : long_files) EXPECT_TRUE(short_files.count(name)) << name << " only in the long zone";
}

// A directory the system cannot take ends the tool with a message, not an
// abort.
TEST(ExampleChain, TheJobToolRefusesADirectoryTooLongWithAMessage) {
  const services::testing_support::ScratchDir scratch;
  std::string deep = scratch.path();
  while (deep.size() < 4200) deep += "/" + std::string(200, 'q');
  test_support::WorkZone zone;
  const test_support::ProgramRun run = test_support::run_program_in(zone, "tools/examplejob/examplejob", {deep});
  EXPECT_EQ(run.status, 1) << run.console.substr(0, 200);
  EXPECT_EQ(run.console.rfind("examplejob: ", 0), 0u) << run.console.substr(0, 200);
  EXPECT_NE(run.console.find("File name too long"), std::string::npos) << run.console.substr(0, 200);
}

}  // namespace
