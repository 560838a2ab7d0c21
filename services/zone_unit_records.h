// The two records of the work-zone data base (zone.inf) that the units
// read and write: the part scale (the first EC record) and the zone gap
// (the text of key 31). Results are the record number (1 or more) or the
// negative status of the data base.
#pragma once

#include <string>
#include <string_view>

namespace services {

inline constexpr int zone_gap_key = 31;
inline constexpr std::size_t zone_gap_text_length = 60;

int zone_read_scale(float& scale);
int zone_read_gap(std::string& text);
int zone_write_gap(std::string_view text);

}  // namespace services
