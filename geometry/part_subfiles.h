// The sub-files of the part model in the work zone, direct typed record
// files of reals beside basepart.bas:
//   kind  8 basevisu.bas  display points  (block start in entity field 8)
//   kind  9 baseusib.bas  section points  (field 9)
//   kind 10 baseusis.bas  surface points  (fields 10 and 12, an integer pair)
//   kind 11 baseface.bas  faces           (field 11)
//   kind 12 basedim.bas   one box (xmin, xmax, ymin, ymax, zmin, zmax) per entity
// A point file holds records (x, y, z): record 1 is a block marker
// (99998, 99998, 99998), each entity's block runs from its start to the
// next marker, and a marker ends the file. They share the access mode of
// part_model.h; err as there.
#pragma once

#include "geometry/matrix.h"

namespace geometry {

inline constexpr int subfile_visu = 8;
inline constexpr int subfile_usib = 9;
inline constexpr int subfile_usis = 10;
inline constexpr int subfile_face = 11;
inline constexpr int subfile_dim = 12;

inline constexpr float block_marker = 99998.0f;
inline constexpr float no_point_limit = 90000.0f;  // x or z from here: not a point
inline constexpr float no_box_limit = 90000.0f;    // |xmin| above: no box

// Opens the sub-file of kind 8 to 12 when not open. A missing file is
// err 1 in mode 1, else created; a point file opened for writing gets a
// closing marker when its last block lacks one. A record count of the
// header beyond the file stands for the records the file holds. A kind
// outside 8 to 12 is err 1; a failed open or a negative record count is a
// negative status, and the sub-file stays closed.
void subfile_open(int kind, int& err);
void openvisu(int& err);
void openusib(int& err);
void openusis(int& err);
void openface(int& err);
void opendim(int& err);

void closevisu(int& err);
void closeusib(int& err);
void closeusis(int& err);
void closeface(int& err);
void closedim(int& err);

// Record n of a point sub-file (kind 8 to 11) that is open.
void subfile_read(int kind, int n, float& x, float& y, float& z, int& err);
void readvisu(int n, float& x, float& y, float& z, int& err);
void readusib(int n, float& x, float& y, float& z, int& err);
void readusis(int n, float& x, float& y, float& z, int& err);
void readface(int n, float& x, float& y, float& z, int& err);

// The box of entity id; a box never written is the null record (every
// value the largest real), which counts as no box.
void readdim(int id, Box6& box, int& err);
// Writes it; a box with |xmin| above 90000 marks the entity status 2.
void writedim(int id, const Box6& box, int& err);

// Record count of kind 8 to 11 (0 for another kind); the count + 1,
// stored; the unit of kind 8 to 12 (0 when not open).
void subfile_count(int kind, int& value);
void subfile_next(int kind, int& value);
void subfile_unit(int kind, int& value);

// Appends a point record to the open sub-file of kind 8 to 11; failures
// stay in the unit status of the record-file layer.
void subfile_append(int kind, float x, float y, float z);
void addvisu(float x, float y, float z);
void addusib(float x, float y, float z);
void addusis(float x, float y, float z);
void addface(float x, float y, float z);

// Starts the block of entity id: a marker appended, the entity's block
// field set to the record after it.
void subfile_block_start(int id, int kind, int& err);
void startvisu(int id, int& err);
void startusib(int id, int& err);
void startusis(int id, int& err);
void startface(int id, int& err);

// Stores the record count of kind 8 to 11 in the part header.
void subfile_header_update(int kind);
void updatevisu();
void updateusib();
void updateusis();
void updateface();

}  // namespace geometry
