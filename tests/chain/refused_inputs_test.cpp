// The built programs of the chain on the example work zone (the hemisphere
// on its plate), each run after the programs before it with one of its
// inputs taken away or spoiled. A program that cannot use an input whole
// stops with a message naming the file or the parameter and keeps the run
// marker; an exit status 0 would pass a result that is not the job's.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "geometry/matrix.h"
#include "geometry/part_model.h"
#include "geometry/part_subfiles.h"
#include "programs/chain_files/step_file.h"
#include "services/file_units.h"
#include "tests/support/program_run.h"
#include "tools/examplejob/example_zone.h"

namespace {

using test_support::file_bytes;
using test_support::file_exists;
using test_support::ProgramRun;

class ChainInputs : public testing::Test {
 protected:
  ChainInputs() : paths_(zone_.root()), previous_(std::filesystem::current_path()) {}

  void SetUp() override {
    ASSERT_TRUE(example_job::write_example_zone(paths_, job_));
    // upfinish writes its result into the current directory.
    std::filesystem::current_path(paths_.root);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    geometry::reset_part_model();
    services::reset_units();
  }

 public:
  std::string tmp(const std::string& name) const { return paths_.tmp + "/" + name; }
  std::string zone(const std::string& name) const { return paths_.zone + "/" + name; }

  ProgramRun run(const std::string& program) {
    return test_support::run_program_in(zone_, "programs/" + program + "/" + program);
  }

  // The programs of the chain that come before program, each to its end.
  void prepare(const std::string& program) {
    if (program == "upfinish") {
      // The example job writes the tool's section profile file itself.
      return;
    }
    if (program == "levelslice") return;
    ASSERT_EQ(run("levelslice").status, 0);
    if (program == "leveltrace") return;
    ASSERT_EQ(run("leveltrace").status, 0);
    if (program == "levelcorners") {
      ASSERT_EQ(run("levelorder").status, 0);
    }
  }

  void write_job(const std::function<void(example_job::JobSettings&)>& change) {
    example_job::JobSettings job = job_;
    change(job);
    example_job::write_job_parameters(paths_, job);
  }

  void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  // Changes the part model through its own routines.
  void change_part_model(const std::function<void()>& change) {
    geometry::reset_part_model();
    geometry::base_setmode(3);
    change();
    geometry::base_close_all();
    geometry::reset_part_model();
  }

  // The example's entity gets a block of section points at record 2 of
  // baseusib.bas, which the zone does not hold.
  void give_entity_a_block() {
    change_part_model([] {
      int err = 0;
      geometry::base_set_field(geometry::part_first_entity, geometry::entity_field::usib_start, 2.0f, err);
      ASSERT_EQ(err, 0);
    });
  }

  // Byte k of a file replaced.
  void spoil_byte(const std::string& path, std::size_t k, char value) {
    std::string bytes = file_bytes(path);
    ASSERT_LT(k, bytes.size());
    bytes[k] = value;
    write(path, bytes);
  }

