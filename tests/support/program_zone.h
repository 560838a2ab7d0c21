// A scratch work zone for the test of a chain program: the example job's
// installation, the tool's safe Z file and the job parameters of a job,
// and the run of a built program in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tools/examplejob/example_zone.h"

namespace test_support {

class ProgramZone : public testing::Test {
 public:
  ProgramZone(std::string program, const example_job::JobSettings& job)
      : paths_(zone_.root()), job_(job), program_(std::move(program)) {
    example_job::use_zone_environment(paths_);
    example_job::write_installation(paths_);
    example_job::write_safe_z_file(paths_, job_.tool, job_.safe_z);
    example_job::write_job_parameters(paths_, job_);
  }
  void TearDown() override { services::reset_units(); }

  std::string tmp(const std::string& name) const { return paths_.tmp + "/" + name; }
  bool marker_kept() const { return file_exists(tmp("erreur.tmp")); }
  // The built program of this test, or another of the chain.
  ProgramRun run(const std::string& program = {}) {
    const std::string& name = program.empty() ? program_ : program;
    return run_program_in(zone_, "programs/" + name + "/" + name);
  }

  WorkZone zone_;
  example_job::ZonePaths paths_;
  example_job::JobSettings job_;

 private:
  std::string program_;
};

}  // namespace test_support
