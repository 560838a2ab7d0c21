/*
 * Keeps a tool's safe Z in two places, a journal text of fixed length and a small list-directed
 * file. lizsecu asks the journal first and opens the file only when no record number comes back; a
 * value read there goes through zsafestore, which writes both places. The tool number is reduced
 * once, in lizsecu, and zsafestore uses the number it is given.
 */
#include "facets/safe_z.h"

#include <string>

#include "records/tool_journal.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/library_profile.h"
#include "services/list_directed.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"
#include "services/text_helpers.h"
#include "services/tool_names.h"

namespace facets {
namespace {

constexpr std::size_t entry_length = 40;  // the journal text of key 41

std::string zma_file(int tool) { return services::toolfile(tool, ".zma"); }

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

void lizsecu(int unit, int tool, float& zsafe, int& ok) {
  ok = 0;
  tool = safe_z_tool(tool);
  std::string entry(entry_length, ' ');
  int n = 0;
  records::journal_read_key_f(tool, n, records::safe_z_key, entry);
  if (n >= 1) {
    float value = zsafe;
    if (services::try_read_internal_list(entry, {value}) != services::IoStatus::ok)
      services::run_time_error("internal read", 0, "(internal)", "bad value in the safe Z entry");
    zsafe = value;
    ok = 1;
    return;
  }

  const std::string name = zma_file(tool);
  int err = 0;
  services::opensq(unit, name, 1, err);
  if (err != services::open_status::ok) return;
  services::console_list({"    "});
  services::console_list({" !!! attention vous utilisez outil.zma !!!",
                          std::string_view(name).substr(0, static_cast<std::size_t>(services::lentrm(name)))});
  services::console_list({"    "});
  services::read_list(unit, {zsafe});
  // Closed before the store, which opens the same file again on a unit of its own.
  services::close_unit(unit);
  // From here ok tells only whether the journal took the value; with 0 the caller still has the
  // value from the file.
  zsafestore(tool, zsafe, ok);
}

void zsafestore(int tool, float zsafe, int& ok) {
  ok = 0;
  const int unit = services::freeunit();
  int err = 0;
  services::opensq(unit, zma_file(tool), 2, err);
  // A file that cannot be created is left as it is: nothing is written
  // through a unit that did not open.
  if (err == services::open_status::ok) {
    services::write_list(unit, {zsafe});
    services::close_unit(unit);
  }
  std::string entry(entry_length, ' ');
  int n = 0;
  // Read only for the record number it leaves in n, which tells the write below where to go; the
  // text is not used.
  records::journal_read_key(tool, n, records::safe_z_key, entry);
  records::journal_write_key(tool, n, records::safe_z_key, safe_z_entry_text(zsafe));
  if (n >= 1) ok = 1;
}

}  // namespace facets
