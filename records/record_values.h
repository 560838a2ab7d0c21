// Moving between records and putting and getting their values. Values go
// into the current unit's record buffer and reach the file when the record
// is written; they stand in the file's byte order on disk. Put and get
// report a failure as unit status and through the unit's error variable;
// they also return it (0 on success).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "records/typed_file.h"

namespace records {

// Positioning and reading; each ends with status = the unit status.
void fb_write(int unit, int& status);              // starts the next sequential record
void fb_writed(int unit, int record, int& status); // positions a direct record for writing
void fb_read(int unit, int& status);               // reads the next record
void fb_readd(int unit, int record, int& status);  // reads direct record `record` (0: record 0)
int fb_write_record(UnitDescriptor& d);            // writes the pending record

int fb_put_l(int value);  // file byte 1 when bit 0 is set
int fb_put_r(float value);
int fb_put_d(double value);
int fb_put_i(std::int32_t value);
int fb_put_w(std::int16_t value);
int fb_put_c(std::string_view text);  // its first character
int fb_put_ln(std::span<const int> values);
int fb_put_rn(std::span<const float> values);
int fb_put_dn(std::span<const double> values);
int fb_put_in(std::span<const std::int32_t> values);
int fb_put_wn(std::span<const std::int16_t> values);
int fb_put_cn(std::string_view text);  // every character
int fb_put_s(std::string_view text);   // trailing blanks dropped; at most 255

int fb_get_l(int& value);  // 1 when the file byte is not 0
int fb_get_r(float& value);
int fb_get_d(double& value);
int fb_get_i(std::int32_t& value);
int fb_get_w(std::int16_t& value);
int fb_get_c(char& value);
int fb_get_ln(std::span<int> values);
int fb_get_rn(std::span<float> values);
int fb_get_dn(std::span<double> values);
int fb_get_in(std::span<std::int32_t> values);
int fb_get_wn(std::span<std::int16_t> values);
int fb_get_cn(std::span<char> text);
// Blank-padded into text; a longer value is cut with status::no_room.
int fb_get_s(std::span<char> text);

}  // namespace records
