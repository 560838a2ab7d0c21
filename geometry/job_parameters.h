// The job parameters of a program: rdata, the numeric values, and tdata,
// an 80-character text per parameter, both addressed by fixed 1-based
// index. How many there are, and which ones are lengths and have labels,
// follows the running program's job parameter form (library profile).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace geometry {

inline constexpr int max_job_parameters = 140;
inline constexpr std::size_t parameter_text_length = 80;

enum class ParameterKind {
  plain = 0,   // a number, never converted
  length = 1,  // a length: model units in memory, file units in the file
  text = 2,    // a text, read and written in tdata
};

// The kind of parameter index (1..max_job_parameters) in the running
// program: the lengths that its form leaves unscaled are plain.
ParameterKind parameter_kind(int index);

// The line of the parameter's label in the label text file; 0 for none
// (and for every text parameter).
int parameter_label(int index);

// Zeros and blank texts, as many as the running program keeps.
struct JobParameters {
  JobParameters();
  explicit JobParameters(int count);  // 1..max_job_parameters

  int count() const { return static_cast<int>(rdata.size()); }
  float& value(int index) { return rdata.at(static_cast<std::size_t>(index - 1)); }
  float value(int index) const { return rdata.at(static_cast<std::size_t>(index - 1)); }
  std::string& text(int index) { return tdata.at(static_cast<std::size_t>(index - 1)); }
  const std::string& text(int index) const { return tdata.at(static_cast<std::size_t>(index - 1)); }

  std::vector<float> rdata;        // rdata[i - 1] is parameter i
  std::vector<std::string> tdata;  // parameter_text_length characters each
};

// Every value 0, every text blank.
void clearpar(JobParameters& parameters);

// File units to model units: parameter 10 receives the zone gap, then with
// a part scale other than exactly 1 every length is multiplied by it.
void parunitsin(std::span<float> rdata);

// Model units to file units: parameter 10 gives back the gap times the
// scale, then every length is divided by the scale (when it is not 1), so
// that parunitsout after parunitsin restores the file values.
void parunitsout(std::span<float> rdata);

}  // namespace geometry
