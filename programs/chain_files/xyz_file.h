// Records of an xyz file: x, y, z (32-bit reals), one unformatted
// sequential record each; a record of three marker values 99999.0
// separates blocks.
#pragma once

#include "services/io_items.h"

namespace chain_files {

inline constexpr float xyz_marker = 99999.0f;

struct XyzRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool is_separator() const { return x == xyz_marker && y == xyz_marker && z == xyz_marker; }
  bool operator==(const XyzRecord&) const = default;
};

inline constexpr XyzRecord xyz_separator{xyz_marker, xyz_marker, xyz_marker};

void write_xyz(int unit, const XyzRecord& record);
services::IoStatus read_xyz(int unit, XyzRecord& record);

}  // namespace chain_files
