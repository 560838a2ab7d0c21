/*
 * Writes the job parameters as text, one fixed-width line per parameter. The entry points meet in
 * write_file, which opens the stream, lets writeparlines send the lines and closes it. puttoolpar
 * first passes the values through parunitsout, whereas writepar and writeparfile write them as
 * they stand. Apart from putjobpar, which works on a copy, these routines act on the caller's own
 * parameters and may change them.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "geometry/parameter_file.h"
#include "services/label_tables.h"
#include "services/library_profile.h"
#include "services/realfmt.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/text_streams.h"
#include "services/tool_names.h"

namespace geometry {
namespace {

// Both pads and cuts: a line longer than 100 characters loses its end.
constexpr std::size_t line_buffer = 100;
constexpr int revision_parameter = 44;

// "(I3)": right-justified in three characters, asterisks when wider.
std::string index_field(int index) {
  char text[16];
  // snprintf returns the length the number needs, so 1000 gives 4 and becomes "***", while -12
  // gives 3 and fits.
  const int length = std::snprintf(text, sizeof text, "%3d", index);
  return length > 3 ? std::string(3, '*') : std::string(text, static_cast<std::size_t>(length));
}

// "(F14.5)".
std::string value_field(float value) {
  std::string text;
  float written = 0.0f;
  services::realfmt(value, 5, text, 15, written);
  text.resize(14);
  return text;
}

// A label runs to its stored length, or when it holds ". ." (a row of
// leader dots) to the first of those points. A line the label table does
// not have gives no label.
std::string label_text(int line) {
  if (line < 1 || line > services::label_table_size) return {};
  const services::LabelTable& labels = services::texte_labels();
  const std::string_view text = labels.text(line);
  const auto dots = text.find(". .");
  // The + 1 keeps the first point: "Scale . . ." has its dots at 6 and gives "Scale .".
  if (dots != std::string_view::npos) return std::string(text.substr(0, dots + 1));
  // A negative length is raised to 0, since the cast would turn it into a huge count and let the
  // whole text through.
  return std::string(text.substr(0, static_cast<std::size_t>(std::max(labels.length(line), 0))));
}

std::string parameter_line(const JobParameters& parameters, int index) {
  if (parameter_kind(index) == ParameterKind::text) {
    const std::string& text = parameters.text(index);
    const int length = std::max(services::lentrm(text), 1);
    return index_field(index) + " :" + text.substr(0, static_cast<std::size_t>(length));
  }
  // The value takes 14 characters, the separator 5, the index 3 and a blank 1, so a label starts
  // in column 24.
  std::string line = value_field(parameters.value(index)) + "   : " + index_field(index) + " ";
  if (const int label = parameter_label(index); label != 0) line += label_text(label);
  return line;
}

int write_file(std::string_view name, JobParameters& parameters) {
  int stream = -1;
  int status = services::status::ok;
  services::c2open_f(stream, name, services::stream_create, status);
  if (status != services::status::ok) {
    // A failed open also shows in the parameters, as parameter 1 is zeroed. Through putjobpar this
    // reaches just the copy, so there the returned status is the sign to check.
    parameters.value(1) = 0.0f;
    return status;
  }
  const int written = writeparlines(stream, parameters);
  services::c2close_f(stream, status);
  // The stream is closed even after a failed write, and the write's status wins over that of the
  // close.
  return written != services::status::ok ? written : status;
}

}  // namespace

int putjobpar(const JobParameters& parameters) {
  // The copies hold texts of the standard length, so the caller's arrays,
  // parameter 44 included, stay as they are.
  JobParameters copy = parameters;
  for (auto& text : copy.tdata) text.resize(parameter_text_length, ' ');
  return puttoolpar(0, copy);
}

int puttoolpar(int tool, JobParameters& parameters) {
  parunitsout(parameters.rdata);
  return writepar(tool, parameters);
}

int writepar(int tool, JobParameters& parameters) { return write_file(services::toolfile(tool, ".par"), parameters); }

int writeparfile(std::string_view name, JobParameters& parameters) { return write_file(name, parameters); }

int writeparlines(int stream, JobParameters& parameters) {
  services::loadtexte();
  // Set before the loop so that the file carries the profile's revision, not the caller's value.
  // Sets with fewer than 44 parameters have no place for it.
  if (parameters.count() >= revision_parameter)
    parameters.value(revision_parameter) = services::library_profile().job_parameters.revision;
  for (int i = 1; i <= parameters.count(); ++i) {
    std::string line = parameter_line(parameters, i);
    line.resize(line_buffer, ' ');
    int status = services::status::ok;
    services::c2write_f(stream, line, status);
    if (status != services::status::ok) return status;
  }
  return services::status::ok;
}

}  // namespace geometry
