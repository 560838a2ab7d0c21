// What the parameter file routines take from the message texts and units
// of the library: the part scale factor, the zone gap and the loaded label
// lines. They reach them only through these calls, so that the units and
// texts can be wired in at one place; until then the stand-in answers scale
// 1, gap 0 and no labels (as when the text file cannot be opened), and
// tests set the answers they need.
#pragma once

#include <string>
#include <vector>

namespace geometry {

float parameter_scale();  // getscale
float parameter_gap();    // getgap

// A loaded label line: its 70 characters and its stored length.
struct LabelLine {
  std::string text;
  int length = 0;
};
void load_parameter_labels();              // loadtexte (once per run)
LabelLine parameter_label_line(int line);  // line 1..400 of the label table; blank otherwise

// For tests: the answers of the stand-in.
void set_parameter_units(float scale, float gap);
void set_parameter_labels(std::vector<LabelLine> lines);  // lines[0] is line 1
void reset_parameter_seams();                             // scale 1, gap 0, no labels

}  // namespace geometry
