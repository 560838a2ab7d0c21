// For the job parameter tests and the program tests that read or write
// parameter files: a scratch installation whose work zone, temporary
// directory and text directory the routines find the ordinary way, the
// part scale and the gap in the zone's data base and the parameter labels
// in the texte file, all written here from the files' own layout.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "records/zone_images.h"
#include "records/zone_test_support.h"
#include "services/config_test_support.h"
#include "services/label_tables.h"
#include "services/library_profile.h"
#include "services/text_file_test.h"
#include "services/text_streams.h"
#include "services/units.h"
#include "services/zone_unit_records.h"

namespace geometry::testing_support {

inline constexpr const char* label_language = "en";

// A line of the texte file: the text in columns 1 to 70 and its length in
// columns 71 and 72, blank for a length of 0.
struct Label {
  int line = 0;  // 1..400
  std::string text;
  int length = 0;
};

inline std::string label_file_line(const Label& label) {
  std::string line = label.text.substr(0, services::label_text_length);
  line.resize(services::label_text_length, ' ');
  char columns[8];
  std::snprintf(columns, sizeof columns, "%2d", label.length);
  return line + (label.length > 0 ? std::string(columns) : "  ");
}

// The texte file of the language: the given lines, every other line up to
// the last one blank.
inline void write_label_file(const std::string& path, const std::vector<Label>& labels) {
  int last = 0;
  for (const Label& label : labels) last = std::max(last, label.line);
  std::vector<std::string> lines(static_cast<std::size_t>(last), label_file_line({}));
  for (const Label& label : labels) lines[static_cast<std::size_t>(label.line - 1)] = label_file_line(label);
  services::testing_support::write_text_file(path, lines);
}

// A zone data base holding the part scale (its EC record) and the gap
// (the text of key 31, as the units store it).
inline void write_zone_units(const std::string& path, float scale, float gap) {
  records::testing::CodedImage image;
  image.real("EC", scale).text(std::to_string(services::zone_gap_key), services::gap_record_text(gap));
  image.write(path);
}

// Gives each test the default library profile, a scratch installation with
// zone, temporary and text directories, no zone data base and no texte
// file (so scale 1, gap 0 and no labels), and empty tables of the units,
// the zone, the labels and the streams; puts them back afterwards.
class ParameterGuard {
 public:
  ParameterGuard() {
    auto& environment = configuration_.environment;
    environment.set("TSLZONE", configuration_.scratch.make_directory("zone"));
    environment.set("TSLTMPDIR", configuration_.scratch.make_directory("tmp"));
    environment.set("TXTPATH", configuration_.scratch.make_directory("text"));
    environment.set("TSLLANG", label_language);
    environment.set("TSLUNITS", "mm");
    reset();
  }
  ~ParameterGuard() { reset(); }
  ParameterGuard(const ParameterGuard&) = delete;
  ParameterGuard& operator=(const ParameterGuard&) = delete;

  // Runs under the job parameter form of one program.
  void use(const services::JobParameterForm& form) {
    services::LibraryProfile profile;
    profile.job_parameters = form;
    services::set_library_profile(profile);
  }

  // The job's part scale and zone gap, read afresh by the next conversion.
  void set_units(float scale, float gap) {
    write_zone_units(zone_path("zone.inf"), scale, gap);
    reset_units();
  }

  // The parameter labels, loaded afresh by the next writer.
  void set_labels(const std::vector<Label>& labels) {
    write_label_file(configuration_.scratch / ("text/texte." + std::string(label_language)), labels);
    services::reset_label_tables();
  }

  std::string zone_path(const std::string& name) const { return configuration_.scratch / ("zone/" + name); }
  // A file of the temporary directory ("$TMP"), where the job's own lies.
  std::string temporary_path(const std::string& name) const { return configuration_.scratch / ("tmp/" + name); }

 private:
  // The zone tables go back to their start, the program's form stays.
  static void reset_units() {
    const services::LibraryProfile profile = services::library_profile();
    services::reset_job_units();
    records::testing::ZoneScratch::reset_all();
    services::set_library_profile(profile);
  }
  static void reset() {
    services::reset_job_units();
    records::testing::ZoneScratch::reset_all();
    services::reset_label_tables();
    services::reset_text_streams();
    services::reset_library_profile();
  }

  services::testing_support::Configuration configuration_;
};

}  // namespace geometry::testing_support
