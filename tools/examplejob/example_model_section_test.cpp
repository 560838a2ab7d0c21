/*
 * Writes the example's contours, cuts them at single levels and compares the segments with the
 * circle that the level makes on the sphere of the tool centres. The fixture's constructor writes
 * the input files, so they are there before a test calls intzprep, and each intzcut follows that
 * preparation. The levels are chosen around the two limits of the surface, the plate's tool-centre
 * plane at 5 and the pole at 35.
 */
#include "tools/examplejob/example_model_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "programs/levelcorners/model_section_test_support.h"
#include "programs/levelcorners/model_zsection.h"
#include "programs/levelcorners/section_result.h"

namespace example_job {
namespace {

using levelcorners::model_section;
using levelcorners::section_result;

// A ball of radius 5 (the fixture's job) over the example's hemisphere.
struct ExampleModelSection : levelcorners::testing::ModelJob {
  static constexpr double cx = 50, cy = 50, radius = 30, tool = 5;
  ExampleModelSection() { write_model_section(hemisphere_centre_contours(cx, cy, radius, 0, tool)); }
};

TEST_F(ExampleModelSection, EveryLevelCutsTheSphereOfTheCentresIntoItsCircle) {
  levelcorners::intzprep(15, 15, 85, 85, -100000.0f);
  EXPECT_EQ(model_section().nflat, 12);
  EXPECT_EQ(model_section().tool.offset, 0.0f);
  for (const float z : {5.01f, 6.01f, 20.0f, 30.0f, 34.0f}) {
    SCOPED_TRACE(z);
    int nseg = 0, narc = 0;
    levelcorners::intzcut(z, 0, 100, 0, 100, nseg, narc);
    // One chord a degree round the axis, each from one meridian to the
    // next: together the whole circle once.
    ASSERT_EQ(nseg, 360);
    EXPECT_EQ(narc, 0);
    // Pythagoras in the sphere of radius 35: at z = 20 the circle has radius sqrt(1225 - 400),
    // about 28.72.
    const double circle = std::sqrt((radius + tool) * (radius + tool) - double{z} * z);
    double turned = 0;
    for (const levelcorners::SectionSegment& s : section_result().segments) {
      EXPECT_EQ(s.kind, levelcorners::segment_flat);
      EXPECT_NEAR(std::hypot(s.x1 - cx, s.y1 - cy), circle, 0.005);
      EXPECT_NEAR(std::hypot(s.x2 - cx, s.y2 - cy), circle, 0.005);
      double step = std::atan2(s.y2 - cy, s.x2 - cx) - std::atan2(s.y1 - cy, s.x1 - cx);
      // atan2 jumps from pi to -pi: a chord from 180 to -179 degrees gives -359, which becomes the
      // true step of 1.
      if (step < -std::numbers::pi) step += 2 * std::numbers::pi;
      EXPECT_NEAR(step, std::numbers::pi / 180, 1e-4);
      turned += step;
    }
    EXPECT_NEAR(turned, 2 * std::numbers::pi, 1e-3);
  }
}

TEST_F(ExampleModelSection, NoLevelCutsBelowThePlateOrAboveThePole) {
  levelcorners::intzprep(15, 15, 85, 85, -100000.0f);
  for (const float z : {4.99f, 35.01f}) {
    // Started at -1 so that a count of 0 must come from the call.
    int nseg = -1, narc = -1;
    levelcorners::intzcut(z, 0, 100, 0, 100, nseg, narc);
    EXPECT_EQ(nseg, 0) << z;
    EXPECT_EQ(narc, 0) << z;
  }
}

}  // namespace
}  // namespace example_job
