#include "services/zone_unit_records.h"

#include <algorithm>
#include <vector>

#include "records/zone_base.h"
#include "services/status.h"

namespace services {

int zone_read_scale(float& scale) {
  int n = 0;
  scale = 0.0f;
  records::zone_ec_read(n, scale);
  return n;
}

// The text comes back blank-filled after the value read; all blank when the
// data base holds no gap.
int zone_read_gap(std::string& text) {
  int n = 0;
  std::vector<char> buffer(zone_gap_text_length, ' ');
  records::zone_read_key_f(n, zone_gap_key, buffer);
  text.assign(zone_gap_text_length, ' ');
  if (n > 0) {
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    std::copy(buffer.begin(), end, text.begin());
  }
  return n;
}

// One gap record: the one found is rewritten, else one is appended.
int zone_write_gap(std::string_view text) {
  int n = 0;
  std::vector<char> buffer(zone_gap_text_length, ' ');
  records::zone_read_key_f(n, zone_gap_key, buffer);
  if (n < 0) n = 0;
  std::string value(text.substr(0, zone_gap_text_length));
  value.resize(zone_gap_text_length, ' ');
  records::zone_write_key_text(n, zone_gap_key, value);
  return n;
}

}  // namespace services
