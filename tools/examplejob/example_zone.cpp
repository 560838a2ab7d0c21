/*
 * Builds a work zone on disk for an analytic part, so that programs that find their input through
 * environment variables can run on it. ZonePaths derives the directory names from one root, and
 * each writer fills its own part of that tree from the paths and a JobSettings. The parameter
 * files and the profiles must come from the same settings, since both carry the section spacing.
 * write_example_zone shows the full order: directories, environment, then files. The environment
 * it sets belongs to the whole process, so a process works on one zone at a time.
 */
#include "tools/examplejob/example_zone.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "geometry/job_parameters.h"
#include "geometry/parameter_file.h"
#include "services/environment.h"
#include "services/file_units.h"
#include "services/sequential_open.h"
#include "services/temp_directory.h"
#include "tools/examplejob/example_facets.h"
#include "tools/examplejob/example_model_section.h"

namespace example_job {
namespace {

// Texts the programs show; the other lines of the files are numbered
// placeholders, so that every line a program asks for exists.
constexpr int text_lines = 400;
std::string console_text(int n) {
  if (n == 68) return "Z-level slicing of the section profiles";
  if (n == 166) return "Z-level ordering of the contours";
  if (n == 42) return "Contours reduced";
  if (n == 139) return "Corner treatment of the contours";
  return "text " + std::to_string(n);
}
std::string label_text(int n) { return "label " + std::to_string(n); }

// A message text file: the text in 70 columns, its length in two.
void write_text_file(const std::string& path, std::string (*text)(int)) {
  // Binary mode keeps the explicit CR LF as written, so each record is 72 columns and a line end
  // on every platform.
  std::ofstream out(path, std::ios::binary);
  for (int n = 1; n <= text_lines; ++n) {
    std::string line = text(n).substr(0, 70);
    // The length is taken before the padding, which would otherwise make it 70 for every line. The
    // cut to 70 also keeps it to two digits, so the pad count below cannot go under zero: "text 5"
    // is stored with length " 6".
    const std::size_t length = line.size();
    line.resize(70, ' ');
    const std::string digits = std::to_string(length);
    out << line << std::string(2 - digits.size(), ' ') << digits << "\r\n";
  }
}

void write_file(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

// cfg is built from the member home, so home must stay declared ahead of cfg in the struct:
// members are initialised in declaration order.
ZonePaths::ZonePaths(const std::string& r)
    : root(r), home(r + "/home"), cfg(home + "/cfg"), zone(r + "/zone"), tmp(r + "/tmp"),
      upfinish_tmp(r + "/tmp-upfinish") {}

void write_installation(const ZonePaths& paths) {
  const std::string texts = paths.home + "/texts";
  // An output stream does not create directories, so all of them are made before the first file is
  // written.
  std::filesystem::create_directories(paths.home + "/config");
  std::filesystem::create_directories(paths.cfg);
  std::filesystem::create_directories(texts);
  write_file(paths.home + "/config/environ.cfg",
             "[var]\r\nTSLLANG = " + std::string(language) + "\r\nTSLUNITS = mm\r\n[path]\r\nENV = " + paths.home +
                 "/config\r\nTXT = " + texts + "\r\nCFG = " + paths.cfg + "\r\n");
  write_text_file(texts + "/textg." + language, console_text);
  write_text_file(texts + "/texte." + language, label_text);
}

namespace {

// Shared by both parameter files, so the two jobs agree on everything but the values
// write_upfinish_job adds.
geometry::JobParameters job_parameters(const JobSettings& job) {
  geometry::JobParameters p(geometry::max_job_parameters);
  p.value(1) = job.parameter_1;
  p.value(2) = static_cast<float>(job.tool);
  p.value(3) = job.radius;
  p.value(4) = job.outer_radius;
  p.value(7) = job.spacing;
  p.value(9) = job.gap;
  p.value(18) = job.lift;
  p.value(19) = job.dz;
  p.value(20) = job.clearance;
  p.value(28) = static_cast<float>(job.operation);
  p.value(45) = job.angle;
  return p;
}

}  // namespace

void write_job_parameters(const ZonePaths& paths, const JobSettings& job) {
  geometry::JobParameters p = job_parameters(job);
  geometry::writeparfile(paths.tmp + "/outil.par", p);
}

void write_upfinish_job(const ZonePaths& paths, const JobSettings& job, const test_support::CentreHeight& part,
                        double size) {
  // Counts both end sections: size 100 at spacing 0.5 gives 200 + 1 = 201. The cast drops any
  // remainder, so a spacing of 0.3 gives 334 sections, the last near 99.9. The spacing must be
  // above zero.
  const int sections = static_cast<int>(size / job.spacing) + 1;
  const test_support::SectionGrid grid{0.0, job.spacing, sections, 0.0, job.spacing, sections};
  test_support::write_section_profile_file(paths.zone + "/outil" + std::to_string(job.tool) + ".usi",
                                           test_support::sample_sections(part, grid, 0));
  geometry::JobParameters p = job_parameters(job);
  p.value(13) = 0.0f;                       // the sections run from x 0
  p.value(14) = static_cast<float>(size);  // to x size
  p.value(21) = 1.0f;                       // approach side
  p.value(43) = 5.0f;                       // widest bridged valley
  p.value(48) = 1.0f;                       // deepest bridged valley
  // Only this directory is made here; the zone directory must already exist for the profile file
  // above.
  std::filesystem::create_directories(paths.upfinish_tmp);
  geometry::writeparfile(paths.upfinish_tmp + "/outil.par", p);
}

void write_safe_z_file(const ZonePaths& paths, int tool, float safe_z) {
  const int unit = services::freeunit();
  services::open_unit({unit, paths.zone + "/outil" + std::to_string(tool) + ".zma", services::Disposition::unknown});
  services::write_list(unit, {safe_z});
  services::close_unit(unit);
}

void write_profiles(const ZonePaths& paths, const test_support::CentreHeight& part, double size, double spacing,
                    double step) {
  // Sections and samples are counted separately, again with both ends: size 1499 with spacing and
  // step 1 gives 1500 of each.
  const int sections = static_cast<int>(size / spacing) + 1;
  const int points = static_cast<int>(size / step) + 1;
  const test_support::SectionGrid grid{0.0, spacing, sections, 0.0, step, points};
  test_support::write_section_profile_file(paths.tmp + "/usi.x", test_support::sample_sections(part, grid, 0));
  test_support::write_section_profile_file(paths.tmp + "/usi.y", test_support::sample_sections(part, grid, 1));
}

// The hemisphere at the middle of the 100 x 100 plate.
constexpr double centre_x = 50.0, centre_y = 50.0, sphere_radius = 30.0, plate_z = 0.0;

bool write_example_zone(const ZonePaths& paths, const JobSettings& job) {
  for (const std::string& dir : {paths.home, paths.zone, paths.tmp}) std::filesystem::create_directories(dir);
  // Must precede write_model_section and write_facet_base, which receive no path and depend on the
  // environment for their place.
  use_zone_environment(paths);
  write_installation(paths);
  write_job_parameters(paths, job);
  write_safe_z_file(paths, job.tool, job.safe_z);
  const auto part = test_support::hemisphere_on_plane(centre_x, centre_y, sphere_radius, plate_z, {job.radius, 0.0});
  write_profiles(paths, part, 100.0, job.spacing, job.spacing);
  write_upfinish_job(paths, job, part, 100.0);
  write_model_section(hemisphere_centre_contours(centre_x, centre_y, sphere_radius, plate_z, job.radius));
  std::vector<FacetGroup> facets = hemisphere_facets(centre_x, centre_y, sphere_radius, plate_z);
  // The plate is a group of its own and spans the full square, also beneath the hemisphere.
  facets.push_back({flat_facet(0.0f, 100.0f, 0.0f, 100.0f, static_cast<float>(plate_z))});
  return write_facet_base(facets);
}

void use_zone_environment(const ZonePaths& paths) {
  ::setenv("TSLHOME", paths.home.c_str(), 1);
  ::setenv("TSLZONE", paths.zone.c_str(), 1);
  ::setenv("TSLTMPDIR", paths.tmp.c_str(), 1);
  // The resets follow the setenv calls, so that the next lookup takes the new values.
  services::reset_environment();
  services::reset_temp_directory();
}

std::string environment_lines(const ZonePaths& paths) {
  // Names the same three variables as use_zone_environment; a change to one must be made in the
  // other.
  return "TSLHOME=" + paths.home + "\nTSLZONE=" + paths.zone + "\nTSLTMPDIR=" + paths.tmp + "\n";
}

}  // namespace example_job
