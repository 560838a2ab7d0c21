// For the parameter file tests: a guard that gives each test the default
// library profile, the stand-in units and labels and an empty stream table,
// and puts them back afterwards.
#pragma once

#include "geometry/parameter_seams.h"
#include "services/library_profile.h"
#include "services/text_streams.h"

namespace geometry::testing_support {

class ParameterGuard {
 public:
  ParameterGuard() { reset(); }
  ~ParameterGuard() { reset(); }
  ParameterGuard(const ParameterGuard&) = delete;
  ParameterGuard& operator=(const ParameterGuard&) = delete;

  // Runs under the job parameter form of one program.
  void use(const services::JobParameterForm& form) {
    services::LibraryProfile profile;
    profile.job_parameters = form;
    services::set_library_profile(profile);
  }

 private:
  static void reset() {
    services::reset_library_profile();
    reset_parameter_seams();
    services::reset_text_streams();
  }
};

}  // namespace geometry::testing_support