  test_support::WorkZone zone_;
  example_job::ZonePaths paths_;
  example_job::JobSettings job_;
  std::filesystem::path previous_;
};

struct Case {
  const char* program;
  const char* what;
  std::function<void(ChainInputs&)> spoil;
  int status;           // 1: a stop after the message; 2: a run-time I/O error
  std::string message;  // the stop's message, or a part of the I/O error's line; {zone}: the zone
  std::string before = {};  // a line the console shows before the stop's message
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << ", " << c.what; }

std::string with_zone(std::string text, const std::string& zone) {
  if (const auto at = text.find("{zone}"); at != std::string::npos) text.replace(at, 6, zone);
  return text;
}

void no_job_file(ChainInputs& z) { std::filesystem::remove(z.tmp("outil.par")); }
void tool_radius_zero(ChainInputs& z) {
  z.write_job([](example_job::JobSettings& job) { job.radius = 0.0f; });
}
void step_zero(ChainInputs& z) { ASSERT_TRUE(chain_files::write_step_file(z.tmp("opt01"), 0.0f)); }
void no_part_model(ChainInputs& z) { std::filesystem::remove(z.zone("basepart.bas")); }
void spoiled_tool_frame(ChainInputs& z) { z.write(z.zone("outil1.mul"), "a matrix\r\n1 2\r\nno numbers\r\n"); }

const std::string job_file_missing = "job parameter file outil.par is missing";
const std::string radius_zero = "tool radius <= 0 : job parameter 3";
const std::string step_not_positive = "section spacing <= 0 in opt01";
const std::string inibase_failed = "PROBLEME AVEC inibase";
const std::string frame_unreadable = "tool frame file {zone}/outil1.mul cannot be read";

const Case cases[] = {
    // The job parameter file.
    {"levelslice", "no job parameter file", no_job_file, 1, job_file_missing},
    {"levelorder", "no job parameter file", no_job_file, 1, job_file_missing},
    {"levelcorners", "no job parameter file", no_job_file, 1, job_file_missing},
    {"levelpath", "no job parameter file", no_job_file, 1, job_file_missing},
    {"upfinish", "no job parameter file", no_job_file, 1, job_file_missing},
    {"levelchain", "no job parameter file", no_job_file, 1, "levelchain rdata(1)=0", job_file_missing},
    {"levelorder", "empty job parameter file", [](ChainInputs& z) { z.write(z.tmp("outil.par"), ""); }, 1,
     "job parameter file outil.par is empty"},
    {"levelcorners", "job parameter file a directory",
     [](ChainInputs& z) {
       no_job_file(z);
       std::filesystem::create_directory(z.tmp("outil.par"));
     },
     1, "job parameter file outil.par cannot be read"},
    {"levelorder", "a job parameter that does not read",
     [](ChainInputs& z) {
       std::string text = file_bytes(z.tmp("outil.par"));
       std::size_t line = 0;
       for (int i = 1; i < 9; ++i) line = text.find("\r\n", line) + 2;
       text.replace(line, 14, "  not a number");
       z.write(z.tmp("outil.par"), text);
     },
     1, "job parameter file outil.par: line 9 cannot be read"},
    // The tool radius.
    {"levelslice", "tool radius 0", tool_radius_zero, 1, radius_zero},
    {"levelcorners", "tool radius 0", tool_radius_zero, 1, radius_zero},
    {"levelpath", "tool radius below 0",
     [](ChainInputs& z) { z.write_job([](example_job::JobSettings& job) { job.radius = -2.0f; }); }, 1, radius_zero},
    {"levelchain", "tool radius 0", tool_radius_zero, 1, radius_zero},
    {"upfinish", "tool radius 0", tool_radius_zero, 1, radius_zero},
    // The section spacing of the step file, or of parameter 7 without it.
    {"levelorder", "step 0", step_zero, 1, step_not_positive},
    {"levelcorners", "step 0", step_zero, 1, step_not_positive},
    {"levelpath", "step below 0",
     [](ChainInputs& z) { ASSERT_TRUE(chain_files::write_step_file(z.tmp("opt01"), -0.5f)); }, 1,
     step_not_positive},
    {"levelchain", "step 0", step_zero, 1, step_not_positive},
    {"levelorder", "no step file and parameter 7 at 0",
     [](ChainInputs& z) {
       std::filesystem::remove(z.tmp("opt01"));
       z.write_job([](example_job::JobSettings& job) { job.spacing = 0.0f; });
     },
     1, "section spacing <= 0 : job parameter 7"},
    // The facet base and the part model that says which groups are in use.
    {"levelpath", "no part model", no_part_model, 1, inibase_failed},
    {"levelchain", "no part model", no_part_model, 1, inibase_failed},
    {"upfinish", "no part model", no_part_model, 1, inibase_failed},
    {"levelpath", "no entity in use",
     [](ChainInputs& z) {
       z.change_part_model([] {
         int err = 0;
         geometry::base_set_status(geometry::part_first_entity, geometry::entity_disabled, err);
         ASSERT_EQ(err, 0);
       });
     },
     1, inibase_failed},
    // The section profiles of upfinish.
    {"upfinish", "section file without its start byte",
     [](ChainInputs& z) { z.spoil_byte(z.zone("outil1.usi"), 0, '\0'); }, 2, "outil1.usi"},
    {"upfinish", "section file with a wrong length byte",
     // The header record: 75, then 8 bytes between two length bytes.
     [](ChainInputs& z) { z.spoil_byte(z.zone("outil1.usi"), 10, '\x07'); }, 2, "outil1.usi"},
    {"upfinish", "section file cut inside a record",
     [](ChainInputs& z) {
       const std::string bytes = file_bytes(z.zone("outil1.usi"));
       z.write(z.zone("outil1.usi"), bytes.substr(0, bytes.size() / 2 + 3));
     },
     2, "outil1.usi"},
    // The tool frame.
    {"levelpath", "tool frame file that does not read", spoiled_tool_frame, 1, frame_unreadable},
    {"levelchain", "tool frame file that does not read", spoiled_tool_frame, 1, frame_unreadable},
    {"upfinish", "tool frame file that does not read", spoiled_tool_frame, 1, frame_unreadable},
    {"levelcorners", "tool frame file that does not read", spoiled_tool_frame, 1, frame_unreadable},
    // The model section's grid patches.
    {"levelcorners", "grid patch file with a wrong length byte",
     [](ChainInputs& z) {
       // One patch header: byte 75, then the 48 bytes between two length bytes.
       std::string bytes(1, '\x4b');
       bytes += '\x30' + std::string(48, '\0') + '\x31';
       bytes += '\x82';
       z.write(z.tmp("tsl1.tmp"), bytes);
     },
     2, "tsl1.tmp"},
    // The part model of the model section.
    {"levelcorners", "part model that is no record file",
     [](ChainInputs& z) { z.write(z.zone("basepart.bas"), std::string(300, 'x')); }, 1,
     "part model file basepart.bas cannot be read"},
    {"levelcorners", "a curve without its box file", [](ChainInputs& z) { z.give_entity_a_block(); }, 1,
     "part model file basedim.bas is missing"},
    {"levelcorners", "a curve without its point file",
     [](ChainInputs& z) {
       z.give_entity_a_block();
       z.change_part_model([] {
         int err = 0;
         geometry::writedim(geometry::part_first_entity, geometry::Box6{0, 100, 0, 100, 0, 30}, err);
         ASSERT_EQ(err, 0);
       });
     },
     1, "part model file baseusib.bas is missing"},
};

class RefusedInput : public ChainInputs, public testing::WithParamInterface<Case> {};

TEST_P(RefusedInput, StopsWithItsMessageAndKeepsTheMarker) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(prepare(c.program));
  ASSERT_NO_FATAL_FAILURE(c.spoil(*this));
  const ProgramRun r = run(c.program);
  const std::string message = with_zone(c.message, paths_.zone);
  if (c.status == 1) {
    test_support::expect_program_stop(r, paths_.tmp, message);
  } else {
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_NE(r.console.find(message), std::string::npos) << r.console;
    EXPECT_TRUE(file_exists(tmp("erreur.tmp")));
  }
  if (!c.before.empty()) {
    EXPECT_NE(r.console.find(c.before + "\n"), std::string::npos) << r.console;
  }
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.program) + "_" + info.param.what;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(ChainPrograms, RefusedInput, testing::ValuesIn(cases), case_name);

