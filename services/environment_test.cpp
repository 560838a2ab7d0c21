/*
 * Checks how variables and path lists get their values: from the process environment first, then
 * from a catalogue built out of environ.cfg files on the first lookup that needs it. A
 * Configuration supplies the base file's text, a scratch tree and control of the process
 * variables. Because loading is lazy, files and variables must be set up before the first lookup;
 * later changes to the files go unseen until reset_environment.
 */
#include "services/environment.h"

#include <gtest/gtest.h>

#include "services/config_test_support.h"

namespace {

using namespace services;
using namespace services::testing_support;

std::vector<std::string> traces;
// Keeps messages only while the trace is on. env_load turns it off while it reads the files, so
// the messages about single files are not recorded.
void recording_trace(const char* text) {
  if (trace_on()) traces.emplace_back(text);
}

TEST(Environment, ProcessEnvironmentFirstThenTheCatalogue) {
  Configuration configuration("[var]\nA = from file   \nB = base\nC = +\n[path]\nP = d1 d2\n");
  configuration.environment.set("B", "process");
  EXPECT_EQ(env_get("A"), "from file");
  EXPECT_EQ(env_get("B"), "process");
  EXPECT_EQ(env_get("NOPE"), std::nullopt);
  EXPECT_EQ(env_get("WINDOWS"), "1");
  EXPECT_EQ(env_get("PC"), "1");
  EXPECT_EQ(env_path("P"), "d1 d2");
  // A is defined in section "var" only, and env_path looks in section "path".
  EXPECT_EQ(env_path("A"), std::nullopt);
  // env_path adds "PATH" to the name, so P is overridden by PPATH even though the catalogue is
  // already loaded.
  configuration.environment.set("PPATH", "e1");
  EXPECT_EQ(env_path("P"), "e1");

  EXPECT_EQ(env_origin("A"), "from '" + configuration.base() + "' line 2");
  EXPECT_EQ(env_origin("B"), "from environment");
  // C is built with "+", so its value is a rebuilt one with no single line to name as its origin.
  EXPECT_EQ(env_origin("C"), "set by program");
  EXPECT_EQ(env_origin("WINDOWS"), "set by program");
  EXPECT_EQ(env_origin("NOPE"), "");
  EXPECT_EQ(path_origin("P"), "from environment 'PPATH'");
  configuration.environment.unset("PPATH");
  EXPECT_EQ(path_origin("P"), "from '" + configuration.base() + "' line 6");
  // env_load adds WINDOWS and PC itself under cat_storable(0), which marks such entries as not
  // storable.
  EXPECT_FALSE(environment_catalogue()->entries[5].storable);
}

// A value that is empty or only blanks is no value: used as it stands, it
// would put the zone's files at the root of the file system.
TEST(Environment, EmptyOrBlankValuesCountAsUnset) {
  Configuration configuration("[var]\nTSLZONE = /from/file\nTSLTMP =   \n");
  for (const char* blank : {"", "   "}) {
    SCOPED_TRACE("'" + std::string(blank) + "'");
    configuration.environment.set("TSLZONE", blank);
    configuration.environment.set("TSLNULL", blank);
    EXPECT_EQ(env_get("TSLZONE"), "/from/file");  // the catalogue's, as when unset
    EXPECT_EQ(env_get("TSLNULL"), std::nullopt);
    // The blank value stands in the catalogue this time and counts as unset there too.
    EXPECT_EQ(env_get("TSLTMP"), std::nullopt);
    EXPECT_EQ(env_origin("TSLNULL"), "");
  }
}

TEST(Environment, LoadsOnceUntilReset) {
  Configuration configuration("[var]\nA = 1\n");
  EXPECT_EQ(env_get("A"), "1");
  configuration.scratch.write("home/config/environ.cfg", "[var]\nA = 2\n");
  // The rewritten file is not read, because env_load returns at once while a catalogue exists.
  EXPECT_EQ(env_get("A"), "1");
  reset_environment();
  EXPECT_EQ(env_get("A"), "2");
}

TEST(Environment, BaseFileConditionsSeeOnlyTheProcessEnvironment) {
  const std::string conditions = "/if WINDOWS == 1\nA = yes\n/else\nA = no\n/endif\n";
  for (const bool process_windows : {false, true}) {
    SCOPED_TRACE(process_windows);
    Configuration configuration("[var]\n" + conditions + "[path]\nENV = $TSLHOME/zone\n");
    // ENVPATH would win over the ENV of section "path", and the zone file would not be merged.
    configuration.environment.unset("ENVPATH");
    configuration.scratch.write("home/zone/environ.cfg", "[var]\n" + conditions + "B = $A\n");
    if (process_windows) configuration.environment.set("WINDOWS", "1");
    // The merged file sees WINDOWS = 1 either way; its "A = yes" replaces
    // the base file's value.
    EXPECT_EQ(env_get("A"), "yes");
    // Index 0 is section "var", the first one in the base file.
    const auto base_entry = cat_lookup(*environment_catalogue(), 0, "A");
    ASSERT_TRUE(base_entry);
    // The replaced entry stays reachable through previous, which shows which branch the base file
    // took: "A = no" when the process has no WINDOWS, since the 1 is added only after that file is
    // read.
    const auto& previous = environment_catalogue()->entries[static_cast<std::size_t>(
        environment_catalogue()->entries[static_cast<std::size_t>(base_entry->entry)].previous)];
    EXPECT_EQ(previous.text, process_windows ? "A = yes" : "A = no");
    const std::vector<std::string> errors =
        process_windows ? std::vector<std::string>{}
                        : std::vector<std::string>{"load_messages: file '" + configuration.base() +
                                                   "' line 2, unknown variable : /if WINDOWS == 1\n"};
    EXPECT_EQ(recorded_errors(), errors);
  }
}

TEST(Environment, MergesTheFilesOfEnvLastDirectoryFirstAndRereadsEnv) {
  // The base file names only c. Its file is merged first and changes ENV to a, b and c; the new
  // list is then taken from the end, skipping c, which gives b and then a.
  Configuration configuration("[var]\nK = base\n[path]\nENV = $TSLHOME/c/\n");
  configuration.environment.unset("ENVPATH");
  configuration.scratch.write("home/c/environ.cfg", "[path]\nENV = $TSLHOME/a ${TSLHOME}/b;$TSLHOME/c\n[var]\nK = + c\n");
  configuration.scratch.write("home/b/environ.cfg", "[var]\nK = + b\n");
  configuration.scratch.write("home/a/environ.cfg", "[var]\nK = + a\n");
  EXPECT_EQ(env_get("K"), "base c b a");
}

TEST(Environment, BaseDirectoryInEnvIsNotMergedAgain) {
  Configuration configuration("[var]\nK = base\n");
  // The base directory stands in the middle of the list. Merging it again after c would set K back
  // to "base", and the result would be "base b".
  configuration.environment.set("ENVPATH", configuration.scratch / "home/b " + (configuration.scratch / "home/config") +
                                               " " + (configuration.scratch / "home/c"));
  configuration.scratch.write("home/b/environ.cfg", "[var]\nK = + b\n");
  configuration.scratch.write("home/c/environ.cfg", "[var]\nK = + c\n");
  EXPECT_EQ(env_get("K"), "base c b");
}

TEST(Environment, TracesTheLoadingInTheProgramsSpelling) {
  for (const auto form : {EnvironmentTraceText::current, EnvironmentTraceText::early}) {
    Configuration configuration;
    set_library_profile({.environment_trace = form});
    set_trace(1);
    traces.clear();
    message_handlers().trace = recording_trace;
    env_load();
    const std::string text =
        form == EnvironmentTraceText::current ? "LOADING ENVIRONMENT FILES ...." : "LOADING ENVIRONNMENT FILES ....";
    // Exactly two messages: one before the trace is switched off and one after it is restored.
    EXPECT_EQ(traces, (std::vector<std::string>{text, text + "done."}));
    EXPECT_TRUE(trace_on());
  }
}

TEST(Environment, LoadFailuresAreFatal) {
  {
    Configuration configuration;
    configuration.environment.unset("TSLHOME");
    EXPECT_EQ(fatal_of([] { env_get("A"); }), "The environment variable 'TSLHOME' is not defined\n");
  }
  {
    Configuration configuration;
    // The closing slash is removed before "/config/environ.cfg" is added, so the message has no
    // doubled slash.
    configuration.environment.set("TSLHOME", configuration.scratch / "elsewhere/");
    EXPECT_EQ(fatal_of([] { env_get("A"); }),
              "Error loading '" + (configuration.scratch / "elsewhere/config/environ.cfg") + "'\n");
  }
  {
    Configuration configuration;
    // With ENV defined neither in the process nor in the base file, its expansion fails after the
    // base file has been read.
    configuration.environment.unset("ENVPATH");
    EXPECT_EQ(fatal_of([] { env_get("A"); }), "Error loading 'environ.cfg' files\n");
    // A failed load leaves the trace flag and the loading state as they were.
    EXPECT_FALSE(trace_on());
    // The same message again shows that the catalogue was dropped. Had it been kept, this lookup
    // would simply find nothing; had loading stayed set, no second load would start.
    EXPECT_EQ(fatal_of([] { env_get("A"); }), "Error loading 'environ.cfg' files\n");
  }
}

}  // namespace
