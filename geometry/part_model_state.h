// The state the part model routines share between calls and between the
// files of the part model: the access mode, basepart.bas and the five
// sub-files. Not for callers outside the part model.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace geometry::part_model_detail {

inline constexpr int first_kind = 8;   // basevisu.bas
inline constexpr int last_point_kind = 11;  // baseface.bas
inline constexpr int dim_kind = 12;    // basedim.bas

struct OpenFile {
  bool open = false;
  int unit = 0;
  int record_count = 0;
  int io = 0;  // the status the record-file layer reports into for this file
};

struct PartModelState {
  int mode = 1;
  OpenFile base;
  int type1_count = 0;
  int type2_count = 0;
  std::array<OpenFile, 5> subfiles{};  // kinds 8 to 12
};

PartModelState& state();
OpenFile& subfile(int kind);  // kind 8 to 12

// A stored integer: the nearest integer (halves away from zero) or the
// integer part; nothing for a NaN or a value beyond 32 bits.
std::optional<int> nearest(float value);
std::optional<int> whole(float value);

// "$TSLZONE/" name expanded as the computation side does (200 characters);
// status of the expansion.
int part_file_path(std::string_view name, std::string& path);

// The number of records of the open typed record file on unit.
int file_record_count(int unit);

// The layer keeps a unit's last failure as the status of every later call
// until the file is opened again, so the part model asks first what the
// layer would refuse: a record it does not hold (not_found), a write to a
// unit opened for reading (wrong_mode). ok when the call may go ahead.
int record_readable(int unit, int record);
int unit_writable(int unit);

// The last entity record to visit: the integer part of header field 1,
// kept within the model's record count; 0 when the header is unusable.
// Records beyond the file read as not_found.
int entity_limit(const std::array<float, 12>& header);

}  // namespace geometry::part_model_detail
