/*
 * Fills a parameter set from a text file, one line per position. The entry points narrow down to
 * readparlines: the job's file is tool 0's, a tool gives a file name, and a name gives an open
 * stream that is closed again after reading. The position alone decides whether a line is taken as
 * text or as a number. Unit conversion belongs to gettoolpar and getjobpar; the other readers give
 * the values as the file holds them.
 */
#include <string>

#include "geometry/parameter_file.h"
#include "geometry/real_field.h"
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

void text_from_line(std::string_view line, std::string& text) {
  // The text is blanked first, so the early return for a written zero leaves a full-length blank
  // text.
  text.assign(parameter_text_length, ' ');
  if (line.find(zero_in_number_form) != std::string_view::npos) return;
  const auto colon = line.find(':');
  services::assign_padded(text, colon == std::string_view::npos ? line : line.substr(colon + 1));
}

void read_file(std::string_view name, JobParameters& parameters) {
  int stream = -1;
  int status = services::status::ok;
  services::c2open_f(stream, name, services::stream_read, status);
  if (status != services::status::ok) {
    parameters.value(1) = 0.0f;
    return;
  }
  readparlines(stream, parameters);
  services::c2close_f(stream, status);
}

}  // namespace

JobParameters read_job_parameters() {
  JobParameters parameters;
  getjobpar(parameters);
  return parameters;
}

void getjobpar(JobParameters& parameters) { gettoolpar(0, parameters); }

void gettoolpar(int tool, JobParameters& parameters) {
  readpar(tool, parameters);
  parunitsin(parameters.rdata);
}

void readpar(int tool, JobParameters& parameters) { read_file(services::toolfile(tool, ".par"), parameters); }

void readparfile(std::string_view name, JobParameters& parameters) { read_file(name, parameters); }

void readparlines(int stream, JobParameters& parameters) {
  // Clearing happens once a stream is open, not before, which is why a missing file leaves the
  // caller's old values in place.
  clearpar(parameters);
  std::string line(line_buffer, ' ');
  for (int i = 1; i <= parameters.count(); ++i) {
    int status = services::status::ok;
    services::c2read_f(stream, line, status);
    // The end of the file is a normal end: a short file leaves the remaining parameters cleared
    // and parameter 1 as read.
    if (status == services::status::not_found) return;
    if (status != services::status::ok) {
      parameters.value(1) = 0.0f;
      return;
    }
    if (parameter_kind(i) == ParameterKind::text) {
      text_from_line(line, parameters.text(i));
    } else if (!read_real_field(std::string_view(line).substr(0, number_field), parameters.value(i))) {
      parameters.value(1) = 0.0f;
      return;
    }
  }
}

}  // namespace geometry
