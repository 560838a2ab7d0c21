#include "services/environment.h"

#include <cstdlib>

#include "services/catalogue_file.h"
#include "services/library_profile.h"
#include "services/message_handlers.h"
#include "services/name_expansion.h"
#include "services/name_text.h"
#include "services/status.h"
#include "services/temp_directory.h"

namespace services {
namespace {


// Null means not loaded. During the merge this already points to the catalogue while loading is
// still true, so lookups see what has been merged so far.
CataloguePtr variables;
bool loading = false;

// A value that is empty or only blanks counts as unset, here and in the
// catalogue: taken as it stands, an empty TSLZONE or TSLTMP would put the
// zone's files at the root of the file system.
bool blank(std::string_view value) { return value.find_first_not_of(' ') == std::string_view::npos; }

std::optional<std::string> process_variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || blank(value)) return std::nullopt;
  return std::string(value);
}

std::optional<CatalogueValue> catalogue_lookup(const char* section, std::string_view key) {
  if (!variables && !loading) env_load();
  const int index = find_section(variables.get(), section);
  if (index < 0) return std::nullopt;
  auto value = cat_lookup(*variables, index, key);
  if (value) value->text = std::string(trimmed(value->text));
  if (value && blank(value->text)) return std::nullopt;
  return value;
}

std::string catalogue_origin(const char* section, std::string_view key) {
  const auto value = catalogue_lookup(section, key);
  if (!value) return {};
  // Such a value is not traced to one line of a file, even if a file defines it: the tests expect
  // this text for "C = +".
  if (value->rebuilt) return "set by program";
  std::string origin;
  entry_origin(origin, *variables, value->entry);
  return origin;
}

// Switches the trace off while the files load and marks the loading, so
// that lookups made meanwhile never start a second load. A load that ends
// in a fatal message (under a handler that returns control) leaves no
// half-merged catalogue behind.
class LoadingScope {
 public:
  LoadingScope() : former_trace_(set_trace(0)) { loading = true; }
  ~LoadingScope() {
    // Reached without done when an exception leaves env_load. Dropping the catalogue makes the
    // next lookup load again instead of answering from an incomplete one.
    if (!done) variables.reset();
    loading = false;
    set_trace(former_trace_);
  }
  bool done = false;
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  int former_trace_;
};

std::string loading_text() {
  return library_profile().environment_trace == EnvironmentTraceText::early ? "LOADING ENVIRONNMENT FILES ...."
                                                                              : "LOADING ENVIRONMENT FILES ....";
}

std::vector<std::string> environment_files() {
  std::string list = "?ENV";
  if (expand_path(list, any_length) != status::ok) lib_fatal("Error loading 'environ.cfg' files\n");
  std::vector<std::string> files;
  for (const auto& directory : split_path_list(trimmed(list)))
    files.push_back(std::string(without_trailing_separator(directory)) + "/environ.cfg");
  return files;
}

void merge(const std::string& path) {
  lib_trace("loading configuration file '" + path + "'");
  // Conditions and references in a merged file go through env_get, so they see the process
  // environment, the base file and the files merged earlier.
  read_catalogue_file(*variables, false, path, env_get);
}

// The files of ENV, last directory first, leaving out the ones already
// merged: merging the base file again would let it win over ENV.
void merge_environment_files(const std::string& base) {
  const auto first_list = environment_files();
  std::string second;
  // Walks from the end of the list and stops at the first file that is not the base.
  for (auto f = first_list.rbegin(); f != first_list.rend() && second.empty(); ++f)
    if (*f != base) second = *f;
  if (second.empty()) return;
  // Merged alone, since it may replace the list. If base names "c" and the file in "c" sets ENV to
  // "a b c", the list is read again and "b" and then "a" follow, with "c" skipped. Changes that
  // those later files make to ENV are not followed.
  merge(second);
  // The second file may have changed ENV.
  const auto list = environment_files();
  for (auto f = list.rbegin(); f != list.rend(); ++f)
    if (*f != base && *f != second) merge(*f);
}

}  // namespace

std::optional<std::string> env_get(std::string_view name) {
  // TMP is settled before the other sources, so neither a process variable nor a catalogue entry
  // of that name has any effect.
  if (name == "TMP") return temp_directory();
  if (auto value = process_variable(name)) return value;
  auto value = catalogue_lookup("var", name);
  if (!value) return std::nullopt;
  return std::move(value->text);
}

std::optional<std::string> env_path(std::string_view name) {
  if (auto value = process_variable(std::string(name) + "PATH")) return value;
  auto value = catalogue_lookup("path", name);
  if (!value) return std::nullopt;
  return std::move(value->text);
}

void env_load() {
  // The second condition covers calls made while the files load, which must return instead of
  // starting over.
  if (variables || loading) return;
  // Written before LoadingScope turns the trace off; the closing "done." line likewise waits until
  // the scope has ended.
  lib_trace(loading_text());
  {
    LoadingScope scope;
    const auto home = process_variable("TSLHOME");
    if (!home) lib_fatal("The environment variable 'TSLHOME' is not defined\n");
    const std::string base = std::string(without_trailing_separator(*home)) + "/config/environ.cfg";
    lib_trace("loading configuration file '" + base + "'");
    // The base file's conditions see the process environment only.
    auto cat = catalogue_new();
    if (read_catalogue_file(*cat, true, base, process_variable) == FileLoad::missing)
      lib_fatal("Error loading '" + base + "'\n");
    const int former = cat_storable(0);
    // The two variables go in after the base file, so its conditions cannot see them, and before
    // the merge, so those of the ENV files can. A base file without a "var" section gets neither.
    if (const int var = find_section(cat.get(), "var"); var >= 0) {
      cat_set(*cat, var, "WINDOWS = 1");
      cat_set(*cat, var, "PC = 1");
    }
    cat_storable(former);
    // Must come before the merge, which writes into this catalogue and reads from it through
    // env_get.
    variables = std::move(cat);
    merge_environment_files(base);
    // Stays the last step of the block: anything that throws before it discards the catalogue.
    scope.done = true;
  }
  lib_trace(loading_text() + "done.");
}

std::string env_origin(std::string_view name) {
  // The tests follow the order in env_get; a change to one has to be made in the other, or the
  // trace would name the wrong source.
  if (name == "TMP") return fixed_temp_directory() ? "from environment variable TSLTMPDIR" : "set by program";
  if (process_variable(name)) return "from environment";
  return catalogue_origin("var", name);
}

std::string path_origin(std::string_view name) {
  const std::string variable = std::string(name) + "PATH";
  if (process_variable(variable)) return "from environment '" + variable + "'";
  return catalogue_origin("path", name);
}

Catalogue* environment_catalogue() { return variables.get(); }

void env_unload() {
  // Does nothing during a load, because the merge is still working on the catalogue.
  if (!loading) cat_free(variables);
}

void reset_environment() {
  variables.reset();
  loading = false;
  reset_temp_directory();
}

}  // namespace services
