/*
 * Checks the parameter store, the kind and label lookups and the unit conversion under several
 * program forms. Each test holds a ParameterGuard, through which it picks the form and sets the
 * scale and gap before calling the code under test. The lookup tests walk one table of expected
 * results per index, with a column for each form, while the unit tests convert a whole rdata and
 * compare single values or the full vector.
 */
#include "geometry/job_parameters.h"

#include <gtest/gtest.h>

#include "geometry/parameter_test_support.h"

namespace geometry {
namespace {

using services::JobParameterForm;
using testing_support::ParameterGuard;

// The name serves only to tell in a failure message which form was running.
struct Form {
  const char* program;
  const JobParameterForm& form;
};
// The order matters: the lookup tests pair forms[f] with expected[f] by position, so a form added
// or moved here needs the same change in their columns.
const Form forms[] = {{"levelcorners", services::job_parameters_current},
                      {"levelslice", services::job_parameters_levelslice},
                      {"levelorder", services::job_parameters_levelorder},
                      {"levelpath", services::job_parameters_levelpath},
                      {"levelchain", services::job_parameters_levelchain}};

TEST(JobParameters, StartAsZerosAndBlanksAsManyAsTheProgramKeeps) {
  const struct {
    const JobParameterForm& form;
    int count;
  } cases[] = {{services::job_parameters_current, 140},
               {services::job_parameters_levelslice, 140},
               {services::job_parameters_levelpath, 100},
               {services::job_parameters_levelchain, 100}};
  for (const auto& c : cases) {
    ParameterGuard guard;
    // The form must be in place before the next line, since the default constructor takes its
    // count from it.
    guard.use(c.form);
    const JobParameters parameters;
    // Fatal on purpose: with too few entries the loop below would run into the exception of at().
    ASSERT_EQ(parameters.count(), c.count);
    ASSERT_EQ(parameters.tdata.size(), static_cast<std::size_t>(c.count));
    for (int i = 1; i <= c.count; ++i) {
      EXPECT_EQ(parameters.value(i), 0.0f);
      EXPECT_EQ(parameters.text(i), std::string(80, ' '));
    }
  }
}

// The rows sit at range edges and where forms differ. Index 8 lies between the lengths 3 to 7 and
// 9 to 20, and 109 and 110 mark where levelorder starts to leave lengths unscaled.
TEST(JobParameters, KindsFollowTheTableAndTheProgramsForm) {
  using K = ParameterKind;
  const struct {
    int index;
    K current, slice, order, path, chain;
  } cases[] = {
      {1, K::plain, K::plain, K::plain, K::plain, K::plain},
      {3, K::length, K::length, K::length, K::length, K::length},
      {8, K::plain, K::plain, K::plain, K::plain, K::plain},
      {10, K::length, K::length, K::length, K::length, K::length},
      {61, K::text, K::text, K::text, K::text, K::text},
      {70, K::plain, K::plain, K::plain, K::plain, K::plain},
      {75, K::length, K::length, K::length, K::length, K::length},
      {79, K::length, K::length, K::length, K::length, K::plain},
      {90, K::text, K::text, K::text, K::text, K::text},
      {93, K::length, K::length, K::length, K::length, K::plain},
      {96, K::plain, K::plain, K::plain, K::plain, K::plain},
      {102, K::length, K::plain, K::length, K::length, K::length},
      {109, K::length, K::plain, K::length, K::length, K::length},
      {110, K::length, K::plain, K::plain, K::length, K::length},
      {131, K::text, K::text, K::text, K::text, K::text},
  };
  for (const auto& c : cases) {
    const K expected[] = {c.current, c.slice, c.order, c.path, c.chain};
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      SCOPED_TRACE(std::string(forms[f].program) + " " + std::to_string(c.index));
      ParameterGuard guard;
      guard.use(forms[f].form);
      EXPECT_EQ(parameter_kind(c.index), expected[f]);
    }
  }
}

TEST(JobParameters, LabelsFollowTheTableAndTheProgramsForm) {
  const struct {
    int index;
    int current, slice, order, path, chain;
  } cases[] = {
      {1, 197, 197, 197, 197, 197},  {10, 84, 84, 84, 84, 84},      {60, 358, 358, 358, 358, 358},
      {62, 0, 0, 0, 0, 0},           {70, 350, 350, 350, 350, 350}, {77, 357, 357, 357, 357, 357},
      {78, 359, 359, 359, 359, 0},   {80, 0, 0, 0, 0, 0},           {91, 361, 361, 361, 361, 0},
      {96, 366, 366, 366, 366, 0},   {97, 367, 367, 367, 0, 0},     {99, 369, 369, 369, 0, 0},
      {100, 370, 0, 370, 0, 0},      {109, 379, 0, 379, 379, 379},  {110, 380, 0, 0, 380, 380},
      {113, 383, 0, 0, 383, 383},    {114, 0, 0, 0, 0, 0},          {131, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const int expected[] = {c.current, c.slice, c.order, c.path, c.chain};
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      SCOPED_TRACE(std::string(forms[f].program) + " " + std::to_string(c.index));
      ParameterGuard guard;
      guard.use(forms[f].form);
      EXPECT_EQ(parameter_label(c.index), expected[f]);
    }
  }
}

TEST(ParameterUnits, GapThenScaleInThirtyTwoBitSteps) {
  ParameterGuard guard;
  // No form is chosen yet, so the first half relies on the one in force treating 102 as a length.
  guard.set_units(2.0f, 0.2f);
  JobParameters parameters;
  parameters.value(3) = 1.5f;
  parameters.value(8) = 7.0f;
  parameters.value(10) = 12.5f;
  parameters.value(102) = 4.0f;
  parunitsin(parameters.rdata);
  // The inner cast repeats the rounding of the sum to float before the scaling, so exact equality
  // can be asked for.
  EXPECT_EQ(parameters.value(10), static_cast<float>(static_cast<float>(12.5f + 0.2f) * 2.0f));
  EXPECT_FLOAT_EQ(parameters.value(10), 25.4f);
  EXPECT_EQ(parameters.value(3), 3.0f);
  EXPECT_EQ(parameters.value(8), 7.0f);
  EXPECT_EQ(parameters.value(102), 8.0f);

  // The same object is used under another form. The scale is still 2, but 102 is plain in
  // levelslice and keeps its 4.
  guard.use(services::job_parameters_levelslice);
  parameters.value(102) = 4.0f;
  parunitsin(parameters.rdata);
  EXPECT_EQ(parameters.value(102), 4.0f);
}

// 0.1f has to come back bit for bit, and 1 + 0.25 is exact in binary, so neither check needs a
// tolerance.
TEST(ParameterUnits, ScaleOfOneOnlyAddsTheGap) {
  ParameterGuard guard;
  guard.set_units(1.0f, 0.25f);
  JobParameters parameters;
  parameters.value(3) = 0.1f;
  parameters.value(10) = 1.0f;
  parunitsin(parameters.rdata);
  EXPECT_EQ(parameters.value(3), 0.1f);
  EXPECT_EQ(parameters.value(10), 1.25f);
}

// levelchain and upfinish once gave back the gap unscaled, so that writing
// what they had read moved parameter 10 by the gap times (scale - 1).
TEST(ParameterUnits, OutAfterInRestoresTheFileValuesInEveryProgram) {
  for (const auto& f : forms) {
    SCOPED_TRACE(f.program);
    ParameterGuard guard;
    guard.use(f.form);
    // Scale and gap are powers of two and the values below are multiples of 0.25, so no step
    // rounds and whole vectors can be compared exactly.
    guard.set_units(4.0f, 0.5f);
    JobParameters parameters;
    for (int i = 1; i <= parameters.count(); ++i) parameters.value(i) = 0.25f * static_cast<float>(i);
    // A copy, taken before parunitsin overwrites rdata in place.
    const auto file_values = parameters.rdata;
    parunitsin(parameters.rdata);
    EXPECT_EQ(parameters.value(10), (2.5f + 0.5f) * 4.0f);
    // Parameter 10 goes from 12 to 10 and then to 2.5. Taking off the unscaled gap would give (12
    // - 0.5) / 4 = 2.875 instead.
    parunitsout(parameters.rdata);
    EXPECT_EQ(parameters.rdata, file_values);
  }
}

}  // namespace
}  // namespace geometry
