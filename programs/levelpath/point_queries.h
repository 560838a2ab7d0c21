// Queries on a range of the pass tables' points: their plan box, and the
// nearest steep point to a position.
#pragma once

#include "programs/levelpath/pass_tables.h"

namespace levelpath {

struct PointBox {
  float xmin = 1e7f;
  float xmax = -1e7f;
  float ymin = 1e7f;
  float ymax = -1e7f;
  float size = 0.0f;  // max(0, xmax - xmin, ymax - ymin)
};

// `boxpts`: the plan box of the points i1 .. i2.
PointBox boxpts(const PassTables& tables, int i1, int i2);

// `nearcut`: the smallest plan distance from (px, py) to a point of k1 .. n
// with an attribute other than 0 that lies within lim (in x, in y and in
// distance); 1e7 when there is none. flag 1 when it is at most lim.
struct NearCut {
  int flag = 0;
  float dmin = 1e7f;
};
NearCut nearcut(const PassTables& tables, int n, int k1, float px, float py, float lim);

}  // namespace levelpath
