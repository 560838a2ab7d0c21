// The tool frame of the contact queries: axis system 3 (CALCUL) defined
// from the tool's matrix file, then a 3x3 matrix of the query (row by row),
// whose first element -9999 marks the identity.
#pragma once

#include <array>
#include <string>

#include "geometry/matrix.h"

namespace facets {

using Mat3 = std::array<float, 9>;

inline constexpr float identity_marker = -9999.0f;
inline constexpr Mat3 identity_mat3{identity_marker, 0, 0, 0, 0, 0, 0, 0, 0};

// `toolmat`: axis system 3 from the tool's ".mul" file, scaled by the part
// scale; when that file cannot be read, the part frame scaled alike. mat
// becomes the identity marker. 0, or for a file that is there but does
// not read the failure of its axis system's definition.
int toolmat(int tool, Mat3& mat);

// The message of the stop when the tool's ".mul" file does not read.
std::string tool_frame_fault(int tool);

// `topoint`: a point of the part (axis system 1) into the tool frame, then
// mat applied unless it is the identity marker.
geometry::Vec3 topoint(const geometry::Vec3& p, const Mat3& mat);
// `tovector`: a direction of the part into the tool frame, divided by the
// part scale (the frame carries it), then mat.
geometry::Vec3 tovector(const geometry::Vec3& v, const Mat3& mat);

// `rotate`: mat times v (row i of mat gives component i); `unrotate`: the
// transpose times v, the inverse for a rotation. The marker copies v.
geometry::Vec3 rotate(const geometry::Vec3& v, const Mat3& mat);
geometry::Vec3 unrotate(const geometry::Vec3& v, const Mat3& mat);

// `segframe`: rows (b, -a, 0), (a, b, 0), (0, 0, 1) for the unit direction
// (a, b) of the segment, so that rotate gives first the signed distance
// across its line and second the position along it. Equal ends, which have
// no direction, take (a, b) = (1, 0).
Mat3 segframe(float x1, float y1, float x2, float y2);

}  // namespace facets
