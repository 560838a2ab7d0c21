// The two records of the work-zone data base (zone.inf) that the units
// read and write, behind one seam until the zone routines are in the build.
// The stand-in beside this header finds neither record and stores nothing.
//
// What the zone routines must do here:
//  - zone_read_scale: zone_ec_read from n = 0, the first EC record (code 6,
//    key 106); its 32-bit real into scale. Returns the record number (1 or
//    more), or the negative status of the read when there is none.
//  - zone_read_gap: zone_read_key_f with n = 0 and key 31 into text (60
//    characters, blank-filled after the length of the value read; all blank
//    when none is found). Returns the record number, or a negative status
//    (not_found when the data base holds no record of code "31").
//  - zone_write_gap: zone_read_key with n = 0 and key 31 to find the record;
//    zone_write_key with the n found (rewriting it) or with n = 0 when none
//    was found (appending one), key 31, text and its length (60). Returns the
//    record number written, or the negative status of the write.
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
