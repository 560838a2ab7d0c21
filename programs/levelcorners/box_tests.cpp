// The box tests of the section: a cheap rejection before any cut.
#include "programs/levelcorners/model_zsection.h"

namespace levelcorners {

bool boxover(float a1, float a2, float a3, float a4, const BoxWindow& w, int mode) {
  const float xlo = mode == 0 ? w[0] : w[4];
  const float xhi = mode == 0 ? w[1] : w[5];
  const float ylo = mode == 0 ? w[2] : w[0];
  const float yhi = mode == 0 ? w[3] : w[1];
  if (xlo > a1 && xlo > a3) return false;  // the box lies left of the window
  if (xhi < a1 && xhi < a3) return false;
  if (ylo > a2 && ylo > a4) return false;
  return !(yhi < a2 && yhi < a4);
}

bool zreach(float zl, float zmin, float zmax) { return zmin >= zl || zmax >= zl; }

}  // namespace levelcorners
