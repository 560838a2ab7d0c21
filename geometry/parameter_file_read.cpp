/*
 * Fills a parameter set from a text file, taking the position of a line as its parameter number.
 * Readers that start from a tool or a name go through read_file, which opens the stream, lets
 * read_lines clear and fill the set, and closes the stream again; readparlines enters at
 * read_lines on a stream that its caller opened. A ReadEnd carries the outcome back, and fault_of
 * turns it into a message for the readers that report one. Conversion to model units is a separate
 * step after the reading.
 */
#include <string>

#include "geometry/parameter_file.h"
#include "geometry/real_field.h"
#include "services/directories.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/text_streams.h"
#include "services/tool_names.h"

namespace geometry {
namespace {

constexpr std::size_t line_buffer = 100;
constexpr std::size_t number_field = 14;

// A zero written in the numeric form ("0.00000   :  " and a two-digit
// index) at a text position stands for an empty text.
constexpr std::string_view zero_in_number_form = "0.00000   :  ";

// Only the first colon splits, so " 65 :a:b" gives "a:b", and a line without a colon is taken
// whole. The zero form needs two blanks after its colon: "0.00000   : 131" does not match and
// gives " 131".
void text_from_line(std::string_view line, std::string& text) {
  text.assign(parameter_text_length, ' ');
  if (line.find(zero_in_number_form) != std::string_view::npos) return;
  const auto colon = line.find(':');
  services::assign_padded(text, colon == std::string_view::npos ? line : line.substr(colon + 1));
}

// How the reading of a parameter file ended: the file whole, or what kept
// it from being read whole (the line for a line that does not read).
struct ReadEnd {
  enum Kind { whole, missing, unreadable, bad_line, empty } kind = whole;
  int line = 0;
};

ReadEnd read_lines(int stream, JobParameters& parameters) {
  // Clearing comes first, so parameters beyond the last line of a short file are 0 and blank.
  clearpar(parameters);
  std::string line(line_buffer, ' ');
  for (int i = 1; i <= parameters.count(); ++i) {
    int status = services::status::ok;
    services::c2read_f(stream, line, status);
    if (status == services::status::not_found) return {i == 1 ? ReadEnd::empty : ReadEnd::whole, 0};
    if (status != services::status::ok) {
      parameters.value(1) = 0.0f;
      return {status == services::status::read_error ? ReadEnd::unreadable : ReadEnd::bad_line, i};
    }
    if (parameter_kind(i) == ParameterKind::text) {
      text_from_line(line, parameters.text(i));
    } else if (!read_real_field(std::string_view(line).substr(0, number_field), parameters.value(i))) {
      parameters.value(1) = 0.0f;
      return {ReadEnd::bad_line, i};
    }
  }
  return {};
}

ReadEnd read_file(std::string_view name, JobParameters& parameters) {
  int stream = -1;
  int status = services::status::ok;
  services::c2open_f(stream, name, services::stream_read, status);
  if (status != services::status::ok) {
    parameters.value(1) = 0.0f;
    // The set is not cleared on this path. A name that find_spelling still finds, such as that of
    // a directory, makes the file unreadable rather than missing.
    return {services::find_spelling(name.substr(0, static_cast<std::size_t>(services::lentrm(name)))) ? ReadEnd::unreadable : ReadEnd::missing, 0};
  }
  const ReadEnd end = read_lines(stream, parameters);
  services::c2close_f(stream, status);
  return end;
}

std::string fault_of(const ReadEnd& end) {
  const std::string file = "job parameter file outil.par";
  switch (end.kind) {
    case ReadEnd::whole:
      return {};
    case ReadEnd::missing:
      return file + " is missing";
    case ReadEnd::unreadable:
      return file + " cannot be read";
    case ReadEnd::bad_line:
      return file + ": line " + std::to_string(end.line) + " cannot be read";
    case ReadEnd::empty:
      return file + " is empty";
  }
  return {};
}

}  // namespace

JobParameters read_job_parameters() {
  JobParameters parameters;
  getjobpar(parameters);
  return parameters;
}

JobParameters read_job_parameters(std::string& fault) {
  JobParameters parameters = read_written_job_parameters(fault);
  parunitsin(parameters.rdata);
  return parameters;
}

JobParameters read_written_job_parameters(std::string& fault) {
  JobParameters parameters;
  fault = fault_of(read_file(services::toolfile(0, ".par"), parameters));
  return parameters;
}

std::string tool_radius_fault(const JobParameters& parameters) {
  // A flat end has no corner radius but an outer radius (parameter 4).
  const float corner = parameters.value(3), outer = parameters.value(4);
  // A NaN fails these comparisons, so a NaN corner radius has no size, whatever the outer radius
  // is.
  const bool sized = corner > 0.0f || (corner == 0.0f && outer > 0.0f);
  return sized ? std::string() : "tool radius <= 0 : job parameter 3";
}

void getjobpar(JobParameters& parameters) { gettoolpar(0, parameters); }

void gettoolpar(int tool, JobParameters& parameters) {
  readpar(tool, parameters);
  // Runs after a failed read too: with scale 2 and gap 0.2 a parameter 10 of 0 becomes 0.4.
  parunitsin(parameters.rdata);
}

void readpar(int tool, JobParameters& parameters) { read_file(services::toolfile(tool, ".par"), parameters); }

void readparfile(std::string_view name, JobParameters& parameters) { read_file(name, parameters); }

void readparlines(int stream, JobParameters& parameters) { read_lines(stream, parameters); }

}  // namespace geometry
