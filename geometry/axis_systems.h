// The table of the eight numbered axis systems of the process. Each holds
// a matrix to the common reference frame (M1) and its inverse (M2); one of
// them, CALCUL, is the frame in which the program computes, and every
// transform goes from a system to CALCUL (M3 = M1 x CALCUL.M2) or back
// (M4 = CALCUL.M1 x M2), combined in advance.
//
// System 1 (CAD) is the reference itself, system 2 (MACHINE) comes from the
// zone's file of kind 1022 (transfo.dat) on first need, system 3 (CALCUL)
// is defined by the program, systems 4 to 8 are free. Until CALCUL is valid
// every transform fails. Results are status codes: ok, or failure.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "geometry/matrix.h"

namespace geometry {

inline constexpr int axis_system_count = 8;  // systems 1 to 8
inline constexpr int axis_cad = 1;
inline constexpr int axis_machine = 2;
inline constexpr int axis_calcul = 3;
inline constexpr int axis_first_free = 4;

// The bits of AxisSystem::flags.
namespace axis_flags {
inline constexpr int defined = 1;
inline constexpr int valid = 2;
inline constexpr int m1_identity = 4;
inline constexpr int m3_identity = 8;  // transforms leave points as they are
}  // namespace axis_flags

// A point whose x is above this is a marker and never transformed; the
// array forms leave alone every point whose x is this or more.
inline constexpr float axis_marker_limit = 90000.0f;

struct AxisSystem {
  std::string name;  // "CAD", "MACHINE", "CALCUL", a file path, or empty
  int flags = 0;
  Matrix m1{};  // from this system to the reference
  Matrix m2{};  // from the reference to this system
  Matrix m3{};  // from this system to CALCUL
  Matrix m4{};  // from CALCUL to this system
};

// The entry of a system, nullptr outside 1 to 8.
const AxisSystem* axis_system(int no);

// Definition. name "CAD" or "CAO" is the reference; "MACHINE" the zone's
// file of kind 1022, the reference when there is none; any other name is
// the path of an axis matrix file.
int axis_define(int no, std::string_view name);
int axis_define_scaled(int no, float scale, std::string_view name);  // then scaled by scale
int axis_set_matrices(int no, const Matrix& m1, const Matrix& m2);

// M3 (to CALCUL) or M4 (from CALCUL); the identity and failure when the
// system or CALCUL is not valid.
int axis_get_to(int no, Matrix& out);
int axis_get_from(int no, Matrix& out);

// Transforms in place, from system no to CALCUL or back, as points or as
// vectors (without translation). The point stays as it is on failure.
int axis_point_to(int no, Vec3& point);
int axis_point_from(int no, Vec3& point);
int axis_vector_to(int no, Vec3& vector);
int axis_vector_from(int no, Vec3& vector);
int axis_points_to(int no, std::span<Vec3> points);
int axis_points_from(int no, std::span<Vec3> points);
int axis_vectors_to(int no, std::span<Vec3> vectors);
int axis_vectors_from(int no, std::span<Vec3> vectors);

// Axis matrix files (lines of at most 127 characters): line 1 ignored,
// then M1 and M2 each as the lines of its columns, four lines of four
// reals, or in the 3x3 form three lines of three reals (the rest of each
// matrix as in the identity), tried when the 4x4 form cannot be read. The
// system is valid exactly when the read succeeds; a missing file fails
// without a message, one that cannot be opened or read with one.
int axis_read4(std::string_view path, int system);
int axis_read3(std::string_view path, int system);

// The steps of a definition: fill the entry from a name; scale it (M1 by
// 1 / scale, M2 by scale) and update it; recompute its M3 and M4 (those of
// every valid system when the entry is CALCUL), loading MACHINE first
// when it is not valid yet.
int axis_load(int index, std::string_view name);
int axis_scale(int index, float scale);
int axis_update(int index);

void reset_axis_systems();  // for tests: the table of the start of a run

}  // namespace geometry
