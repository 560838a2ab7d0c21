// A complete scratch work zone for a Z-level job on an analytic part, as
// the application outside the chain would leave it: the installation home
// with its environ.cfg and message texts, the work zone with the tool's
// safe Z file and the facet base, and the temporary directory with the job
// parameter file, the two section profile files and the model section
// inputs of levelcorners.
#pragma once

#include <string>

#include "tests/support/section_profiles.h"

namespace example_job {

// Directories under one root: home (TSLHOME, with config/environ.cfg, the
// texts and cfg, the directory of the path list CFG), zone (TSLZONE) and
// tmp (TSLTMPDIR); tmp-upfinish is the temporary directory of the upward
// finishing job on the same zone.
struct ZonePaths {
  explicit ZonePaths(const std::string& root);
  std::string root, home, cfg, zone, tmp, upfinish_tmp;
};

// The job parameters the chain's first stages read.
struct JobSettings {
  int tool = 1;             // parameter 2
  float radius = 5.0f;      // parameter 3: tool radius
  float outer_radius = 0.0f; // parameter 4: outer radius of a tool with a flat end
  float spacing = 0.5f;     // parameter 7: section spacing
  float gap = 0.01f;        // parameter 9
  float dz = 2.0f;          // parameter 19: level step
  int operation = 0;        // parameter 28
  float angle = 45.0f;      // parameter 45: steepness angle
  float safe_z = 60.0f;     // the tool's ".zma" file
  float lift = 0.0f;        // parameter 18: added to the tool's safe Z
  float clearance = 1.0f;   // parameter 20
  float parameter_1 = 1.0f; // levelchain refuses a job where it is 0
};

inline constexpr const char* language = "en";  // TSLLANG

// The home: config/environ.cfg (TSLLANG, the path lists ENV, TXT and CFG),
// the text files texte and textg of the language and the empty directory of
// CFG.
void write_installation(const ZonePaths& paths);
// "$TMP/outil.par" with the settings, every other parameter 0.
void write_job_parameters(const ZonePaths& paths, const JobSettings& job);
// The tool's ".zma" file in the zone.
void write_safe_z_file(const ZonePaths& paths, int tool, float safe_z);
// "$TMP/usi.x" and "$TMP/usi.y" of the part over a square of side
// `size` from (0, 0): sections `spacing` apart, samples `step` apart.
void write_profiles(const ZonePaths& paths, const test_support::CentreHeight& part, double size,
                    double spacing, double step);

// The upward finishing job of the same part: the tool's section profile
// file "outil<n>.usi" in the zone (the X sections of the part) and, in
// tmp-upfinish, the job parameters with those upfinish reads besides:
// the range of the sections for its progress, the approach side and the
// widest and deepest valley it bridges.
void write_upfinish_job(const ZonePaths& paths, const JobSettings& job, const test_support::CentreHeight& part,
                        double size);

// Everything for the hemisphere example: a hemisphere of radius 30 at the
// middle of a 100 x 100 plate (z 0), a ball tool of the settings' radius,
// the facet base of the part, and the tool-centre surface of the
// hemisphere as flat contours with no extra offset. False when the facet
// base could not be written.
bool write_example_zone(const ZonePaths& paths, const JobSettings& job);

// Points this process at the zone (TSLHOME, TSLZONE, TSLTMPDIR), as the
// writers resolve their names through the library, and forgets what the
// library had taken from an earlier environment.
void use_zone_environment(const ZonePaths& paths);

// The environment lines a shell needs to run the chain in the zone.
std::string environment_lines(const ZonePaths& paths);

}  // namespace example_job
