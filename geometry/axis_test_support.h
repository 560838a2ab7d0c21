// Test support for the axis systems: a scratch zone, writers of axis
// matrix files in both forms, and a guard that resets the table.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "geometry/axis_systems.h"
#include "services/config_test_support.h"
#include "services/text_streams.h"

namespace geometry::testing_support {

inline Matrix identity() {
  Matrix m;
  mat_identity(m);
  return m;
}

// A translation by (dx, dy, dz).
inline Matrix shift(float dx, float dy, float dz) {
  Matrix m = identity();
  m[12] = dx;
  m[13] = dy;
  m[14] = dz;
  return m;
}

// A quarter turn about Z (x to y, y to -x), then a translation.
inline Matrix quarter_turn(float dx, float dy, float dz) {
  Matrix m = shift(dx, dy, dz);
  m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;
  return m;
}

inline Matrix inverse_of(const Matrix& m) {
  Matrix out;
  mat_inverse(m, out);
  return out;
}

// The text of an axis matrix file: a first line, then each matrix as the
// lines of its first size columns, size values a line.
inline std::string matrix_text(const Matrix& m1, const Matrix& m2, int size = 4) {
  std::string text = "  1\n";
  for (const Matrix* m : {&m1, &m2}) {
    for (int i = 0; i < size; ++i) {
      for (int r = 0; r < size; ++r) {
        char field[32];
        std::snprintf(field, sizeof field, "  %f", static_cast<double>((*m)[static_cast<std::size_t>(i + 4 * r)]));
        text += field;
      }
      text += "\n";
    }
  }
  return text;
}

struct AxisFixture : ::testing::Test {
  AxisFixture() {
    reset_axis_systems();
    config.environment.set("TSLZONE", zone);
  }
  ~AxisFixture() override {
    reset_axis_systems();
    services::reset_text_streams();
  }

  // Writes an axis matrix file of the zone and returns its path.
  std::string matrix_file(const std::string& name, const Matrix& m1, int size = 4) {
    return config.scratch.write("zone/" + name, matrix_text(m1, inverse_of(m1), size));
  }
  const std::vector<std::string>& errors() const { return services::testing_support::recorded_errors(); }

  services::testing_support::Configuration config;
  std::string zone = config.scratch.make_directory("zone");
};

inline void expect_near(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

inline void expect_matrix_near(const Matrix& got, const Matrix& want, float tolerance = 1e-6f) {
  for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

}  // namespace geometry::testing_support
