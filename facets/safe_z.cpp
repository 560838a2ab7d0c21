#include "facets/safe_z.h"

#include <algorithm>
#include <string>

#include "records/tool_journal.h"
#include "services/console.h"
#include "services/file_replacement.h"
#include "services/file_search.h"
#include "services/file_units.h"
#include "services/library_profile.h"
#include "services/list_directed.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"
#include "services/tool_names.h"

namespace facets {
namespace {

constexpr std::size_t entry_length = 40;  // the journal text of key 41
constexpr std::size_t path_size = 200;    // as the sequential opens take names

std::string zma_file(int tool) { return services::toolfile(tool, ".zma"); }

// The name as the file is opened, without its padding.
std::string resolved(const std::string& name) {
  std::string path;
  services::resolve_name_f(name, path, path_size);
  path.resize(static_cast<std::size_t>(std::max(services::lentrm(path), 0)));
  return path;
}

// The journal entry of key 41 written (over the one there, if any); true
// when the write gave a record number.
bool store_in_journal(int tool, float zsafe) {
  std::string entry(entry_length, ' ');
  int n = 0;
  records::journal_read_key(tool, n, records::safe_z_key, entry);
  records::journal_write_key(tool, n, records::safe_z_key, safe_z_entry_text(zsafe));
  return n >= 1;
}

}  // namespace

int safe_z_tool(int tool) {
  // Under the rule 30012 becomes 12, while 1001 to 9999 come out unchanged.
  if (services::library_profile().safe_z_tool_remainder && tool > 1000) return tool % 10000;
  return tool;
}

std::string safe_z_entry_text(float zsafe) {
  // The number comes first, so a list-directed read of the entry takes it and never reaches the
  // words behind it.
  std::string text = services::list_directed_record({zsafe, "   outil.zma"});
  text.resize(entry_length, ' ');
  return text;
}

SafeZLookup find_safe_z(int unit, int tool, float& zsafe) {
  tool = safe_z_tool(tool);
  std::string entry(entry_length, ' ');
  int n = 0;
  records::journal_read_key_f(tool, n, records::safe_z_key, entry);
  if (n >= 1) {
    float value = zsafe;
    if (services::try_read_internal_list(entry, {value}) != services::IoStatus::ok)
      services::run_time_error("internal read", 0, "(internal)", "bad value in the safe Z entry");
    zsafe = value;
    return {.found = true, .in_journal = true};
  }

  const std::string name = zma_file(tool);
  int err = 0;
  services::opensq(unit, name, 1, err);
  if (err != services::open_status::ok) return {};
  services::console_list({"    "});
  services::console_list({" !!! attention vous utilisez outil.zma !!!",
                          std::string_view(name).substr(0, static_cast<std::size_t>(services::lentrm(name)))});
  services::console_list({"    "});
  services::read_list(unit, {zsafe});
  services::close_unit(unit);
  // The value came from the file: only the journal is written, so that no
  // failed write or killed run can take the file with it.
  const bool stored = store_in_journal(tool, zsafe);
  if (!stored)
    services::trtmsg("Safe Z of tool " + std::to_string(tool) + " not written into its journal " +
                     records::journal_base_path());
  return {.found = true, .in_journal = stored};
}

void lizsecu(int unit, int tool, float& zsafe, int& ok) {
  ok = find_safe_z(unit, tool, zsafe).in_journal ? 1 : 0;
}

void zsafestore(int tool, float zsafe, int& ok) {
  // A file that cannot be replaced is left as it is; the journal is
  // written all the same.
  services::replace_formatted_file(services::freeunit(), resolved(zma_file(tool)),
                                   [zsafe](int unit) { return services::try_write_list(unit, {zsafe}); });
  ok = store_in_journal(tool, zsafe) ? 1 : 0;
}

std::string safe_z_missing_text(int tool) {
  tool = safe_z_tool(tool);
  return "Safe Z of tool " + std::to_string(tool) + " missing: no journal entry and no file " +
         resolved(zma_file(tool));
}

}  // namespace facets
