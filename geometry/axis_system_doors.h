// The computation side's doors to the axis systems: arguments by
// reference, names as blank-padded texts, the status in err.
#pragma once

#include <span>
#include <string_view>

#include "geometry/axis_systems.h"

namespace geometry {

// axis_define (axis_define_scaled) of system no. no 1 (CAD) is never
// redefined: nothing happens and err is left alone. no 0 takes the first
// system from 4 to 8 that is not defined and returns its number in no;
// when there is none, err is failure.
void axis_define_f(int& no, std::string_view name, int& err);
void axis_define_scaled_f(int& no, float scale, std::string_view name, int& err);

void axis_get_to_f(int no, Matrix& m, int& err);
void axis_get_from_f(int no, Matrix& m, int& err);

// q = p, then q is transformed.
void axis_point_to_f(int no, const Vec3& p, Vec3& q, int& err);
void axis_point_from_f(int no, const Vec3& p, Vec3& q, int& err);
void axis_vector_to_f(int no, const Vec3& p, Vec3& q, int& err);
void axis_vector_from_f(int no, const Vec3& p, Vec3& q, int& err);

// The first n points of p copied into q, then transformed there. n below
// 0 counts as 0; more than p or q holds is failure with q untouched.
void axis_points_to_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err);
void axis_points_from_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err);
void axis_vectors_to_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err);
void axis_vectors_from_f(int no, int n, std::span<const Vec3> p, std::span<Vec3> q, int& err);

}  // namespace geometry
