// Rough timings of the mean radius of a block of corner loops on long
// blocks, the point count doubling each time: points along a line (the
// case in which no triple gives a circle, so that every triple used to be
// taken) and points on a small arc. Not a test: it prints the times and
// the growth per doubling.
//   mean_radius_bench [FIRST COUNT [DOUBLINGS]]   (default 400 points, 5 doublings)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/levelcorners/corner_blocks.h"

namespace {

struct Block {
  std::string name;
  std::vector<float> x, y;
};

Block line(const char* name, int n, double x0, double y0, double dx, double dy) {
  Block b{name, {}, {}};
  for (int k = 0; k < n; ++k) {
    b.x.push_back(static_cast<float>(x0 + dx * k));
    b.y.push_back(static_cast<float>(y0 + dy * k));
  }
  return b;
}

Block arc(int n) {
  Block b{"small arc", {}, {}};
  for (int k = 0; k < n; ++k) {
    b.x.push_back(static_cast<float>(10.0 + 0.5 * std::cos(3.0 * k / n)));
    b.y.push_back(static_cast<float>(20.0 + 0.5 * std::sin(3.0 * k / n)));
  }
  return b;
}

double seconds(const Block& b, float& r) {
  const auto start = std::chrono::steady_clock::now();
  r = levelcorners::meancirc(static_cast<int>(b.x.size()), b.x, b.y);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int first = argc > 1 ? std::atoi(argv[1]) : 400;
  const int doublings = argc > 2 ? std::atoi(argv[2]) : 5;
  for (int kind = 0; kind < 4; ++kind) {
    double before = 0.0;
    for (int n = first, d = 0; d <= doublings; n *= 2, ++d) {
      Block b = kind == 0   ? line("along x", n, 0.0, 5.0, 0.01, 0.0)
                : kind == 1 ? line("along a diagonal near the origin", n, 0.0, 0.0, 0.001, 0.0007)
                : kind == 2 ? line("along a diagonal far out", n, 250.0, 140.0, 0.004, 0.003)
                            : arc(n);
      float r = 0.0f;
      const double t = seconds(b, r);
      std::printf("%-34s %6d points: %9.4f s, radius %g", b.name.c_str(), n, t, r);
      if (before > 0.0) std::printf(", x%.2f per doubling", t / before);
      std::printf("\n");
      before = t;
    }
  }
  return 0;
}
