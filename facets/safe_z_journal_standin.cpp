// Stand-in of the tool journal's safe-Z entry: no journal, so no entry is
// found and nothing is stored, unless a test asks it to keep entries.
#include <map>

#include "facets/safe_z_journal.h"
#include "services/status.h"

namespace facets {
namespace {

struct StandIn {
  bool keep = false;
  std::map<int, std::string> entries;  // by tool; record number 1 each
};

StandIn& stand_in() {
  static StandIn state;
  return state;
}

}  // namespace

int safe_z_journal_read(int tool, std::string& text) {
  text.assign(safe_z_text_length, ' ');
  const auto found = stand_in().entries.find(tool);
  if (found == stand_in().entries.end()) return services::status::not_found;
  text.replace(0, found->second.size(), found->second);
  return 1;
}

int safe_z_journal_find(int tool) {
  return stand_in().entries.count(tool) != 0 ? 1 : services::status::not_found;
}

int safe_z_journal_write(int tool, int, std::string_view text) {
  if (!stand_in().keep) return services::status::not_found;
  stand_in().entries[tool] = std::string(text.substr(0, safe_z_text_length));
  return 1;
}

void set_safe_z_journal_memory(bool keep) { stand_in().keep = keep; }
void reset_safe_z_journal() { stand_in() = StandIn{}; }

}  // namespace facets