// The records that a part model holds are read when its header counts more:
// the path is the one of the whole model.
// A tool with a flat end (no corner radius, an outer radius) is a job
// every program of the chain cuts.
TEST_F(ChainInputs, AFlatEndToolIsCutByEveryProgram) {
  const auto flat_end = [](example_job::JobSettings& job) {
    job.radius = 0.0f;
    job.outer_radius = 5.0f;
  };
  write_job(flat_end);
  for (const char* program :
       {"levelslice", "leveltrace", "levelorder", "levelcorners", "levelchain", "levelpath", "upfinish"}) {
    SCOPED_TRACE(program);
    const ProgramRun r = run(program);
    EXPECT_EQ(r.status, 0) << r.console;
  }
}

TEST_F(ChainInputs, PartModelCountingBeyondItsRecordsIsReadAsFarAsItGoes) {
  ASSERT_NO_FATAL_FAILURE(prepare("levelpath"));
  const std::filesystem::path kept = paths_.root + "/kept";
  std::filesystem::copy(paths_.tmp, kept);
  ASSERT_EQ(run("levelpath").status, 0);
  const std::string whole = file_bytes(tmp("tslcon.sup"));

  change_part_model([] {
    geometry::PartRecord header{};
    int err = 0;
    geometry::readpartrec(1, header, err);
    ASSERT_EQ(err, 0);
    header[geometry::part_header::record_count - 1] = 40.0f;
    geometry::writepartrec(1, header, err);
    ASSERT_EQ(err, 0);
  });
  std::filesystem::remove_all(paths_.tmp);
  std::filesystem::copy(kept, paths_.tmp);
  const ProgramRun r = run("levelpath");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(file_bytes(tmp("tslcon.sup")) == whole);
}

