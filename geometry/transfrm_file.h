// An older transform of its own, beside the axis systems: two 3x3 matrices
// M1 and M2 read from the zone's "transfrm.dat" and applied to points on
// request; inactive (points pass unchanged) until a file with the flag 1
// has been read.
//
// "transfrm.dat" is a formatted file, written outside the system: line 1
// one integer flag; when the flag is 1, six lines of three reals, rows 1
// to 3 of M1, then rows 1 to 3 of M2, each read by its own list-directed
// read.
#pragma once

namespace geometry {

inline constexpr const char* transfrm_file_name = "$TSLZONE/transfrm.dat";

// Reads the file. A missing file leaves the transform inactive; a flag or
// row that cannot be read is the run-time input error that ends the run.
void loadtransf();

// When active, (xo, yo, zo) = (x, y, z) times M1 (M2) as a row vector,
// xo = M(1,1) x + M(2,1) y + M(3,1) z and so on, M(i,j) the j-th value of
// row i; when inactive the point unchanged.
void applym1(float x, float y, float z, float& xo, float& yo, float& zo);
void applym2(float x, float y, float z, float& xo, float& yo, float& zo);

void transfoff();  // inactive

void reset_transfrm();  // for tests: inactive, both matrices zero

}  // namespace geometry
