/*
 * Loads a text file into a table of equally long entries. loadfile resolves and opens the name,
 * takes lines through read_line until one is not ok, then closes the slot; loadcfg only puts the
 * configuration path list in front of the name.
 */
#include "services/text_file_load.h"

#include <algorithm>

#include "services/platform.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/text_streams.h"

namespace services {
namespace {

// The next line as its first 128 characters; the rest of a longer line is
// passed over, as a formatted read of one record does.
int read_line(int slot, std::string& line) {
  int status = status::ok;
  // c2read stores at most size - 1 characters, hence the + 1. Of a line of 300 characters, 128 are
  // kept and the other 172 go to rest.
  c2read(slot, line, loadfile_line_room + 1, status);
  std::string rest;
  int rest_status = status;
  while (rest_status == status::too_long) c2read(slot, rest, text_line_buffer, rest_status);
  // A cut line counts as ok once its remainder has been read; a failure in the remainder is
  // returned instead, and loadfile then drops the line.
  return status == status::too_long ? rest_status : status;
}

}  // namespace

void loadfile(std::string_view path, std::vector<std::string>& table, int line_length, int maximum,
              int& count, int& status) {
  table.clear();
  count = 0;
  status = loadfile_not_found;
  std::string resolved;
  if (resolve_or_stop(path, resolved) == status::missing) return;
  int slot = -1;
  int open_status = status::ok;
  c2open(slot, resolved, stream_read, open_status);
  if (open_status != status::ok) {
    status = entry_exists(resolved) ? loadfile_not_found : loadfile_absent;
    return;
  }
  status = loadfile_ok;
  const std::size_t entry_length = static_cast<std::size_t>(std::max(line_length, 0));
  std::string line;
  while (read_line(slot, line) == status::ok) {
    // Counted before it is stored: with maximum 2, the third line makes count 3 and is left out.
    // The break still reaches the close below.
    if (++count > maximum) {
      status = loadfile_too_many;
      break;
    }
    std::string entry(entry_length, ' ');
    assign_padded(entry, line);
    table.push_back(std::move(entry));
  }
  int close_status = status::ok;
  c2close(slot, close_status);
}

void loadcfg(std::string_view name, std::vector<std::string>& table, int line_length, int maximum,
             int& count, int& status) {
  loadfile("?CFG/" + std::string(name.substr(0, static_cast<std::size_t>(lentrm(name)))), table,
           line_length, maximum, count, status);
}

}  // namespace services