// Without grid patch files the model section has no grid patch: the
// treated contours are those of the example.
TEST_F(ChainInputs, ModelSectionWithoutGridPatchFiles) {
  ASSERT_NO_FATAL_FAILURE(prepare("levelcorners"));
  const std::filesystem::path kept = paths_.root + "/kept";
  std::filesystem::copy(paths_.tmp, kept);
  ASSERT_EQ(run("levelcorners").status, 0);
  const std::string treated = file_bytes(tmp("tslcon.inf"));
  std::filesystem::remove_all(paths_.tmp);
  std::filesystem::copy(kept, paths_.tmp);
  std::filesystem::remove(tmp("tsl1.tmp"));
  std::filesystem::remove(tmp("tsl2.tmp"));
  const ProgramRun r = run("levelcorners");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(file_bytes(tmp("tslcon.inf")) == treated);
}

// A program leaves no output of the other contour mode from an earlier job:
// the chain files of levelorder and the corner results of levelcorners.
TEST_F(ChainInputs, ContourModeLeavesNoOutputOfTheOtherMode) {
  ASSERT_NO_FATAL_FAILURE(prepare("levelcorners"));
  ASSERT_TRUE(file_exists(tmp("niv20.tmp")));
  write(tmp("niv4999.tmp"), "an earlier job's");
  ASSERT_EQ(run("levelcorners").status, 0);
  ASSERT_TRUE(file_exists(tmp("tslcon.inf")));
  const auto chain_files = [this] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(paths_.tmp))
      if (entry.path().filename().string().starts_with("niv")) ++n;
    return n;
  };

  write(tmp("con3d.tmp"), "");
  ASSERT_EQ(run("levelorder").status, 0);
  EXPECT_EQ(chain_files(), 0);
  ASSERT_EQ(run("levelcorners").status, 0);
  EXPECT_FALSE(file_exists(tmp("tslcon.inf")));
  for (const char* name : {"zone.res", "t4.res", "corner.res"}) EXPECT_TRUE(file_exists(tmp(name))) << name;

  std::filesystem::remove(tmp("con3d.tmp"));
  ASSERT_EQ(run("levelorder").status, 0);
  EXPECT_TRUE(file_exists(tmp("niv20.tmp")));
  ASSERT_EQ(run("levelcorners").status, 0);
  EXPECT_TRUE(file_exists(tmp("tslcon.inf")));
  for (const char* name : {"zone.res", "t4.res", "corner.res"}) EXPECT_FALSE(file_exists(tmp(name))) << name;
}

}  // namespace
